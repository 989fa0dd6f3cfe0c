#pragma once
// Social sign-in. One instance, `GGames::ins`: signs the player in and out,
// copies the own profile into the player record, registers the player on the
// game server and announces the outcome as "FB_SIGNED_IN" / "FB_SIGNED_OUT".
// It also holds the device's share sheets for the sharing of `CommonMethods`.
//
// Signing in changes the record in memory only; the next store of "userData"
// by anyone takes the identity to the local store. A network that ends the
// sign-in by itself (it reports a logout) signs the player out as `signOut` does.
#include <memory>
#include <string>

#include "game/data/GameEvents.hpp"
#include "game/services/social/SocialNetwork.hpp"
#include "platform/display/Event.hpp"

namespace pv::game::remoting {
class RemoteConnectionService;
}

namespace pv::game::services {

class GGames : public EventDispatcher {
public:
    static GGames ins;
    static constexpr const char* FB_SIGNED_IN = GameEvent::FB_SIGNED_IN;
    static constexpr const char* FB_SIGNED_OUT = GameEvent::FB_SIGNED_OUT;
    static constexpr const char* PERMISSIONS = "public_profile,user_friends,email";

    GGames();
    ~GGames() override;

    void setNetwork(std::unique_ptr<SocialNetwork> network, std::string appId);
    SocialNetwork* network() const { return network_.get(); }
    void setSheets(std::unique_ptr<ShareSheets> sheets) { sheets_ = std::move(sheets); }
    ShareSheets* sheets() const { return sheets_.get(); }
    // Drops the network, the sheets, the pending registration and every
    // listener (end of a run).
    void release();

    // Once at start-up: listens to the network and initialises it.
    void init();
    void signIn();
    void signOut();
    bool checkSignedIn() const;

    // The profile-picture address of a player; empty without a network.
    std::string profilePictureUrl(const std::string& id, const std::string& type, int width, int height) const;

    bool registrationPending() const { return static_cast<bool>(pending_); }

    // Whether calls for `id` can carry an access token: he is the player the
    // record names as signed in (the network may still have to renew his token).
    bool holdsTokenFor(const std::string& id) const;
    // A current access token of `id` (see SocialNetwork::currentAccessToken);
    // "" at once for anyone but the player signed in. Remote calls that write
    // for a player and the two-player login take theirs here.
    void accessTokenFor(const std::string& id, std::function<void(const std::string& token)> ready);

private:
    bool supported() const;
    void onNetworkEvent(SocialEvent e);
    void readProfile();
    void onProfile(const ProfileAnswer& answer, unsigned signOutsAtRequest);
    void addNewUserToServer();
    void dropPending();

    std::unique_ptr<SocialNetwork> network_;
    std::unique_ptr<ShareSheets> sheets_;
    std::string appId_;
    std::unique_ptr<remoting::RemoteConnectionService> pending_;
    // Answers asked for before a sign-out are stale.
    unsigned signOuts_ = 0;
    // Renewed at release: answers of an earlier run are dropped.
    CallGroup life_;
};

}  // namespace pv::game::services
