#pragma once
// The two-player container: the two-player match screen only; "level_page"
// and "menu_page" from it both return to the menu.
#include "game/basescreen/BaseMainScreen.hpp"
#include "game/multiplayer/GameScreen.hpp"

namespace pv::game::multiplayer {

class MPMainScreen : public BaseMatchMainScreen {
public:
    MPMainScreen() : BaseMatchMainScreen("MP") {}
    GameScreen* matchScreen() const { return match_; }

protected:
    void setScreen() override { _gameScreen = match_ = addPage(std::make_unique<GameScreen>()); }

private:
    GameScreen* match_ = nullptr;
};

}  // namespace pv::game::multiplayer
