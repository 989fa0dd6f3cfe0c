#pragma once
// The live container: a match screen only; its "level_page" returns to the menu.
#include "game/basescreen/BaseMainScreen.hpp"
#include "game/basescreen/PendingPage.hpp"

namespace pv::game::livematch {

class LiveMainScreen : public BaseMatchMainScreen {
public:
    LiveMainScreen() : BaseMatchMainScreen("Live") {}

protected:
    void setScreen() override { _gameScreen = addPage(pendingGameScreen("Live Match")); }
};

}  // namespace pv::game::livematch
