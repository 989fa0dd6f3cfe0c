#pragma once
// The fixtures page of the national-teams cup: the group table of ten in two
// columns, the two semi-final cards and the final card with the trophy; three
// pages, one dark box across the whole width.
#include "game/basescreen/BaseLevelScreen.hpp"
#include "game/qv19screen/data/QV19Data.hpp"

namespace pv::game::qv19screen {

class LevelScreen : public BaseLevelScreen {
public:
    LevelScreen();
    Node* card(const std::string& cardName) const;

private:
    void buildViews(double top) override;
    void drawAll() override;
    void drawStage() override;
    void showPage(int page) override;
    void state2();
    void state3();

    CupRecord& cup_;
    CustomSprite* _level1Container = nullptr;
    CustomSprite* _level2Container = nullptr;
    CustomSprite* _level3Container = nullptr;
    CustomImage* _leftDark = nullptr;
    Node* _level1Rule = nullptr;
    Node* _qualify1Spr = nullptr;
    Node* _qualify2Spr = nullptr;
};

}  // namespace pv::game::qv19screen
