#pragma once
// Device services the screens call: toasts, native message dialogs, leaving
// the application. One instance, `CommonMethods::fun`.
#include <functional>
#include <string>

namespace pv {
class Application;
class DialogLayer;
}  // namespace pv

namespace pv::game {

class CommonMethods {
public:
    static CommonMethods fun;

    void attach(Application* app, DialogLayer* dialogs) { app_ = app; dialogs_ = dialogs; }
    Application* app() const { return app_; }

    void onShowToast(const std::string& msg);
    // The platform's modal yes/no dialog; the answer arrives later. Without a
    // dialog service nothing is asked and `onAnswer` never runs.
    bool showYesNo(const std::string& title, const std::string& text, const std::string& yes,
                   const std::string& no, std::function<void(bool)> onAnswer);
    bool displayNotification(const std::string& title, const std::string& text, const std::string& button = "OK");
    void exitApp();

private:
    Application* app_ = nullptr;
    DialogLayer* dialogs_ = nullptr;
};

}  // namespace pv::game
