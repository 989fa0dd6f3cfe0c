#include "game/util/CommonMethods.hpp"

#include "game/util/ToastLumo.hpp"
#include "platform/runtime/Application.hpp"
#include "platform/ui/Dialogs.hpp"

namespace pv::game {

CommonMethods CommonMethods::fun;

void CommonMethods::onShowToast(const std::string& msg) { ToastLumo::instance.showToast(msg); }

bool CommonMethods::showYesNo(const std::string& title, const std::string& text, const std::string& yes,
                              const std::string& no, std::function<void(bool)> onAnswer) {
    if (!dialogs_) return false;
    dialogs_->showYesNo(title, text, yes, no, std::move(onAnswer));
    return true;
}

bool CommonMethods::displayNotification(const std::string& title, const std::string& text, const std::string& button) {
    if (!dialogs_) return false;
    dialogs_->showAlert(title, text, button, [] {});
    return true;
}

void CommonMethods::exitApp() {
    if (app_) app_->exit(0);
}

}  // namespace pv::game
