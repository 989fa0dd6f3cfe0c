#pragma once
// The player's local social profile on desktop: a small JSON settings file in
// the data folder, {"id", "name", "email", "location"}, made on first use and
// left for the player to edit.
#include <filesystem>
#include <optional>
#include <string>

#include "game/services/social/SocialNetwork.hpp"

namespace pv::game::services {

struct LocalProfileResult {
    std::optional<SocialProfile> profile;
    std::string error;  // why there is none
};

// Reads the file. A missing file is no error here (`profile` empty, `error` empty).
LocalProfileResult readLocalProfile(const std::filesystem::path& file);

// Reads the file, or makes it with a fresh id when it is missing.
LocalProfileResult loadOrCreateLocalProfile(const std::filesystem::path& file);

// An id the game can put into addresses and logins: 1 to 64 letters, digits, '_' or '-'.
bool isUsableSocialId(const std::string& id);

}  // namespace pv::game::services
