#pragma once
// The game's settings of outside services (endpoints, account ids, store
// links) with their build defaults, and its version. `registerSettings()`
// hands them to the runtime's options: call it before parsing the command
// line (the game's own start-up calls it again, harmlessly).
#include <map>
#include <string>

namespace pv::game {

// Setting name ("game-server", "ad-token", ...) -> its build default.
const std::map<std::string, std::string>& settingDefaults();
// The game's version, as the build names it.
const char* gameVersion();
void registerSettings();

}  // namespace pv::game
