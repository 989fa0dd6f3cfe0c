#pragma once
// Notifications the device shows at a set time even when the game is not in
// front. On the desktop they are kept in memory and handed to `onDelivered`
// when due on the runtime's clock (which keeps running in the background).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Clock.hpp"

namespace pv {

struct LocalNotification {
    int id = 0;
    std::string title, text, action;
    double fireAt = 0;  // seconds of the clock
};

class LocalNotifications {
public:
    explicit LocalNotifications(Clock& clock);
    ~LocalNotifications();
    LocalNotifications(const LocalNotifications&) = delete;
    LocalNotifications& operator=(const LocalNotifications&) = delete;

    // Asking the player for permission: the desktop always grants it.
    bool registered() const { return registered_; }
    void registerForNotifications() { registered_ = true; }

    double now() const { return clock_.elapsed(); }
    // Schedules (or moves) notification `id`; a time already past fires at the next tick.
    void schedule(int id, std::string title, std::string text, double fireAt, std::string action = {});
    void scheduleIn(int id, std::string title, std::string text, double seconds, std::string action = {}) {
        schedule(id, std::move(title), std::move(text), now() + seconds, std::move(action));
    }
    // False when nothing with that id was waiting.
    bool cancel(int id);
    void cancelAll() { pending_.clear(); }

    // Waiting notifications, soonest first.
    const std::vector<LocalNotification>& pending() const { return pending_; }
    // Every one that has fired, oldest first.
    const std::vector<LocalNotification>& delivered() const { return delivered_; }
    std::function<void(const LocalNotification&)> onDelivered;

private:
    void deliverDue();

    Clock& clock_;
    CallGroup life_;  // expired first when this goes
    bool registered_ = false;
    std::vector<LocalNotification> pending_;
    std::vector<LocalNotification> delivered_;
};

}  // namespace pv
