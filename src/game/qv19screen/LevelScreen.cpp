/*
 * Builds the three fixture pages and fills them from the cup record held in `cup_`. `buildViews`
 * creates the nodes that the other methods use through raw pointers, so it must run before a page
 * is shown. `drawAll` fills all three pages, while `drawStage` refills only what the current stage
 * can have changed.
 */
#include "game/qv19screen/LevelScreen.hpp"

#include "game/custom/Texts.hpp"
#include "game/data/StaticKeyEngine.hpp"

namespace pv::game::qv19screen {

namespace {
constexpr uint32_t kWhite = 0xFFFFFF, kGold = 0xFFD23F;
constexpr double kBoxHeight = 270;
constexpr const char* kTableHeader = " M   W   L   R.R  Pts";
}  // namespace

LevelScreen::LevelScreen()
    : BaseLevelScreen(QV19Data::key,
                      LevelLook{3, {"Group stage", "Knock-out stage", "Final"}, "QV Cup 2019-Final", 20, 1.5, 15}),
      cup_(QV19Data::key) {}

// Searches by node name and gives null for an unknown name or a card not yet built. The cast gives
// the braced list a single element type, which the loop needs.
Node* LevelScreen::card(const std::string& cardName) const {
    for (Node* n : {_qualify1Spr, _qualify2Spr, static_cast<Node*>(_finalSpr)})
        if (n && n->name == cardName) return n;
    return nullptr;
}

void LevelScreen::buildViews(double top) {
    _leftDark = addBox(0, top, 800, kBoxHeight);

    // Places 1 to 5 on the left, 6 to 10 on the right.
    _level1Container = addView();
    _level1Container->name = "level1Container";
    for (int column = 0; column < 2; ++column) {
        const double x = 18 + 400 * column;
        columnHeader(*_level1Container, x, top + 4, kTableHeader);
        // Place numbers run on from the first column: column 1 with k = 2 is place 8, at x = 418
        // and y = top + 120.
        for (int k = 0; k < 5; ++k) levelSpr(*_level1Container, 1 + 5 * column + k, x, top + 30 + 45 * k);
    }
    // Inside the left header's frame, clear of its rounded end.
    auto* top5 = titleText(*_level1Container, "Top 5 Teams", 30, top + 4, 130, 26, 18, kGold);
    top5->name = "gATxt";
    top5->setHAlign(HAlign::Left);
    // Added to the screen itself and not to `_level1Container`, because it sits below the box;
    // `showPage` therefore has to switch it separately.
    _level1Rule = addText(*this, "* TOP 4 TEAMS ELIGIBLE FOR SEMI-FINALS\nAll teams should play 9 matches", left_ + 18,
                          top + kBoxHeight + 12, 380, 60, 17, kWhite, true);
    _level1Rule->name = "level1Rule";
    if (auto* t = dynamic_cast<TextField*>(_level1Rule)) t->setHAlign(HAlign::Left);

    _level2Container = addView();
    _level2Container->name = "level2Container";
    auto* title = titleText(*_level2Container, "Semi-Finals", 0, top + 14, 800, 36, 28, kGold);
    title->name = "qualify1Txt";
    _qualify1Spr = matchVsSpr(*_level2Container, "q1Team_mc", 50, top + 90);
    _qualify2Spr = matchVsSpr(*_level2Container, "q2Team_mc", 450, top + 90);

    _level3Container = addView();
    _level3Container->name = "level3Container";
    buildFinal(*_level3Container, 110, top + 76, 600, top + kBoxHeight / 2);
}

void LevelScreen::drawAll() {
    state1();
    state2();
    state3();
}

// At state 2 the table is redrawn along with the semi-finals; from 3 on the table is left as it
// was, and the semi-finals and final are filled.
void LevelScreen::drawStage() {
    if (cup_.currentState == 1) {
        state1();
        return;
    }
    if (cup_.currentState == 2) state1();
    state2();
    if (cup_.currentState >= 3) state3();
}

void LevelScreen::state2() {
    setMatchData(_qualify1Spr, cup_.s1TeamA, cup_.s1TeamB);
    setMatchData(_qualify2Spr, cup_.s2TeamA, cup_.s2TeamB);
}

void LevelScreen::state3() { setMatchData(_finalSpr, cup_.finalTeamA, cup_.finalTeamB); }

void LevelScreen::showPage(int page) {
    // The rule text belongs to page 1 only, so it is hidden first. The other containers are not
    // hidden here.
    _level1Rule->setVisible(false);
    _leftDark->setVisible(true);
    if (page == 1) {
        _level1Container->setVisible(true);
        _level1Rule->setVisible(true);
    } else if (page == 2) {
        _level2Container->setVisible(true);
    } else {
        _level3Container->setVisible(true);
    }
}

}  // namespace pv::game::qv19screen
