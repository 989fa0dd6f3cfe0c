#pragma once
// The live container: the live match screen only; its "level_page" returns to
// the menu, and every showing starts a new innings for the side chosen on the
// live list.
#include <memory>

#include "game/basescreen/BaseMainScreen.hpp"
#include "game/livematch/GameScreen.hpp"

namespace pv::game::livematch {

class LiveMainScreen : public BaseMatchMainScreen {
public:
    LiveMainScreen() : BaseMatchMainScreen("Live") {}

protected:
    void setScreen() override { _gameScreen = addPage(std::make_unique<GameScreen>()); }
};

}  // namespace pv::game::livematch
