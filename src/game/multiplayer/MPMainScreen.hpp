#pragma once
// The two-player container: a match screen only; its "level_page" returns to the menu.
#include "game/basescreen/BaseMainScreen.hpp"

namespace pv::game::multiplayer {

class MPMainScreen : public BaseMainScreen {
public:
    MPMainScreen() : BaseMainScreen("Two-Player Match") {}
    void communicatorEvent(const std::string& eventStr) override {
        BaseMainScreen::communicatorEvent(eventStr == "level_page" ? std::string("menu_page") : eventStr);
    }
};

}  // namespace pv::game::multiplayer
