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
namespace remoting {
class Gateway;
}

// A host application that loads the game as a child.
class HostApplication {
public:
    virtual ~HostApplication() = default;
    virtual void killMe() = 0;
    virtual void childAssetsProgress(double progressCnt) = 0;
};

class PVL {
public:
    explicit PVL(Application& app);
    ~PVL();

    // A host application hands in settings.
    void setData(const nlohmann::json& obj);

    // The host, when the game runs as a child; alone it has none.
    void setHost(HostApplication* host) { host_ = host; }

    EngineRoot* root() const { return root_; }
    DialogLayer* dialogs() const { return dialogs_; }

private:
    void onChildMessage(const nlohmann::json& data);

    Application& app_;
    HostApplication* host_ = nullptr;
    std::unique_ptr<FontLibrary> fonts_;
    std::shared_ptr<remoting::Gateway> gateway_;
    EngineRoot* root_ = nullptr;
    DialogLayer* dialogs_ = nullptr;
};

}  // namespace pv::game
