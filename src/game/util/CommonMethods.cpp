/*
 * Connects the screens to the dialogs, toasts, push service and local notifications of the running
 * application. attach and setPush only store what the other methods use, and those methods check
 * for its absence, so calls before start-up or after release do little or nothing. Push messages
 * take two steps: onPushNotification leaves a text or a screen key in StaticKeyEngine, and the
 * text waits there until showOneSignalNotify takes it.
 */
#include "game/util/CommonMethods.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "game/data/StaticKeyEngine.hpp"
#include "game/data/UserData.hpp"
#include "game/services/Guarded.hpp"
#include "game/services/PushPayload.hpp"
#include "game/util/ToastLumo.hpp"
#include "platform/runtime/Application.hpp"
#include "platform/ui/Dialogs.hpp"
#include "platform/ui/LocalNotifications.hpp"

namespace pv::game {

using services::guarded;

namespace {
// An empty string counts as blank, since all_of is true for an empty range. The unsigned char
// parameter matters: isspace is undefined for negative values, which bytes of UTF-8 text can be
// where char is signed.
bool blank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}
}  // namespace

CommonMethods CommonMethods::fun;

void CommonMethods::onShowToast(const std::string& msg, unsigned) {
    guarded([&] { ToastLumo::instance.showToast(msg); });
}

void CommonMethods::onShowToast(const std::string& msg, const Node& keepClear) {
    guarded([&] { ToastLumo::instance.showToastClearOf(msg, keepClear); });
}

bool CommonMethods::showYesNo(const std::string& title, const std::string& text, const std::string& yes,
                              const std::string& no, std::function<void(bool)> onAnswer) {
    if (!dialogs_) return false;
    dialogs_->showYesNo(title, text, yes, no, std::move(onAnswer));
    return true;
}

bool CommonMethods::displayNotification(const std::string& title, const std::string& msg,
                                        std::function<void()> continueFun) {
    if (!dialogs_) {
        // The callback is optional, and calling an empty std::function would throw.
        if (continueFun) continueFun();
        return false;
    }
    dialogs_->showAlert(title, msg, "Continue", std::move(continueFun));
    return true;
}

void CommonMethods::exitApp() {
    if (app_) app_->exit(0);
}

void CommonMethods::setPush(std::unique_ptr<services::PushService> push, std::string appId, std::string sender) {
    push_ = std::move(push);
    pushAppId_ = std::move(appId);
    pushSender_ = std::move(sender);
}

void CommonMethods::startPush() {
    if (!push_) return;
    guarded([&] {
        if (!push_->supported()) return;
        if (push_->notificationsAvailable()) {
            push_->start(pushAppId_, pushSender_);
            push_->setListener(
                [this](services::PushEvent kind, const services::PushNotification& n) { onPushNotification(kind, n); });
        }
        // Stands outside the block above, so permission is also requested when notifications are
        // not available yet and the service was not started.
        if (!push_->notificationsEnabled()) push_->registerForNotifications();
    });
}

void CommonMethods::onPushNotification(services::PushEvent kind, const services::PushNotification& n) {
    auto& k = StaticKeyEngine::key;
    if (kind == services::PushEvent::Foreground) {
        // A newer message replaces one not shown yet; one with nothing to show
        // opens nothing (and leaves a pending one alone).
        const bool title = !blank(n.title), text = !blank(n.text);
        // Title "Toss" with text "Home side bats" is kept as two lines; if one of them is blank,
        // the other is kept alone.
        if (title && text) k.ONESIGNAL_MSG = n.title + "\n" + n.text;
        else if (title || text) k.ONESIGNAL_MSG = title ? n.title : n.text;
    } else if (auto key = services::screenKeyOf(n.rawPayload)) {
        // The menu takes it the next time it shows; a notification without a key clears one pending.
        k.ONESINAL_SCREENKEY = *key;
    }
}

services::PushTags CommonMethods::pushTags() const {
    const auto& k = StaticKeyEngine::key;
    const auto& u = UserData::key;
    // Looked up with find because the data is const here and operator[] would insert a missing
    // key. No "training" entry counts as not trained.
    auto training = u.TROPHY_DATA.find("training");
    const bool trained = training != u.TROPHY_DATA.end() && training->second;
    // A count of matches is a whole number; it is sent without a fraction.
    const double matches = u.TOTAL_MATCH;
    // 42.0 is sent as "42", while 2.5 takes the other branch and becomes "2.500000". The finite
    // and size checks must come before the cast, because converting a double outside the range of
    // long long is undefined.
    std::string totalMatch = std::isfinite(matches) && std::floor(matches) == matches && std::fabs(matches) < 1e15
                                 ? std::to_string(static_cast<long long>(matches))
                                 : std::to_string(matches);
    return {
        {"version", k.DEVICE_OS + "_" + k.DEVICE_VERSION},
        {"fbID", u.FB_ID},
        {"totalMatch", totalMatch},
        {"trainStatus", trained ? "true" : "false"},
        {"emailID", u.EMAIL_ID},
        {"appID", app_ ? app_->options().setting("app-id") : std::string{}},
    };
}

void CommonMethods::storeUserDataToOneSignal() {
    if (!push_) return;
    guarded([&] {
        if (push_->supported() && push_->notificationsAvailable()) push_->sendTags(pushTags());
    });
}

void CommonMethods::showOneSignalNotify() {
    auto& k = StaticKeyEngine::key;
    // Taken out before the dialog opens, so it cannot be shown twice. The clear is needed because
    // a moved-from string has an unspecified value. Without a dialog layer the message is dropped
    // all the same.
    std::string msg = std::move(k.ONESIGNAL_MSG);
    k.ONESIGNAL_MSG.clear();
    if (blank(msg)) return;
    displayNotification("Live Update", msg);
}

void CommonMethods::attach(Application* app, DialogLayer* dialogs) {
    // The notifications were built on the old application's timers, so they must not outlive the
    // change. Attaching the same application again, perhaps with another dialog layer, keeps them.
    if (app != app_) notifications_.reset();
    app_ = app;
    dialogs_ = dialogs;
}

void CommonMethods::registerNotifications() {
    if (!app_) return;
    // Further calls reuse the object and do not add the script command twice; they only ask for
    // permission again while it has not been registered.
    if (!notifications_) {
        notifications_ = std::make_unique<LocalNotifications>(app_->timers());
        notifications_->onDelivered = [this](const LocalNotification& n) { onShowToast(n.title + " " + n.text); };
        LocalNotifications* list = notifications_.get();
        app_->addScriptCommand(
            "notifications", [this, list](const std::vector<std::string>&) -> std::optional<std::string> {
                // The command stays with the application and can outlive the object it lists. The
                // captured pointer is therefore compared with the current one before it is used;
                // after release the command just answers with this text.
                if (notifications_.get() != list) return std::string("no local notifications");
                for (const LocalNotification& n : list->pending())
                    std::printf("notification %d in %.0f s: %s / %s / %s\n", n.id, n.fireAt - list->now(),
                                n.title.c_str(), n.text.c_str(), n.action.c_str());
                if (list->pending().empty()) std::printf("notifications: none scheduled\n");
                std::fflush(stdout);
                return std::nullopt;
            });
    }
    if (!notifications_->registered()) notifications_->registerForNotifications();
}

void CommonMethods::release() {
    // Dropped while the application pointer is still set, as the notifications were created on its
    // timers. The instance itself remains and can be filled again through attach and setPush.
    notifications_.reset();
    app_ = nullptr;
    dialogs_ = nullptr;
    push_.reset();
    pushAppId_.clear();
    pushSender_.clear();
}

}  // namespace pv::game
