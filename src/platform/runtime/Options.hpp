#pragma once
// Command-line options of a run and the settings of outside services. Every
// setting has a build default (a CMake cache value) that `--<name> VALUE`
// overrides at run time.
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
    // The names every build knows, with their build defaults.
    static const std::map<std::string, std::string>& settingDefaults();
};

}  // namespace pv
