#include "game/services/social/LocalSocialNetwork.hpp"

#include <ctime>

#include "game/services/social/LocalProfile.hpp"
#include "game/services/social/SocialSheet.hpp"
#include "game/util/TopAlert.hpp"
#include "platform/display/Stage.hpp"
#include "platform/net/SignedToken.hpp"
#include "platform/runtime/Application.hpp"

namespace pv::game::services {

namespace {
// Long enough for an evening's play; a new sign-in issues a fresh one.
constexpr int64_t kTokenLifeSeconds = 12 * 3600;

template <class T>
T* alive(T* node, const Token& life) {
    return life.expired() ? nullptr : node;
}
}  // namespace

LocalSocialNetwork::LocalSocialNetwork(Application& app, std::filesystem::path profileFile)
    : app_(app), file_(std::move(profileFile)) {}

LocalSocialNetwork::~LocalSocialNetwork() {
    life_.reset();  // answers still scheduled are dropped
    if (auto* s = signInSheet()) s->removeFromParent();
    if (auto* s = shareSheet()) s->removeFromParent();
}

void LocalSocialNetwork::init(const std::string& appId, Listener listener) {
    appId_ = appId;
    listener_ = std::move(listener);
}

void LocalSocialNetwork::report(SocialEvent e) {
    // On the runtime's timers, as a network's events come between frames.
    app_.timers().delayedCall(0, [this, e] {
        if (listener_) listener_(e);
    }, {life_});
}

SocialSheet* LocalSocialNetwork::signInSheet() const { return alive(signIn_, signInLife_); }
SocialSheet* LocalSocialNetwork::shareSheet() const { return alive(share_, shareLife_); }

SocialSheet* LocalSocialNetwork::openSheet(const std::string& title, const std::string& text, const std::string& ok,
                                           const std::string& cancel, std::function<void(bool)> onAnswer,
                                           Token& life) {
    Stage& stage = app_.stage();
    auto sheet = std::make_unique<SocialSheet>(stage.stageWidth(), stage.stageHeight(),
                                               SocialSheet::Content{title, text, ok, cancel}, std::move(onAnswer));
    SocialSheet* raw = stage.addChild(std::move(sheet));
    life = raw->lifeToken();
    return raw;
}

void LocalSocialNetwork::login(const std::string& permissions) {
    if (signInSheet()) return;  // one sign-in at a time
    permissions_ = permissions;
    const LocalProfileResult local = readLocalProfile(file_);
    std::string text, ok = "Continue";
    if (local.profile) {
        text = "Sign in to Pitchvale Live as " + local.profile->name +
               (local.profile->email.empty() ? std::string{} : " (" + local.profile->email + ")") + "?";
        ok = "Continue as " + local.profile->name;
    } else if (local.error.empty()) {
        text = "A local profile will be made for you in " + file_.string() + ". Edit its name there.";
    } else {
        text = "Your local profile cannot be read: " + local.error;
        ok = "Try again";
    }
    text += "\nAsks for: " + permissions;
    signIn_ = openSheet("Sign in", text, ok, "Cancel", [this, life = std::weak_ptr<char>(life_)](bool yes) {
        if (life.expired()) return;
        SignInOutcome o = forced_.value_or(yes ? SignInOutcome::Ok : SignInOutcome::Cancel);
        forced_.reset();
        onSignInAnswer(o);
    }, signInLife_);
}

bool LocalSocialNetwork::answerSignIn(SignInOutcome outcome) {
    SocialSheet* s = signInSheet();
    if (!s) return false;
    forced_ = outcome;
    s->answer(outcome == SignInOutcome::Ok);
    return true;
}

void LocalSocialNetwork::onSignInAnswer(SignInOutcome outcome) {
    signIn_ = nullptr;
    error_.clear();
    switch (outcome) {
        case SignInOutcome::Cancel:
            report(SocialEvent::LoginCancelled);
            return;
        case SignInOutcome::Fail:
            error_ = "the network refused the sign-in";
            report(SocialEvent::LoginFailed);
            return;
        case SignInOutcome::Ok:
            break;
    }
    const LocalProfileResult local = loadOrCreateLocalProfile(file_);
    if (!local.profile) {
        error_ = local.error;
        report(SocialEvent::LoginFailed);
        return;
    }
    issueToken(local.profile->id);
    report(SocialEvent::LoggedIn);
}

void LocalSocialNetwork::issueToken(const std::string& id) {
    tokenId_ = id;
    token_ = issueSignedToken(app_.options().setting("social-secret"), id,
                              static_cast<int64_t>(std::time(nullptr)) + kTokenLifeSeconds);
}

void LocalSocialNetwork::logout() {
    token_.clear();
    tokenId_.clear();
    report(SocialEvent::LoggedOut);
}

void LocalSocialNetwork::requestOwnProfile(const std::vector<std::string>&,
                                           std::function<void(ProfileAnswer)> onAnswer) {
    app_.timers().delayedCall(0, [this, onAnswer = std::move(onAnswer)] {
        ProfileAnswer answer;
        // Read again: the player may have edited the file since signing in.
        if (authenticated())
            if (auto local = readLocalProfile(file_); local.profile) {
                // The token follows the id the player now signs in as.
                if (local.profile->id != tokenId_) issueToken(local.profile->id);
                answer = std::vector{*local.profile};
            }
        if (onAnswer) onAnswer(answer);
    }, {life_});
}

void LocalSocialNetwork::shareDialog(const ShareContent& content, std::function<void(ShareResult)> onResult) {
    if (shareSheet()) {
        if (onResult)
            app_.timers().delayedCall(0, [onResult] { onResult(ShareResult::Failed); }, {life_});
        return;
    }
    onShare_ = std::move(onResult);
    std::string text = content.description;
    if (!content.link.empty()) text += "\n" + content.link;
    share_ = openSheet(content.title, text, "Post", "Cancel", [this, life = std::weak_ptr<char>(life_)](bool post) {
        if (life.expired()) return;
        share_ = nullptr;
        auto fn = std::move(onShare_);
        onShare_ = nullptr;
        if (fn) fn(post ? ShareResult::Finished : ShareResult::Cancelled);
    }, shareLife_);
}

bool LocalSocialNetwork::answerShare(bool post) {
    SocialSheet* s = shareSheet();
    if (!s) return false;
    s->answer(post);
    return true;
}

void LocalSocialNetwork::openPage(const std::string& pageId) { app_.openURL(pageId); }

std::string LocalSocialNetwork::pictureUrl(const std::string& id, const std::string& type, int width,
                                           int height) const {
    return profilePictureUrl(app_.options().setting("picture-base"), id, type, width, height);
}

}  // namespace pv::game::services
