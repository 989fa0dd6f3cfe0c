/*
 * Turns the command line into an Options value and holds the process-wide table of setting
 * defaults and the program version. The table decides which `--NAME VALUE` pairs the parser
 * accepts, so settings must be registered before parsing. A lookup prefers the parsed value and
 * falls back to the table. Parsing stops at the first bad argument.
 */
#include "platform/runtime/Options.hpp"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include "BuildPaths.hpp"

namespace pv {

namespace {

// Built on first use, so a static initialiser in another file could register settings without
// depending on initialisation order.
std::map<std::string, std::string>& registeredSettings() {
    static std::map<std::string, std::string> defaults;
    return defaults;
}

std::string& registeredVersion() {
    static std::string version;
    return version;
}

}  // namespace

const std::map<std::string, std::string>& Options::settingDefaults() { return registeredSettings(); }

// `insert` skips names already present: after {a: 1}, adding {a: 2, b: 3} leaves a at 1 and adds
// b.
void Options::addSettingDefaults(const std::map<std::string, std::string>& defaults) {
    registeredSettings().insert(defaults.begin(), defaults.end());
}

const std::string& Options::programVersion() { return registeredVersion(); }

void Options::setProgramVersion(std::string version) { registeredVersion() = std::move(version); }

bool Options::hasFlag(const std::string& f) const { return std::find(flags.begin(), flags.end(), f) != flags.end(); }

// An override wins even when it is empty. A name found in neither map also gives an empty string,
// so the caller cannot tell an unknown setting from one without a value.
std::string Options::setting(const std::string& name) const {
    if (auto it = settings.find(name); it != settings.end()) return it->second;
    auto& d = settingDefaults();
    auto it = d.find(name);
    return it == d.end() ? std::string{} : it->second;
}

std::string Options::usage(const std::vector<std::string>& flags) {
    std::string s =
        "usage: pitchvale [OPTION ...]\n"
        "  --headless          no window: a virtual clock, scripted input, screenshots\n"
        "  --screen WxH        the screen's size in device pixels (default 960x540)\n"
        "  --data-dir DIR      where the player's record and the stand-ins' files live\n"
        "  --seed N            the run's random seed (the same seed plays the same run)\n"
        "  --script FILE       a headless script (see README.md, \"Running headless\")\n"
        "  --out DIR           where the script's screenshots and dumps go\n"
        "  --paced             headless frames at 60 a second of real time (against real servers)\n"
        "  --assets DIR        the asset folder (default the source tree's assets/)\n"
        "  --strict-assets     a picture, sound or font that cannot be read stops the start\n"
        "  --help, -h          this list\n";
    for (const auto& f : flags) s += "  --" + f + "\n";
    s += "settings (each --NAME VALUE):\n";
    for (auto& [k, v] : settingDefaults()) s += "  --" + k + " VALUE   (default " + (v.empty() ? "none" : v) + ")\n";
    return s;
}

// `error` is written only when nothing is returned, so judge success by the result, not by the
// string. A repeated option overwrites its earlier value, while repeated program switches pile up
// in `flags`.
std::optional<Options> Options::parse(int argc, char** argv, std::string& error,
                                      const std::vector<std::string>& knownFlags) {
    Options o;
    o.assetsDir = PV_SOURCE_ASSETS;
    auto& defaults = settingDefaults();
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Advances the loop's own index, so the value is not parsed as an option afterwards: for
        // `--seed 7`, i moves on to the 7 and the loop then steps past it. The next argument is
        // taken whatever it looks like, leading dashes included.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return std::nullopt;
            }
            return std::string(argv[++i]);
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--paced") {
            o.paced = true;
        } else if (a == "--strict-assets") {
            o.strictAssets = true;
        } else if (a == "--screen") {
            auto v = value();
            if (!v) return std::nullopt;
            int w = 0, h = 0;
            // Both numbers must be read and lie within 100 to 8192: 960x540 passes, while 99x540
            // and a lone 960 are refused.
            if (std::sscanf(v->c_str(), "%dx%d", &w, &h) != 2 || w < 100 || h < 100 || w > 8192 || h > 8192) {
                error = "--screen wants WxH, e.g. 960x540";
                return std::nullopt;
            }
            o.screenWidth = w;
            o.screenHeight = h;
        } else if (a == "--data-dir" || a == "--script" || a == "--out" || a == "--assets") {
            auto v = value();
            if (!v) return std::nullopt;
            if (a == "--data-dir") o.dataDir = *v;
            else if (a == "--script") o.script = *v;
            else if (a == "--out") o.outDir = *v;
            else o.assetsDir = *v;
        } else if (a == "--seed") {
            auto v = value();
            if (!v) return std::nullopt;
            char* end = nullptr;
            unsigned long long n = std::strtoull(v->c_str(), &end, 10);
            // Anything left after the digits is an error: 12a stops at the a.
            if (!end || *end) {
                error = "--seed wants a whole number";
                return std::nullopt;
            }
            o.seed = n;
        } else if (a.starts_with("--") && defaults.count(a.substr(2))) {
            // The built-in options above were tried first, so a setting registered as "seed" would
            // never be stored here.
            auto v = value();
            if (!v) return std::nullopt;
            o.settings[a.substr(2)] = *v;
        } else if (a == "--help" || a == "-h") {
            // Help leaves by the same way as a failure: the text goes into `error` and nothing is
            // returned.
            error = usage(knownFlags);
            return std::nullopt;
        } else if (a.starts_with("--") && std::any_of(knownFlags.begin(), knownFlags.end(), [&](const std::string& f) {
                       // A flag's entry is its name, then what it does.
                       return f.substr(0, f.find(' ')) == a.substr(2);
                   })) {
            // Kept without the dashes, which is the form `hasFlag` compares with.
            o.flags.push_back(a.substr(2));
        } else {
            error = "unknown argument: " + a;
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace pv
