#pragma once
// What the game needs of the social network: sign-in with permissions, the
// player's own profile, the share dialog, opening a page, and the address of a
// profile picture; and of the device's share sheets: a tweet sheet and the
// system's generic one. Answers and events arrive later, on the game's thread.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pv::game::services {

enum class SocialEvent { LoggedIn, LoggedOut, LoginCancelled, LoginFailed };

struct SocialProfile {
    std::string id;
    std::string name;
    std::string email;
    std::string location;  // the location's name
};

// The records of a profile answer; nothing when the answer was not profile data.
using ProfileAnswer = std::optional<std::vector<SocialProfile>>;

struct ShareContent {
    std::string title;
    std::string description;
    std::string link;
    std::string imageUrl;
};

enum class ShareResult { Finished, Cancelled, Failed };

class SocialNetwork {
public:
    using Listener = std::function<void(SocialEvent)>;

    virtual ~SocialNetwork() = default;
    // The extension is present and the network works on this device.
    virtual bool supported() const = 0;
    virtual void init(const std::string& appId, Listener listener) = 0;
    virtual bool authenticated() const = 0;
    // The access token of the signed-in player, for servers that check who he
    // is; empty when signed out or when the network gives none. A credential:
    // never logged, shown or stored.
    virtual std::string accessToken() const { return {}; }
    // A token that is still good: at once when the one held is, else once the
    // network has renewed it; "" when signed out or when none can be had.
    virtual void currentAccessToken(std::function<void(const std::string& token)> ready) { ready(accessToken()); }
    // The network told the player himself why his last login failed (its own
    // message on screen): the game's generic failure toast would only cover it.
    virtual bool loginFailureExplained() const { return false; }
    // `permissions`: comma-separated, as the network names them.
    virtual void login(const std::string& permissions) = 0;
    virtual void logout() = 0;
    // The player's own profile, with `extraFields` beside the usual ones.
    virtual void requestOwnProfile(const std::vector<std::string>& extraFields,
                                   std::function<void(ProfileAnswer)> onAnswer) = 0;
    virtual void shareDialog(const ShareContent& content, std::function<void(ShareResult)> onResult) = 0;
    virtual void openPage(const std::string& pageId) = 0;
    // Empty when the id cannot have a picture.
    virtual std::string pictureUrl(const std::string& id, const std::string& type, int width, int height) const = 0;
};

class ShareSheets {
public:
    virtual ~ShareSheets() = default;
    virtual bool tweetAvailable() const = 0;
    virtual void tweet(const std::string& text) = 0;
    // Plain text through the system's sheet; `width` and `height` are hints
    // for the sheet's size where the platform takes them.
    virtual void shareText(const std::string& title, const std::string& text, int width, int height) = 0;
};

}  // namespace pv::game::services
