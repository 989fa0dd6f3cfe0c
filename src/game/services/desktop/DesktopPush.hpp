#pragma once
// Push notifications on the desktop. There is no push server: notifications
// come from the headless script ("push foreground JSON", "push opened JSON",
// JSON being the raw payload as the push service would hand it) and, in a
// window, from files dropped into a folder (`--push-dir`): each "*.json" file
// holds one payload, is read once and removed; a name starting with "opened"
// is an opened notification, any other a foreground one. Write a file elsewhere
// and move it in, so that it is never read half-written.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/services/PushService.hpp"
#include "platform/display/Token.hpp"

namespace pv {
class Application;
}

namespace pv::game::services {

class DesktopPush : public PushService {
public:
    // The folder is looked at about once a second; an empty path watches none.
    DesktopPush(Application& app, std::filesystem::path folder);

    bool supported() const override { return true; }
    bool notificationsAvailable() const override { return true; }
    bool notificationsEnabled() const override { return registered_; }
    void start(const std::string& appId, const std::string&) override;
    void registerForNotifications() override { registered_ = true; }
    void sendTags(const PushTags& tags) override { tags_ = tags; }
    void setListener(Listener listener) override { listener_ = std::move(listener); }

    // Hands a notification to the game as the service would; nothing happens
    // before the game has started the service.
    void deliver(PushEvent kind, const std::string& rawPayload);
    // Reads and removes the notification files waiting in the folder.
    void scanFolder();

    bool started() const { return started_; }
    const std::string& appId() const { return appId_; }
    const PushTags& lastTags() const { return tags_; }

private:
    std::optional<std::string> scriptCommand(const std::vector<std::string>& words);

    std::filesystem::path folder_;
    bool started_ = false;
    bool registered_ = false;
    std::string appId_;
    PushTags tags_;
    Listener listener_;
    int framesToScan_ = 0;
    CallGroup life_;
};

}  // namespace pv::game::services
