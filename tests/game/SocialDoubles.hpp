/*
 * The game talks to ScriptedSocial and ScriptedSheets, and both write into records held by the
 * test, which must outlive them. Nothing is answered on its own: callbacks for profiles and shares
 * are stored until the test invokes them, so a test chooses the moment and the order of the
 * replies. The listener arrives with init, so events can reach the game only after that call.
 */
#pragma once
// A scriptable social network and share sheets for tests: they record what the
// game asks and answer when, and how, the test says.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/services/social/SocialNetwork.hpp"

namespace pv::test {

using namespace pv::game::services;

struct SocialCalls {
    bool supported = true;
    bool authenticated = false;
    std::vector<std::string> inits;   // app ids
    std::vector<std::string> logins;  // permissions
    int logouts = 0;
    std::vector<std::vector<std::string>> profileFields;
    std::vector<std::function<void(ProfileAnswer)>> profileAnswers;  // one per request, in order
    std::vector<ShareContent> shares;
    // Holds the callback of the latest share dialog; a further share replaces it, while the
    // contents in shares pile up.
    std::function<void(ShareResult)> shareResult;
    std::vector<std::string> pages;
    SocialNetwork::Listener listener;

    void emit(SocialEvent e) const {
        if (listener) listener(e);
    }
    // Answers the profile request `index` (the first by default).
    void answerProfile(ProfileAnswer a, size_t index = 0) const {
        // An index with no request behind it is ignored. The callback stays in the list after use,
        // so the same request can be answered a second time.
        if (index < profileAnswers.size() && profileAnswers[index]) profileAnswers[index](std::move(a));
    }
};

class ScriptedSocial : public SocialNetwork {
public:
    explicit ScriptedSocial(SocialCalls& calls) : calls_(calls) {}
    bool supported() const override { return calls_.supported; }
    void init(const std::string& appId, Listener l) override {
        calls_.inits.push_back(appId);
        calls_.listener = std::move(l);
    }
    bool authenticated() const override { return calls_.authenticated; }
    // Asking to log in changes no state: the test sets authenticated and emits the event itself
    // when the login should succeed.
    void login(const std::string& permissions) override { calls_.logins.push_back(permissions); }
    void logout() override { ++calls_.logouts; }
    void requestOwnProfile(const std::vector<std::string>& fields, std::function<void(ProfileAnswer)> a) override {
        // Fields and callback are pushed together, so entry i of profileFields belongs to entry i
        // of profileAnswers.
        calls_.profileFields.push_back(fields);
        calls_.profileAnswers.push_back(std::move(a));
    }
    void shareDialog(const ShareContent& c, std::function<void(ShareResult)> r) override {
        calls_.shares.push_back(c);
        calls_.shareResult = std::move(r);
    }
    void openPage(const std::string& pageId) override { calls_.pages.push_back(pageId); }
    std::string pictureUrl(const std::string& id, const std::string& type, int w, int h) const override {
        // Carries every argument in readable form: id 77, type square, 120 by 160 gives
        // "pic:77:square:120x160".
        return "pic:" + id + ":" + type + ":" + std::to_string(w) + "x" + std::to_string(h);
    }

private:
    SocialCalls& calls_;
};

struct SheetCalls {
    bool tweetAvailable = true;
    std::vector<std::string> tweets;
    struct Share {
        std::string title, text;
        int width, height;
    };
    std::vector<Share> shares;
};

class ScriptedSheets : public ShareSheets {
public:
    explicit ScriptedSheets(SheetCalls& calls) : calls_(calls) {}
    bool tweetAvailable() const override { return calls_.tweetAvailable; }
    void tweet(const std::string& text) override { calls_.tweets.push_back(text); }
    void shareText(const std::string& title, const std::string& text, int w, int h) override {
        calls_.shares.push_back({title, text, w, h});
    }

private:
    SheetCalls& calls_;
};

}  // namespace pv::test
