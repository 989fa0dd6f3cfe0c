#pragma once
// The social network of a desktop run. Sign-in opens the game's own sheet and,
// when the player goes on, signs in as the profile of the local settings file
// (made on first use); cancelling or an unusable file are the cancel and
// failure paths, and `answerSignIn` can force any outcome (tests, scripts).
//
// The access token comes from the game server's sign-in (beside its remoting
// gateway, see remoting::signInUrlFromGateway): the profile goes there with
// this device's credential for its id (DeviceCredentials), made on the id's
// first sign-in here. A refusal (another device holds the id) is shown to the
// player and leaves him signed out. The game holds no secret: only the
// servers can make or check a token.
//
// A sign-in lasts across runs: the player record keeps the signed-in id, and
// `init` takes the sign-in up again for it, asking for a fresh token at once.
// A token is held in memory only; one that went stale is renewed when asked
// for (`currentAccessToken`). Sharing opens a sheet of its own; the page opens
// in the browser. Events and answers come a frame later, as a real network's do.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/services/social/DeviceCredentials.hpp"
#include "game/services/social/SocialNetwork.hpp"
#include "platform/display/Clock.hpp"
#include "platform/net/HttpClient.hpp"

namespace pv {
class Application;
}

namespace pv::game::services {

class SocialSheet;

enum class SignInOutcome { Ok, Cancel, Fail };

class LocalSocialNetwork : public SocialNetwork {
public:
    // A token this close to its end is renewed before it is handed out.
    static constexpr int64_t kRenewBeforeSeconds = 60;
    // What the player reads when the sign-in server cannot be reached.
    static constexpr const char* kUnreachable = "The sign-in server cannot be reached. Try again later.";

    // The credentials live beside the profile file.
    LocalSocialNetwork(Application& app, std::filesystem::path profileFile);
    ~LocalSocialNetwork() override;

    bool supported() const override { return true; }
    // Also takes up the sign-in of the player record's id, when it has one.
    void init(const std::string& appId, Listener listener) override;
    bool authenticated() const override { return session_.has_value(); }
    void login(const std::string& permissions) override;
    void logout() override;
    void requestOwnProfile(const std::vector<std::string>& extraFields,
                           std::function<void(ProfileAnswer)> onAnswer) override;
    void shareDialog(const ShareContent& content, std::function<void(ShareResult)> onResult) override;
    void openPage(const std::string& pageId) override;
    std::string pictureUrl(const std::string& id, const std::string& type, int width, int height) const override;

    std::string accessToken() const override { return token_; }
    bool loginFailureExplained() const override { return failureShown_; }
    void currentAccessToken(std::function<void(const std::string& token)> ready) override;

    // The sign-in sheet on screen, or null.
    SocialSheet* signInSheet() const;
    SocialSheet* shareSheet() const;
    // Answers the open sign-in sheet; false when none is open.
    bool answerSignIn(SignInOutcome outcome);
    bool answerShare(bool post);

    const std::filesystem::path& profileFile() const { return file_; }
    const DeviceCredentials& credentials() const { return credentials_; }
    const std::string& appId() const { return appId_; }
    const std::string& lastPermissions() const { return permissions_; }
    // Why the last sign-in failed, when it did.
    const std::string& lastError() const { return error_; }
    // A sign-in or renewal is on its way to the server.
    bool signingIn() const { return request_ != 0; }
    // When the held token ends, in seconds since the epoch (0: none held).
    int64_t tokenExpiresAt() const { return expiresAt_; }
    // Seconds since the epoch; tests move it on to let a token go stale.
    void setClock(std::function<int64_t()> now) { now_ = std::move(now); }

private:
    enum class Purpose { Login, Renewal };
    void report(SocialEvent e);
    void onSignInAnswer(SignInOutcome outcome);
    // Asks the server for a token for `profile`; false (with `error_`) when it cannot be asked.
    bool requestToken(const SocialProfile& profile, Purpose purpose);
    void onTokenReply(const SocialProfile& profile, Purpose purpose, const HttpResponse& r);
    void failLogin(const std::string& why);
    void endSession(const std::string& why);
    void handOut(const std::string& token);
    void cancelRequest();
    bool tokenFresh() const;
    SocialSheet* openSheet(const std::string& title, const std::string& text, const std::string& ok,
                           const std::string& cancel, std::function<void(bool)> onAnswer, Token& life);

    Application& app_;
    std::filesystem::path file_;
    DeviceCredentials credentials_;
    std::string appId_;
    std::string permissions_;
    Listener listener_;
    std::optional<SocialProfile> session_;  // the player signed in
    std::string token_;                     // a credential: never logged, shown or stored
    int64_t expiresAt_ = 0;
    HttpRequestId request_ = 0;
    std::weak_ptr<HttpClient> requestClient_;
    std::vector<std::function<void(const std::string&)>> waiting_;  // for a renewed token
    std::function<int64_t()> now_;
    std::string error_;
    bool failureShown_ = false;  // the last failed login's reason is in a dialog
    std::optional<SignInOutcome> forced_;
    SocialSheet* signIn_ = nullptr;
    Token signInLife_;
    SocialSheet* share_ = nullptr;
    Token shareLife_;
    std::function<void(ShareResult)> onShare_;
    CallGroup life_;
};

}  // namespace pv::game::services
