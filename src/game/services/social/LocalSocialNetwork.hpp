#pragma once
// The social network of a desktop run. Sign-in opens the game's own sheet and,
// when the player goes on, signs in as the profile of the local settings file
// (made on first use); cancelling or an unusable file are the cancel and
// failure paths, and `answerSignIn` can force any outcome (tests, scripts).
// A sign-in issues an access token for this run only: nothing of it is stored.
// The token is signed with the development secret of the "social-secret"
// setting, which the local multiplayer server checks it against.
// Sharing opens a sheet of its own; the page opens in the browser. Events and
// answers come a frame later, as a real network's do.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "game/services/social/SocialNetwork.hpp"
#include "platform/display/Clock.hpp"

namespace pv {
class Application;
}

namespace pv::game::services {

class SocialSheet;

enum class SignInOutcome { Ok, Cancel, Fail };

class LocalSocialNetwork : public SocialNetwork {
public:
    LocalSocialNetwork(Application& app, std::filesystem::path profileFile);
    ~LocalSocialNetwork() override;

    bool supported() const override { return true; }
    void init(const std::string& appId, Listener listener) override;
    bool authenticated() const override { return !token_.empty(); }
    void login(const std::string& permissions) override;
    void logout() override;
    void requestOwnProfile(const std::vector<std::string>& extraFields,
                           std::function<void(ProfileAnswer)> onAnswer) override;
    void shareDialog(const ShareContent& content, std::function<void(ShareResult)> onResult) override;
    void openPage(const std::string& pageId) override;
    std::string pictureUrl(const std::string& id, const std::string& type, int width, int height) const override;

    // The sign-in sheet on screen, or null.
    SocialSheet* signInSheet() const;
    SocialSheet* shareSheet() const;
    // Answers the open sign-in sheet; false when none is open.
    bool answerSignIn(SignInOutcome outcome);
    bool answerShare(bool post);

    std::string accessToken() const override { return token_; }
    const std::filesystem::path& profileFile() const { return file_; }
    const std::string& appId() const { return appId_; }
    const std::string& lastPermissions() const { return permissions_; }
    // Why the last sign-in failed, when it did.
    const std::string& lastError() const { return error_; }

private:
    void report(SocialEvent e);
    void issueToken(const std::string& id);
    void onSignInAnswer(SignInOutcome outcome);
    SocialSheet* openSheet(const std::string& title, const std::string& text, const std::string& ok,
                           const std::string& cancel, std::function<void(bool)> onAnswer, Token& life);

    Application& app_;
    std::filesystem::path file_;
    std::string appId_;
    std::string permissions_;
    Listener listener_;
    std::string token_;
    std::string tokenId_;  // whom the token names
    std::string error_;
    std::optional<SignInOutcome> forced_;
    SocialSheet* signIn_ = nullptr;
    Token signInLife_;
    SocialSheet* share_ = nullptr;
    Token shareLife_;
    std::function<void(ShareResult)> onShare_;
    std::shared_ptr<char> life_ = std::make_shared<char>();
};

}  // namespace pv::game::services
