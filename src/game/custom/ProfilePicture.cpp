/*
 * Chooses whose profile picture a card asks for and supplies the packaged avatar as its
 * placeholder.
 */
#include "game/custom/ProfilePicture.hpp"

#include "game/custom/Art.hpp"
#include "game/custom/MaskedImageLoader.hpp"
#include "game/services/GGames.hpp"
#include "game/util/CommonMethods.hpp"
#include "platform/runtime/Application.hpp"

namespace pv::game {

std::string profileOrDefaultPicture(const std::string& fbId, const std::string& type, int width, int height) {
    std::string id = fbId;
    // A given id always wins; the setting is read only without one, and with no application the
    // result stays empty.
    if (id.empty())
        if (auto* app = CommonMethods::fun.app()) id = app->options().setting("default-profile-id");
    return id.empty() ? std::string() : services::GGames::ins.profilePictureUrl(id, type, width, height);
}

void useDefaultAvatar(MaskedImageLoader& picture) { picture.setPlaceholder(artTexture(kDefaultAvatar)); }

}  // namespace pv::game
