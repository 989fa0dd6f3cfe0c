#pragma once
// The root of the screens: loads the asset folder behind the splash, binds the
// scale-9 grids, builds the screens, reads the local store, shows the menu,
// switches screens on navigation strings and handles the system keys and the
// application going to and from the background.
#include <memory>
#include <optional>
#include <string>

#include "game/ScreenHost.hpp"
#include "game/custom/Widgets.hpp"
#include "game/data/LocalStore.hpp"

namespace pv {
class Application;
class AssetStore;
}  // namespace pv

namespace pv::game {

class MenuScreen;
class StarHud;
class TopAlert;
class TrainingGameScreen;
class PreLoader;
class BaseMainScreen;

class EngineRoot : public CustomSprite, public ScreenHost {
public:
    EngineRoot(Application& app, PreLoader* preloader);
    ~EngineRoot() override;

    using ScreenHost::communicatorEvent;
    void communicatorEvent(Navigation to) override;
    void storeToSO(const std::string& dName, const nlohmann::json& dObj) override;
    void setStarHudVisible(bool v) override;
    void setCommonBgVisible(bool v) override;

    void backScreen();
    void gameBackConfirm();
    void showMenuScreen();
    void disableAllScreen();

    bool loaded() const { return loaded_; }
    MenuScreen* menu() const { return menu_; }
    StarHud* starHud() const { return starHud_; }
    BaseMainScreen* kro19() const { return kro19_; }
    BaseMainScreen* kro18() const { return kro18_; }
    BaseMainScreen* qv19() const { return qv19_; }
    BaseMainScreen* testMatch() const { return test_; }
    TrainingGameScreen* training();
    BaseMainScreen* live() const { return live_; }
    BaseMainScreen* multiPlayer() const { return mp_; }
    // Runs once when loading is complete and the menu is up (tests, dev aids).
    std::function<void()> onReady;

    void onAddedToStage() override;

    // The 23 textures that stretch by a grid, and their grids ("full" = -1).
    struct Scale9 {
        const char* texture;
        double x, y, w, h;
    };
    static const std::vector<Scale9>& scale9Table();

private:
    void loadAssetManager();
    void onProgress(double ratio);
    void onLoadComplete();
    void bindScale9Grids();
    void setScreens();
    void setShareObject();
    void attachListeners();
    void onKey(Event& e);
    void onDeactivate();
    void onActivate();
    template <class T>
    T* showOnTop(T*& slot);

    Application& app_;
    PreLoader* preloader_;
    std::unique_ptr<AssetStore> assets_;
    LocalStore store_;
    bool loaded_ = false;

    CustomImage* commonBg_ = nullptr;
    CustomImage* leftBar_ = nullptr;
    CustomImage* rightBar_ = nullptr;
    MenuScreen* menu_ = nullptr;
    BaseMainScreen* kro19_ = nullptr;
    BaseMainScreen* kro18_ = nullptr;
    BaseMainScreen* qv19_ = nullptr;
    BaseMainScreen* test_ = nullptr;
    StarHud* starHud_ = nullptr;
    TopAlert* topAlert_ = nullptr;
    TrainingGameScreen* training_ = nullptr;
    BaseMainScreen* live_ = nullptr;
    BaseMainScreen* mp_ = nullptr;
};

}  // namespace pv::game
