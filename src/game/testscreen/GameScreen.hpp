#pragma once
// The test innings: the player's team in white, one wicket, no ball limit and
// no target; the countdown starts at once. The bottom row shows the overs
// faced, the runs and the player's best score from before the innings ("*":
// not out). Each innings adds its runs to the mode's total and stores it.
#include "game/basescreen/OpenInningsScreen.hpp"

namespace pv::game::testscreen {

class GameScreen : public OpenInningsScreen {
public:
    GameScreen();

    CustomImage* teamLogo() const { return _team1Img; }
    CustomTextField* bestScoreText() const { return _runsTxt; }

protected:
    void build() override;
    void showInnings() override;
    void finalUpdate() override;
};

// The best score as the test board shows it: its size, "*" when not out.
std::string bestScoreLabel(double highScore);

}  // namespace pv::game::testscreen
