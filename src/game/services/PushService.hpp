#pragma once
// What the game needs of a push-notification service: a start with the
// application id and sender, registration, tags, and the two events of a
// notification (received in the foreground, or the application opened from it).
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace pv::game::services {

struct PushNotification {
    std::string title;
    std::string text;
    std::string rawPayload;  // JSON as the service hands it
};

enum class PushEvent { Foreground, Opened };

using PushTags = std::vector<std::pair<std::string, std::string>>;

class PushService {
public:
    using Listener = std::function<void(PushEvent, const PushNotification&)>;

    virtual ~PushService() = default;
    virtual bool supported() const = 0;
    // The device can show notifications at all.
    virtual bool notificationsAvailable() const = 0;
    // The player has allowed them.
    virtual bool notificationsEnabled() const = 0;
    virtual void start(const std::string& appId, const std::string& sender) = 0;
    virtual void registerForNotifications() = 0;
    virtual void sendTags(const PushTags& tags) = 0;
    virtual void setListener(Listener listener) = 0;
};

}  // namespace pv::game::services
