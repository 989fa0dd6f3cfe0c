#pragma once
// The social network and share sheets of a desktop run, and the headless
// script commands that drive its sign-in sheet:
//   signin                  signs in as the menu's toggle does (the sheet opens)
//   signin ok|cancel|fail   the same, then answers the sheet
//   signout                 signs out as the menu's toggle does
// The local profile lives in social-profile.json in the data folder.
#include <filesystem>

namespace pv {
class Application;
}

namespace pv::game::services {

std::filesystem::path localProfileFile(const Application& app);

// Gives `GGames::ins` the local network and the desktop sheets, unless a
// test's double is in place already, and registers the script commands.
void installDesktopSocial(Application& app);

}  // namespace pv::game::services
