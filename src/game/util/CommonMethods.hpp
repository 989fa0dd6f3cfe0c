#pragma once
// Device services the screens call: toasts, native message dialogs, push
// notifications (start, tags, the tab key of an opened notification and the
// message of one received in the foreground), leaving the application. One
// instance, `CommonMethods::fun`.
#include <functional>
#include <memory>
#include <string>

#include "game/services/PushService.hpp"

namespace pv {
class Application;
class DialogLayer;
class LocalNotifications;
class Node;
}  // namespace pv

namespace pv::game {

class CommonMethods {
public:
    static CommonMethods fun;

    // Local notifications live on the application's clock: another application drops them.
    void attach(Application* app, DialogLayer* dialogs);
    Application* app() const { return app_; }
    DialogLayer* dialogs() const { return dialogs_; }

    // `duration` is accepted for the callers' sake: every toast lasts as long.
    void onShowToast(const std::string& msg, unsigned duration = 0);
    // The toast kept clear of what the player must still see (a countdown).
    void onShowToast(const std::string& msg, const Node& keepClear);
    // The platform's modal yes/no dialog; the answer arrives later. Without a
    // dialog service nothing is asked, `onAnswer` never runs and the result is false.
    bool showYesNo(const std::string& title, const std::string& text, const std::string& yes, const std::string& no,
                   std::function<void(bool)> onAnswer);
    // A modal message with the single button "Continue"; `continueFun` runs when
    // it is dismissed. Without a dialog service `continueFun` runs at once (so a
    // caller waiting on it is never stuck) and the result is false.
    bool displayNotification(const std::string& title, const std::string& msg, std::function<void()> continueFun = {});
    void exitApp();

    // ---- push ----
    void setPush(std::unique_ptr<services::PushService> push, std::string appId, std::string sender);
    services::PushService* push() const { return push_.get(); }
    // Starts the service and listens for its notifications, registering when
    // the player has not allowed them yet.
    void startPush();
    // What the service reports, as its listener gets it.
    void onPushNotification(services::PushEvent kind, const services::PushNotification& n);
    // The tags that describe the player: version, fbID, totalMatch, trainStatus, emailID, appID.
    services::PushTags pushTags() const;
    void storeUserDataToOneSignal();
    // Shows a message kept from a foreground notification under "Live Update", once.
    void showOneSignalNotify();

    // ---- local notifications ----
    // The device's scheduled notifications; null until start-up registers them.
    LocalNotifications* notifications() const { return notifications_.get(); }
    // Creates them on the runtime's clock (once) and asks the player's
    // permission; on the desktop a notification that falls due while the game
    // runs shows as a toast, and the script command `notifications` lists the
    // waiting ones.
    void registerNotifications();

    // ---- sharing and store links ----
    // The statistics and the share text: "fb" through the social network's
    // dialog, "twitter" through the tweet sheet, anything else through the
    // system's sheet. Failures show nothing but the toasts of the results.
    void onShareIt(const std::string& type = "");
    // The statistics and the invitation through the system's sheet; `type` has no effect.
    void onCallIt(const std::string& type = "");
    void onRateUs();
    void onMoreGames();
    void showFBPage();
    // The head of every share: the player's career, one line each.
    std::string statisticsText() const;

    // Forgets the application, the dialogs and the push service (end of a run).
    void release();

private:
    Application* app_ = nullptr;
    DialogLayer* dialogs_ = nullptr;
    std::unique_ptr<services::PushService> push_;
    std::unique_ptr<LocalNotifications> notifications_;
    std::string pushAppId_, pushSender_;
};

}  // namespace pv::game
