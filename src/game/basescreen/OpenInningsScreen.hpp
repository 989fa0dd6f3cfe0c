#pragma once
// An open innings: one wicket, no ball limit and no target, the power meter
// and fielder always on, and the countdown at once on showing (no target
// card). The need board shows the runs, the overs faced and, in its third
// slot, a mode's own number (the test match's career best, the live fixture's
// innings to beat). The test match and the live match play it.
#include "game/basescreen/BaseGameScreen.hpp"

namespace pv::game {

class OpenInningsScreen : public BaseGameScreen {
protected:
    OpenInningsScreen();

    void build() override;
    // `_isExpertLevel`, the base's showing, then the mode's `showInnings` and the countdown.
    void onShow() override;
    // What the mode shows of its own before the countdown: team pictures, texts,
    // the analytics page; `_runsTxt` is the board's third slot.
    virtual void showInnings() = 0;
    void gameCalculation() override;
    void updateScore() override;
};

}  // namespace pv::game
