#pragma once
// Command-line options of a run and the settings of outside services. The
// program names its settings with their build defaults (and its version) once
// at start-up, before parsing; `--<name> VALUE` overrides a default at run time.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pv {

struct Options {
    bool headless = false;
    int screenWidth = 960, screenHeight = 540;
    std::optional<std::filesystem::path> dataDir;
    std::optional<uint64_t> seed;
    std::optional<std::filesystem::path> script;
    std::filesystem::path outDir = "out";
    bool strictAssets = false;
    bool paced = false;  // headless frames at 60 a real second, not as fast as they run
    std::filesystem::path assetsDir;
    std::map<std::string, std::string> settings;  // "game-server" -> URL, ...
    std::vector<std::string> flags;               // other "--x" switches (e.g. "dev-match")

    bool hasFlag(const std::string& f) const;
    std::string setting(const std::string& name) const;

    // Parses argv; on a bad option returns nothing and sets `error`.
    // `knownFlags` are the program's own switches ("dev-match" for "--dev-match"),
    // each name optionally followed by a space and what it does (for --help).
    static std::optional<Options> parse(int argc, char** argv, std::string& error,
                                        const std::vector<std::string>& knownFlags = {});
    // Every option; `flags` are the program's own (`--NAME`), with a line each.
    static std::string usage(const std::vector<std::string>& flags = {});
    // The settings the program has named, with their build defaults.
    static const std::map<std::string, std::string>& settingDefaults();
    // Adds the program's settings (a name already known keeps its first default).
    static void addSettingDefaults(const std::map<std::string, std::string>& defaults);
    // The program's version, as it gave it (empty until then).
    static const std::string& programVersion();
    static void setProgramVersion(std::string version);
};

}  // namespace pv
