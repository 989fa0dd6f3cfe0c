#pragma once
// The live innings: an open innings (one wicket, no ball limit) for the side
// the player chose on the live list, in that side's shirt colours, with both
// sides' flags at the top left and the innings to beat on the need board. Its
// runs go to the side's supporters' total ("pitchvale.updateLiveScoreFB" for
// a signed-in player, "pitchvale.updateLiveScore" otherwise) through the score
// outbox; a signed-in player who beats the innings to beat earns 5 stars.
#include "game/basescreen/OpenInningsScreen.hpp"

namespace pv::game::livematch {

class GameScreen : public OpenInningsScreen {
public:
    static constexpr uint32_t kBeatBonus = 5;

    GameScreen();

    CustomImage* playerFlag() const { return _team1Img; }
    CustomImage* opponentFlag() const { return _team2Img; }
    CustomTextField* vsText() const { return _teamVsTxt; }
    CustomTextField* toBeatText() const { return _runsTxt; }
    bool sideReportPending() const { return _career.scoreReportPending(); }

protected:
    void build() override;
    void onShow() override;
    void showInnings() override;
    void finalUpdate() override;
};

}  // namespace pv::game::livematch
