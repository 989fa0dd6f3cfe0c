#pragma once
// The fixtures page of the franchise league (both seasons): the table of eight,
// the playoff cards of Qualifier 1, the Eliminator and Qualifier 2 beside the
// rule picture, and the final card with the trophy; four pages.
#include "game/basescreen/BaseLevelScreen.hpp"
#include "game/basescreen/sub/PlayoffRecords.hpp"

namespace pv::game {

class BaseKROLevelScreen : public BaseLevelScreen {
public:
    Node* card(const std::string& cardName) const;

protected:
    BaseKROLevelScreen(LeagueRecord& record, std::string finalTitle);

    void buildViews(double top) override;
    void drawAll() override;
    void drawStage() override;
    void showPage(int page) override;

private:
    void state2();
    void state4();

    LeagueRecord& league_;
    CustomSprite* _level1Container = nullptr;
    CustomSprite* _level2Container = nullptr;
    CustomSprite* _level3Container = nullptr;
    CustomImage* _leftDark = nullptr;
    CustomImage* _rightDark = nullptr;
    Node* _qualify1Spr = nullptr;
    Node* _qualify2Spr = nullptr;
    Node* _eliminatorSpr = nullptr;
};

}  // namespace pv::game
