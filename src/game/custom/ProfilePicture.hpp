#pragma once
// A player's profile picture on a card: the social network's picture of his
// id, or, for a card without an id, the picture of the build's default
// profile ("default-profile-id"). While a picture is missing, on its way or
// could not be had, the packaged avatar shows through the card's mask.
//
//   useDefaultAvatar(*loader);                              // once, when built
//   loader->setSource(profileOrDefaultPicture(id, "square", 100, 100));
#include <string>

namespace pv::game {

class MaskedImageLoader;

inline constexpr const char* kDefaultAvatar = "menu/avatar";

// The picture's address; empty when neither the id nor a default profile gives one.
std::string profileOrDefaultPicture(const std::string& fbId, const std::string& type, int width, int height);
void useDefaultAvatar(MaskedImageLoader& picture);

}  // namespace pv::game
