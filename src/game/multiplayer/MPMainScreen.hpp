#pragma once
// The two-player container: a match screen only; its "level_page" returns to the menu.
#include "game/basescreen/BaseMainScreen.hpp"
#include "game/basescreen/PendingPage.hpp"

namespace pv::game::multiplayer {

class MPMainScreen : public BaseMatchMainScreen {
public:
    MPMainScreen() : BaseMatchMainScreen("MP") {}

protected:
    void setScreen() override { _gameScreen = addPage(pendingGameScreen("Two-Player Match")); }
};

}  // namespace pv::game::multiplayer
