#pragma once
// The main menu. This build has the menu's frame: the logo and one entry per
// tournament mode; its tabs and panels come with the menu itself.
#include "game/ScreenHost.hpp"
#include "game/basescreen/Screen.hpp"

namespace pv::game {

class MenuScreen : public Screen, public ScreenHost {
public:
    MenuScreen() { name = "MenuScreen"; }

    // The Back key on the menu: asks to leave the game.
    void showExit();

    void communicatorEvent(const std::string& eventStr) override;
    void storeToSO(const std::string& dName, const nlohmann::json& dObj) override;

protected:
    void build() override;
    void onShow() override;
};

}  // namespace pv::game
