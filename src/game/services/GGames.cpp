/*
 * Runs the sign-in as a chain: login, profile request, copy into the player record, registration
 * on the game server, then the signed-in event. The signed-in state is the record's `FB_ID`, which
 * sign-out clears. Late answers are held off in two ways: a life token drops those from before a
 * release, and the sign-out count drops profiles asked for before a sign-out. `init` must run
 * after the network is set, since it also installs the token hooks that remote calls use.
 */
#include "game/services/GGames.hpp"

#include "game/data/UserData.hpp"
#include "game/remoting/RemoteConnectionService.hpp"
#include "game/remoting/RemoteMethods.hpp"
#include "game/services/Guarded.hpp"
#include "game/util/CommonMethods.hpp"

namespace pv::game::services {

GGames GGames::ins;

GGames::GGames() = default;

GGames::~GGames() = default;

void GGames::setNetwork(std::unique_ptr<SocialNetwork> network, std::string appId) {
    network_ = std::move(network);
    appId_ = std::move(appId);
}

void GGames::release() {
    dropPending();
    // The hooks capture this object, so they are taken out together with the network they would
    // ask.
    remoting::RemoteConnectionService::accessTokens = {};
    network_.reset();
    sheets_.reset();
    appId_.clear();
    signOuts_ = 0;
    life_.cancelAll();
    removeAllEventListeners();
}

bool GGames::supported() const {
    bool ok = false;
    guarded([&] { ok = network_ && network_->supported(); });
    return ok;
}

void GGames::init() {
    if (!supported()) return;
    const Token life = life_.token();
    remoting::RemoteConnectionService::accessTokens = {
        [this, life](const std::string& id) { return !life.expired() && holdsTokenFor(id); },
        [this, life](const std::string& id, std::function<void(const std::string&)> ready) {
            // An expired hook still answers, with an empty token, so that the remote call waiting
            // on it can go on.
            if (life.expired()) return ready({});
            accessTokenFor(id, std::move(ready));
        }};
    guarded([&] {
        network_->init(appId_, [this, life = life_.token()](SocialEvent e) {
            if (!life.expired()) onNetworkEvent(e);
        });
    });
}

void GGames::signIn() {
    if (!supported()) {
        dispatchEventWith(FB_SIGNED_OUT);
        return;
    }
    // Stays false if the query throws, which leads to a fresh login rather than a profile request.
    bool authenticated = false;
    guarded([&] { authenticated = network_->authenticated(); });
    if (authenticated) readProfile();
    else guarded([&] { network_->login(PERMISSIONS); });
}

void GGames::signOut() {
    if (!supported()) {
        dispatchEventWith(FB_SIGNED_OUT);
        return;
    }
    // Name, e-mail and country stay for the next sign-in.
    UserData::key.FB_ID.clear();
    // The id is cleared and the count raised before the logout call, so a logout event raised by
    // it finds `FB_ID` empty and does not count the same sign-out twice. The signed-out event is
    // dispatched when that logout is reported.
    ++signOuts_;
    guarded([&] { network_->logout(); });
}

bool GGames::checkSignedIn() const {
    if (!supported()) return false;
    if (!UserData::key.FB_ID.empty()) return true;
    bool authenticated = false;
    guarded([&] { authenticated = network_->authenticated(); });
    return authenticated;
}

bool GGames::holdsTokenFor(const std::string& id) const {
    return !id.empty() && id == UserData::key.FB_ID && supported();
}

void GGames::accessTokenFor(const std::string& id, std::function<void(const std::string&)> ready) {
    if (!ready) return;
    if (!holdsTokenFor(id)) return ready({});
    // The network answers once; a fault inside it must not leave the caller waiting.
    auto answered = std::make_shared<bool>(false);
    // The flag is shared because `std::function` copies the lambda: every copy then sees that the
    // answer was given.
    auto once = [ready, answered](const std::string& token) {
        if (*answered) return;
        *answered = true;
        ready(token);
    };
    bool asked = false;
    guarded([&] {
        network_->currentAccessToken(once);
        asked = true;
    });
    // Covers a network that throws before answering. If it answered first and threw afterwards,
    // `asked` is still false, but `once` ignores this second call.
    if (!asked) once({});
}

std::string GGames::profilePictureUrl(const std::string& id, const std::string& type, int width, int height) const {
    std::string url;
    if (network_) guarded([&] { url = network_->pictureUrl(id, type, width, height); });
    return url;
}

void GGames::onNetworkEvent(SocialEvent e) {
    switch (e) {
        case SocialEvent::LoggedIn:
            readProfile();
            break;
        case SocialEvent::LoggedOut:
            // The network ended the sign-in (its server refused it): signed out, as by `signOut`.
            if (!UserData::key.FB_ID.empty()) {
                UserData::key.FB_ID.clear();
                ++signOuts_;
            }
            dispatchEventWith(FB_SIGNED_OUT);
            break;
        case SocialEvent::LoginCancelled:
        case SocialEvent::LoginFailed: {
            bool explained = false;
            // A cancelled login never asks for an explanation, so it always shows the toast; a
            // failed one shows it unless the network says it has explained the failure.
            if (e == SocialEvent::LoginFailed) guarded([&] { explained = network_->loginFailureExplained(); });
            if (!explained) CommonMethods::fun.onShowToast("Facebook Login Failed!");
            dispatchEventWith(FB_SIGNED_OUT);
            break;
        }
    }
}

void GGames::readProfile() {
    guarded([&] {
        // `signOuts_` is captured at the time of the request. Asked at count 0 and answered after
        // one sign-out, the profile meets count 1 and is dropped.
        network_->requestOwnProfile({"email"}, [this, life = life_.token(), asked = signOuts_](ProfileAnswer answer) {
            if (!life.expired()) onProfile(answer, asked);
        });
    });
}

void GGames::onProfile(const ProfileAnswer& answer, unsigned signOutsAtRequest) {
    // A profile asked for before a sign-out must not sign the player in again.
    if (signOutsAtRequest != signOuts_) return;
    // Anything but profile data is dropped: the menu keeps what it shows.
    if (!answer || answer->empty()) return;
    const SocialProfile& p = answer->front();
    if (p.id.empty()) return;  // no identity to count results under
    auto& u = UserData::key;
    u.FB_ID = p.id;
    u.FB_NAME = p.name;
    u.EMAIL_ID = p.email;
    u.COUNTRY = p.location;
    // Needs the record filled in first, as it reads the identity from there. The event follows, so
    // its listeners find the new id in place.
    addNewUserToServer();
    dispatchEventWith(FB_SIGNED_IN);
    CommonMethods::fun.storeUserDataToOneSignal();
}

void GGames::dropPending() {
    if (!pending_) return;
    // Moved to a local first, so that `pending_` is already null if closing leads back here; the
    // connection is destroyed when this method returns.
    auto conn = std::move(pending_);
    // Closed and dropped, the connection takes its listener with it.
    guarded([&] { conn->connectionClose(); });
}

void GGames::addNewUserToServer() {
    // At most one registration is open: a newer one replaces it unanswered.
    dropPending();
    const auto& u = UserData::key;
    if (u.FB_ID.empty()) return;
    guarded([&] {
        pending_ = remoting::openConnection(remoting::method::updateNewUser);
        // The answer is not read; the call only has to be made.
        pending_->addEventListener(
            remoting::RemoteConnectionServiceEvent::READY, [this](Event&) { dropPending(); }, life_.token());
        // The id goes first because the method table names argument 0 as the player this call
        // writes for.
        pending_->send(remoting::method::updateNewUser, u.FB_ID, u.FB_NAME, u.EMAIL_ID, u.COUNTRY);
    });
}

}  // namespace pv::game::services
