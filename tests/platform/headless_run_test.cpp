// Runs the game binary headless with scripts, as the README describes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>
#include "BuildPaths.hpp"
#include "game/Settings.hpp"
#include "platform/runtime/Options.hpp"

namespace fs = std::filesystem;

namespace {

struct ScriptRun {
    int status;
    fs::path out;
};

// Gives each run its own directory, wiped first, so files left by an earlier run with the same
// name and pid can't satisfy a check. Script, data, output and log all lie under it.
ScriptRun runScript(const std::string& name, const std::string& script, const std::string& extra = "--demo") {
    fs::path dir = fs::temp_directory_path() / ("pv_headless_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The temporary stream is closed at the end of this statement, so the whole script is on disk
    // before the game starts.
    std::ofstream(dir / "script.txt") << script;
    std::string cmd = std::string(PV_BINARY_DIR) + "/pitchvale --headless --screen 960x540 --data-dir " +
                      (dir / "data").string() + " --script " + (dir / "script.txt").string() + " --out " +
                      (dir / "out").string() + " " + extra + " > " + (dir / "log.txt").string() + " 2>&1";
    int rc = std::system(cmd.c_str());
    // std::system returns a wait status that has to be unpacked: on Linux exit code 1 arrives as
    // 256. A command that did not exit normally counts as -1, so it can't pass for success.
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, dir / "out"};
}

nlohmann::json readJson(const fs::path& p) {
    std::ifstream in(p);
    return nlohmann::json::parse(in);
}

// Searches depth first, a node before its children, and returns the first match or nullptr. The
// pointer refers into the tree passed in, so that json must outlive it. Each node visited needs a
// "children" key, since operator[] on a const json can't add one.
const nlohmann::json* findNamed(const nlohmann::json& n, const std::string& name) {
    if (n.value("name", "") == name) return &n;
    for (auto& c : n["children"])
        if (auto* f = findNamed(c, name)) return f;
    return nullptr;
}

}  // namespace

TEST(HeadlessRun, ScriptDumpsShotsAndTaps) {
    ScriptRun r = runScript("demo", "# demo\nwait 100\ndump before\ntap 400 410\nwait 50\ndump after\nshot frame\n");
    ASSERT_EQ(r.status, 0);
    auto before = readJson(r.out / "before.json");
    EXPECT_GT(before["stage"]["width"].get<double>(), 0);
    ASSERT_EQ(before["root"]["class"], "Stage");
    const auto* button = findNamed(before["root"], "button");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ((*button)["class"], "Quad");
    EXPECT_EQ((*button)["bounds"].size(), 4u);
    EXPECT_TRUE(fs::file_size(r.out / "frame.png") > 100);
}

TEST(HeadlessRun, ScriptErrorsFailWithAMessage) {
    struct Case {
        const char* name;
        const char* script;
    };
    for (Case c : {Case{"unknown", "wait 10\nfly 1 2\n"}, Case{"badnum", "tap x 2\n"}, Case{"badkey", "key space\n"},
                   Case{"noname", "shot\n"}}) {
        ScriptRun r = runScript(c.name, c.script);
        EXPECT_NE(r.status, 0) << c.name;
        // log.txt lies beside "out", hence the parent path. It holds stderr as well because of the
        // 2>&1.
        std::ifstream log(r.out.parent_path() / "log.txt");
        std::string text((std::istreambuf_iterator<char>(log)), {});
        EXPECT_NE(text.find("script"), std::string::npos) << c.name << ": " << text;
    }
}

TEST(HeadlessRun, QuitEndsTheRunEarly) {
    // "fly" is the unknown command that makes a run fail in the test above, so status 0 shows that
    // nothing after quit counts.
    ScriptRun r = runScript("quit", "wait 10\nquit\nfly\n");
    EXPECT_EQ(r.status, 0);
}

TEST(OptionsHelp, ListsEveryOptionTheProgramsFlagsAndEverySetting) {
    pv::game::registerSettings();  // as the game's main does before parsing
    std::string error;
    const char* argv[] = {"pitchvale", "--help"};
    // parse gives no options for --help and hands the help text back through error, which the loop
    // below searches.
    EXPECT_FALSE(pv::Options::parse(2, const_cast<char**>(argv), error, {"dev-match   a default match at start-up"}));
    for (const char* option : {"--headless", "--screen", "--data-dir", "--seed", "--script", "--out", "--assets",
                               "--strict-assets", "--dev-match   a default match", "--rate-link", "--store-link"})
        EXPECT_NE(error.find(option), std::string::npos) << option;
    // The flag is known by its name alone.
    const char* flagged[] = {"pitchvale", "--dev-match"};
    auto o = pv::Options::parse(2, const_cast<char**>(flagged), error, {"dev-match   a default match at start-up"});
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->hasFlag("dev-match"));
}
