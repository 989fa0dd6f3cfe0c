/*
 * Turns a sheet on the stage and one HTTP POST into a signed-in session with a token. A login runs
 * from login through onSignInAnswer and requestToken to onTokenReply; init and currentAccessToken
 * join that path at requestToken as renewals. One request is tracked at a time in request_, and
 * callers who need a token meanwhile wait in waiting_ until handOut empties it. session_ and
 * token_ are separate state: a player can be signed in while no good token is held. Deferred work
 * carries a token of life_, which the destructor cancels first.
 */
#include "game/services/social/LocalSocialNetwork.hpp"

#include <algorithm>
#include <ctime>
#include <iostream>

#include <nlohmann/json.hpp>

#include "game/data/UserData.hpp"
#include "game/remoting/Gateway.hpp"
#include "game/services/ProfilePictures.hpp"
#include "game/services/social/LocalProfile.hpp"
#include "game/services/social/SocialSheet.hpp"
#include "game/util/CommonMethods.hpp"
#include "platform/display/Stage.hpp"
#include "platform/net/FlatJson.hpp"
#include "platform/runtime/Application.hpp"
#include "platform/runtime/Utf8.hpp"

namespace pv::game::services {

namespace {
constexpr size_t kMaxReplyBytes = 4096;
constexpr int64_t kMaxTokenLifeSeconds = 24 * 3600;
constexpr const char* kRefused = "This account is already signed in on another device.";

void logLine(const std::string& line) { std::cerr << "sign-in: " << line << "\n"; }

// A token goes into a header: short and plain.
bool usableToken(const std::string& t) {
    // Bytes above 0x7F fail on either kind of char: negative where it is signed, too large where
    // it is not.
    return !t.empty() && t.size() <= 512 && std::all_of(t.begin(), t.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

// How long a token lasts, by the server's word: its lifetime when given (so
// a clock that differs from the server's does not matter), else its end.
std::optional<int64_t> lifetimeOf(const nlohmann::json& reply, int64_t now) {
    auto seconds = [&](const char* name) -> std::optional<double> {
        auto it = reply.find(name);
        // A field of the wrong type counts as absent, because get<double> would throw on a string.
        if (it == reply.end() || !it->is_number()) return std::nullopt;
        return it->get<double>();
    };
    std::optional<double> life = seconds("expiresIn");
    if (!life)
        if (auto at = seconds("expiresAt")) life = *at - static_cast<double>(now);
    // Written as a negated comparison so that NaN is refused too; `*life <= 0` would let it
    // through.
    if (!life || !(*life > 0)) return std::nullopt;
    // The cap comes before the cast, since casting a double too big for int64_t is undefined. With
    // now at 400, an expiresAt of 1000 gives 600 seconds; an expiresIn of 1000000 gives 86400.
    return static_cast<int64_t>(std::min(*life, static_cast<double>(kMaxTokenLifeSeconds)));
}

// The stage owns the sheets, so a raw pointer kept here can outlive its node. The node's life
// token is asked first and the pointer is not touched.
template <class T>
T* alive(T* node, const Token& life) {
    return life.expired() ? nullptr : node;
}
}  // namespace

// file_ is declared before credentials_ and so is set first; the credentials path must be taken
// from file_, as profileFile has been moved from by then.
LocalSocialNetwork::LocalSocialNetwork(Application& app, std::filesystem::path profileFile)
    : app_(app),
      file_(std::move(profileFile)),
      credentials_(file_.parent_path() / DeviceCredentials::FILE_NAME),
      now_([] { return static_cast<int64_t>(std::time(nullptr)); }) {}

LocalSocialNetwork::~LocalSocialNetwork() {
    life_.cancelAll();  // answers still scheduled are dropped
    cancelRequest();
    if (auto* s = signInSheet()) s->removeFromParent();
    if (auto* s = shareSheet()) s->removeFromParent();
}

void LocalSocialNetwork::init(const std::string& appId, Listener listener) {
    appId_ = appId;
    listener_ = std::move(listener);
    // Signed in on an earlier run: the same id goes on, with a fresh token.
    const UserData& u = UserData::key;
    if (u.FB_ID.empty() || !isUsableSocialId(u.FB_ID)) return;
    // The session stands before the server has answered, so authenticated() is true at once. A
    // request that cannot be sent leaves it standing; a 403 reply ends it.
    session_ = SocialProfile{u.FB_ID, u.FB_NAME, u.EMAIL_ID, u.COUNTRY};
    if (!requestToken(*session_, Purpose::Renewal)) logLine("the sign-in cannot be renewed now: " + error_);
}

void LocalSocialNetwork::report(SocialEvent e) {
    // On the runtime's timers, as a network's events come between frames.
    app_.timers().delayedCall(0,
                              [this, e] {
                                  if (listener_) listener_(e);
                              },
                              {life_.token()});
}

SocialSheet* LocalSocialNetwork::signInSheet() const { return alive(signIn_, signInLife_); }
SocialSheet* LocalSocialNetwork::shareSheet() const { return alive(share_, shareLife_); }

// Ownership goes to the stage. The caller keeps the returned pointer together with `life`, which
// is filled here, and must check the second before using the first.
SocialSheet* LocalSocialNetwork::openSheet(const std::string& title, const std::string& text, const std::string& ok,
                                           const std::string& cancel, std::function<void(bool)> onAnswer, Token& life) {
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
    // Only reads: the profile file is made in onSignInAnswer, once the player has agreed, so
    // cancelling creates nothing.
    const LocalProfileResult local = readLocalProfile(file_);
    std::string text, ok = "Continue";
    if (local.profile) {
        text = "Sign in to Pitchvale Live as " + local.profile->name +
               (local.profile->email.empty() ? std::string{} : " (" + local.profile->email + ")") + "?";
        // SocialSheet finds the name to show by the prefix "Continue as " on this label, and the
        // unreadable case by "cannot be read" in the text. Changing either wording, or the title
        // "Sign in", changes what the sheet displays.
        ok = "Continue as " + local.profile->name;
    } else if (local.error.empty()) {
        text = "A local profile will be made for you in " + file_.string() + ". Edit its name there.";
    } else {
        text = "Your local profile cannot be read: " + local.error;
        ok = "Try again";
    }
    text += "\nAsks for: " + permissions;
    signIn_ = openSheet(
        "Sign in", text, ok, "Cancel",
        [this, life = life_.token()](bool yes) {
            if (life.expired()) return;
            // A forced outcome wins over the button, and is cleared at once so that it cannot
            // decide the next sheet.
            SignInOutcome o = forced_.value_or(yes ? SignInOutcome::Ok : SignInOutcome::Cancel);
            forced_.reset();
            onSignInAnswer(o);
        },
        signInLife_);
}

bool LocalSocialNetwork::answerSignIn(SignInOutcome outcome) {
    SocialSheet* s = signInSheet();
    if (!s) return false;
    // Set before answer(), which runs the sheet's callback before it returns. For Fail the sheet
    // is told false, and the callback then reads Fail here instead of taking it for Cancel.
    forced_ = outcome;
    s->answer(outcome == SignInOutcome::Ok);
    return true;
}

void LocalSocialNetwork::onSignInAnswer(SignInOutcome outcome) {
    // The sheet is only destroyed later, so its life token may still hold; clearing the pointer
    // lets a new login open a sheet.
    signIn_ = nullptr;
    error_.clear();
    failureShown_ = false;
    switch (outcome) {
        case SignInOutcome::Cancel:
            report(SocialEvent::LoginCancelled);
            return;
        case SignInOutcome::Fail:
            // No dialog is shown on this path, so failureShown_ stays false and the game may show
            // its own message.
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
    // Success is not reported here: LoggedIn waits for the token in onTokenReply.
    if (!requestToken(*local.profile, Purpose::Login)) failLogin(error_);
}

bool LocalSocialNetwork::requestToken(const SocialProfile& profile, Purpose purpose) {
    auto gateway = remoting::Gateway::current();
    const std::string url = remoting::signInUrlFromGateway(gateway ? gateway->url() : std::string());
    if (url.empty()) {
        error_ = kUnreachable;
        return false;
    }
    std::string why;
    const std::string credential = credentials_.forId(profile.id, why);
    if (credential.empty()) {
        error_ = "your sign-in cannot be kept on this device: " + why;
        return false;
    }
    const std::string body = nlohmann::json{
        {"id", profile.id},
        {"name", profile.name},
        {"email", profile.email},
        {"location", profile.location},
        {"credential",
         credential}}.dump();
    // Reached only when there is an address and a credential, so an attempt that fails earlier
    // leaves a running request alone. From here the new request replaces the old one.
    cancelRequest();
    const Token life = life_.token();
    request_ = gateway->client().post(url, std::vector<uint8_t>(body.begin(), body.end()), "application/json",
                                      [this, life, profile, purpose](const HttpResponse& r) {
                                          if (!life.expired()) onTokenReply(profile, purpose, r);
                                      });
    requestClient_ = gateway->sharedClient();
    // 0 doubles as the mark for no request, so an id of 0 means the post did not start.
    if (request_ == 0) {
        error_ = kUnreachable;
        return false;
    }
    return true;
}

void LocalSocialNetwork::onTokenReply(const SocialProfile& profile, Purpose purpose, const HttpResponse& r) {
    // Cleared before any callback runs, so that one asking for a token again can start a new
    // request.
    request_ = 0;
    const auto reply = parseFlatJsonObject(
        std::string_view(reinterpret_cast<const char*>(r.body.data()), r.body.size()), kMaxReplyBytes);
    if (r.ok && reply) {
        const std::string token = reply->value("token", std::string());
        const auto life = lifetimeOf(*reply, now_());
        if (usableToken(token) && life) {
            token_ = token;
            // Kept on the local clock, so it compares directly with now_() in tokenFresh.
            expiresAt_ = now_() + *life;
            session_ = profile;
            // A renewal stays silent, as the player was already signed in.
            if (purpose == Purpose::Login) report(SocialEvent::LoggedIn);
            handOut(token_);
            return;
        }
    }
    // Only this status is a refusal. Other failures, and a good status with an unusable body, fall
    // through and keep the session.
    if (r.status == 403) {
        std::string why = reply ? reply->value("error", std::string()) : std::string();
        // The server's words go on screen only when they are valid UTF-8 of 1 to 300 bytes;
        // otherwise the fixed sentence does.
        if (why.empty() || why.size() > 300 || !isValidUtf8(why)) why = kRefused;
        logLine("the sign-in server refused " + profile.id + ": " + why);
        return purpose == Purpose::Login ? failLogin(why) : endSession(why);
    }
    logLine("no token from the sign-in server (" + (r.ok ? std::string("an unusable reply") : r.error) + ")");
    if (purpose == Purpose::Login) return failLogin(kUnreachable);
    // The sign-in stands; the next call that needs a token asks again.
    handOut({});
}

void LocalSocialNetwork::failLogin(const std::string& why) {
    error_ = why;
    // Set before the listener hears of the failure, since report defers the event to a timer.
    failureShown_ = CommonMethods::fun.displayNotification("Sign in", why);
    report(SocialEvent::LoginFailed);
}

void LocalSocialNetwork::endSession(const std::string& why) {
    error_ = why;
    // Cleared before handOut, so a waiting caller that asks again gets "" at once and starts no
    // renewal.
    session_.reset();
    token_.clear();
    expiresAt_ = 0;
    CommonMethods::fun.displayNotification("Sign in", why);
    handOut({});
    report(SocialEvent::LoggedOut);
}

void LocalSocialNetwork::handOut(const std::string& token) {
    // Moved out first because a callback may call currentAccessToken and append to waiting_, which
    // would upset a loop over it.
    auto waiting = std::move(waiting_);
    waiting_.clear();
    const Token life = life_.token();
    for (auto& ready : waiting) {
        // A callback may destroy this object; the list and the life token are locals, so the loop
        // can still stop cleanly.
        if (life.expired()) return;
        if (ready) ready(token);
    }
}

void LocalSocialNetwork::cancelRequest() {
    if (request_ == 0) return;
    if (auto client = requestClient_.lock()) client->cancel(request_);
    request_ = 0;
}

// With expiresAt_ at 1600, the token is fresh at 1539 and stale from 1540 on.
bool LocalSocialNetwork::tokenFresh() const { return !token_.empty() && expiresAt_ - kRenewBeforeSeconds > now_(); }

void LocalSocialNetwork::currentAccessToken(std::function<void(const std::string&)> ready) {
    if (!ready) return;
    if (!session_) return ready({});
    if (tokenFresh()) return ready(token_);
    // Queued before the request is tried, so that if it cannot be sent, handOut answers this
    // caller with "" too. When signed out or holding a fresh token, `ready` has already run before
    // this function returns.
    waiting_.push_back(std::move(ready));
    if (request_ != 0) return;  // a renewal is on its way: its token goes to every caller
    if (!requestToken(*session_, Purpose::Renewal)) {
        logLine("the sign-in cannot be renewed now: " + error_);
        handOut({});
    }
}

void LocalSocialNetwork::logout() {
    // Comes first, as a reply still on its way would set session_ again.
    cancelRequest();
    session_.reset();
    token_.clear();
    expiresAt_ = 0;
    handOut({});
    report(SocialEvent::LoggedOut);
}

void LocalSocialNetwork::requestOwnProfile(const std::vector<std::string>&,
                                           std::function<void(ProfileAnswer)> onAnswer) {
    app_.timers().delayedCall(0,
                              [this, onAnswer = std::move(onAnswer)] {
                                  ProfileAnswer answer;
                                  // When signed out the answer stays empty, which tells the caller
                                  // there is no profile data.
                                  if (session_) {
                                      // Read again: the player may have edited his name or place since
                                      // signing in. Another id in the file changes nobody: only a new
                                      // sign-in, which the server checks, can.
                                      if (auto local = readLocalProfile(file_);
                                          local.profile && local.profile->id == session_->id)
                                          session_ = *local.profile;
                                      answer = std::vector{*session_};
                                  }
                                  if (onAnswer) onAnswer(answer);
                              },
                              {life_.token()});
}

void LocalSocialNetwork::shareDialog(const ShareContent& content, std::function<void(ShareResult)> onResult) {
    if (shareSheet()) {
        // The open sheet keeps its own callback in onShare_, so a second request fails on a timer
        // without touching it.
        if (onResult) app_.timers().delayedCall(0, [onResult] { onResult(ShareResult::Failed); }, {life_.token()});
        return;
    }
    onShare_ = std::move(onResult);
    std::string text = content.description;
    if (!content.link.empty()) text += "\n" + content.link;
    share_ = openSheet(
        content.title, text, "Post", "Cancel",
        [this, life = life_.token()](bool post) {
            if (life.expired()) return;
            // The pointer and the callback are both released before `fn` runs, so it may open
            // another share sheet.
            share_ = nullptr;
            auto fn = std::move(onShare_);
            onShare_ = nullptr;
            if (fn) fn(post ? ShareResult::Finished : ShareResult::Cancelled);
        },
        shareLife_);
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
