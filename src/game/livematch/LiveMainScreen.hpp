#pragma once
// The live-match container: a match screen only; its "level_page" returns to the menu.
#include "game/basescreen/BaseMainScreen.hpp"

namespace pv::game::livematch {

class LiveMainScreen : public BaseMainScreen {
public:
    LiveMainScreen() : BaseMainScreen("Live Match") {}
    void communicatorEvent(const std::string& eventStr) override {
        BaseMainScreen::communicatorEvent(eventStr == "level_page" ? std::string("menu_page") : eventStr);
    }
};

}  // namespace pv::game::livematch
