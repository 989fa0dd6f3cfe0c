#pragma once
// The main class: shows the splash, fixes the logical canvas on the screen,
// starts the display with the root of the screens, and relays a host
// application's messages.
#include <memory>

#include <nlohmann/json.hpp>

namespace pv {
class Application;
class DialogLayer;
class FontLibrary;
}  // namespace pv

namespace pv::game {

class EngineRoot;

class PVL {
public:
    explicit PVL(Application& app);
    ~PVL();

    // A host application hands in settings.
    void setData(const nlohmann::json& obj);

    EngineRoot* root() const { return root_; }
    DialogLayer* dialogs() const { return dialogs_; }

private:
    Application& app_;
    std::unique_ptr<FontLibrary> fonts_;
    EngineRoot* root_ = nullptr;
    DialogLayer* dialogs_ = nullptr;
};

}  // namespace pv::game
