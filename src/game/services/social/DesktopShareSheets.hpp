#pragma once
// The share sheets of a desktop run: the tweet sheet is the web's tweet page,
// the system's sheet a new mail, both opened in the system's handler.
#include "game/services/social/SocialNetwork.hpp"

namespace pv {
class Application;
}

namespace pv::game::services {

class DesktopShareSheets : public ShareSheets {
public:
    explicit DesktopShareSheets(Application& app) : app_(app) {}
    bool tweetAvailable() const override { return true; }
    void tweet(const std::string& text) override;
    // The chooser's title and size mean nothing to a mail.
    void shareText(const std::string& title, const std::string& text, int width, int height) override;

    static std::string tweetUrl(const std::string& text);
    static std::string mailUrl(const std::string& text);

private:
    Application& app_;
};

}  // namespace pv::game::services
