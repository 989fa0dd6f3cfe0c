#pragma once
// Addresses of the players' pictures on the social network.
#include <string>

namespace pv::game {

// The player's picture from the social network: `base` + id + "/picture" with
// the type and size. Nothing for an id that is not a plain id.
std::string profilePictureUrl(const std::string& base, const std::string& id, const std::string& type, int width,
                              int height);

}  // namespace pv::game
