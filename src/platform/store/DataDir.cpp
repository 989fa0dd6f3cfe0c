/*
 * Picks the data folder from an explicit path, the XDG variable or the home folder, in that order,
 * and creates it with its parents. Environment values that are unset, empty or relative fall
 * through alike.
 */
#include "platform/store/DataDir.hpp"

#include <cstdlib>
#include <system_error>

#include <pwd.h>
#include <unistd.h>

namespace pv {

namespace fs = std::filesystem;

namespace {

// Only absolute paths count: the XDG rules say relative ones are to be ignored.
std::optional<fs::path> absoluteFromEnv(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    fs::path p(value);
    if (!p.is_absolute()) return std::nullopt;
    return p;
}

// The user database stands in for an unusable HOME, and the working directory is the last resort.
fs::path homeDirectory() {
    if (auto home = absoluteFromEnv("HOME")) return *home;
    if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr && *pw->pw_dir) {
        return pw->pw_dir;
    }
    std::error_code ec;
    return fs::current_path(ec);
}

}  // namespace

// On success `error` is emptied, so it can be tested afterwards. An override may be relative,
// unlike the environment values.
fs::path dataDirectory(const std::optional<fs::path>& override, std::string* error) {
    fs::path dir;
    if (override && !override->empty()) {
        dir = *override;
    } else if (auto xdg = absoluteFromEnv("XDG_DATA_HOME")) {
        dir = *xdg / "pitchvale";
    } else {
        dir = homeDirectory() / ".local" / "share" / "pitchvale";
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (error != nullptr) {
        *error = ec ? "cannot create data folder " + dir.string() + ": " + ec.message() : std::string();
    }
    return dir;
}

}  // namespace pv
