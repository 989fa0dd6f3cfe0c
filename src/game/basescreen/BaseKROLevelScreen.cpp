/*
 * Lays out the league's table, playoff cards and final as three views over two dark boxes, then
 * fills them from the league record. The base screen drives it: buildViews runs once, drawAll
 * fills every view when a run is new, drawStage refreshes what the current stage needs, and
 * showPage reveals one page after the base has hidden them all. Four pages share three views,
 * because pages 2 and 3 differ only in which box is lit behind the cards.
 */
#include "game/basescreen/BaseKROLevelScreen.hpp"

#include "game/custom/Art.hpp"
#include "game/custom/Texts.hpp"
#include "game/data/StaticKeyEngine.hpp"

namespace pv::game {

namespace {
constexpr uint32_t kWhite = 0xFFFFFF, kGold = 0xFFD23F;
constexpr const char* kTableHeader = " M   W   L    R.R   Pts";
// The playoff view in quarters of 400 x 182: a title and its card in each.
constexpr double kQuarterW = 400, kQuarterH = 180, kCardX = 50, kCardY = 50;
// The rule picture fits its quarter above the next-match panel.
constexpr double kRuleScale = 0.9;
}  // namespace

// The same record goes to the base and into league_, which gives this class the playoff fields.
// Both hold references, so the record must outlive the screen.
BaseKROLevelScreen::BaseKROLevelScreen(LeagueRecord& record, std::string finalTitle)
    : BaseLevelScreen(
          record,
          LevelLook{4, {"League stage", "Preliminary", "Preliminary", "Final"}, std::move(finalTitle), 30, 1.2, 9}),
      league_(record) {}

Node* BaseKROLevelScreen::card(const std::string& cardName) const {
    // The cast gives the list one element type, as the final card is held as a CustomSprite
    // pointer. Cards not built yet are null and skipped.
    for (Node* n : {_qualify1Spr, _qualify2Spr, _eliminatorSpr, static_cast<Node*>(_finalSpr)})
        if (n && n->name == cardName) return n;
    return nullptr;
}

void BaseKROLevelScreen::buildViews(double top) {
    // The order of these two calls matters, because addBox names the first box leftDark and the
    // next rightDark. The right one is only 180 high, so it stays off the rule picture below it.
    _leftDark = addBox(0, top, 400, 360);
    _rightDark = addBox(400, top, 400, 180);

    // The points table on the left half, its rule on the right.
    _level1Container = addView();
    _level1Container->name = "level1Container";
    // Has to come before the rows: it measures where the column centres lie, and levelSpr places
    // its numbers by them.
    columnHeader(*_level1Container, 18, top + 4, kTableHeader);
    for (int place = 1; place <= 8; ++place) levelSpr(*_level1Container, place, 18, top + 33 + 42 * (place - 1));
    auto* rule =
        addText(*_level1Container, "* TOP 4 TEAMS ELIGIBLE FOR PRELIMINARY ROUND\n\nAll teams should play 14 matches",
                430, top + 40, 340, 150, 19, kWhite, true);
    rule->name = "level1Rule";
    if (auto* t = dynamic_cast<TextField*>(rule)) t->setHAlign(HAlign::Left);

    _level2Container = addView();
    _level2Container->name = "level2Container";
    // Builds a title and its card in one quarter and returns the card. For the Eliminator, qx 0
    // and qy top + 180 put the card at x 50, y top + 230.
    auto quarter = [&](const char* title, const char* titleName, const char* cardName, double qx, double qy) {
        auto* t = titleText(*_level2Container, title, qx, qy + 8, kQuarterW, 34, 26, kGold);
        t->name = titleName;
        return matchVsSpr(*_level2Container, cardName, qx + kCardX, qy + kCardY);
    };
    _qualify1Spr = quarter("Qualifier 1", "qualify1Txt", "q1Team_mc", 0, top);
    _qualify2Spr = quarter("Qualifier 2", "qualify2Txt", "q2Team_mc", kQuarterW, top);
    _eliminatorSpr = quarter("Eliminator", "eliminatorTxt", "eTeam_mc", 0, top + kQuarterH);
    if (auto tex = artTexture("level/rule")) {
        auto* rulePic = _level2Container->make<CustomImage>(*tex);
        rulePic->name = "ruleImg";
        rulePic->setTouchable(false);
        rulePic->setScale(kRuleScale);
        // Centres the picture in the right half: a width of 320 would give x = 400 + 80 / 2 = 440.
        rulePic->setPosition(kQuarterW + (kQuarterW - rulePic->width()) / 2, top + kQuarterH + 2);
    }

    _level3Container = addView();
    _level3Container->name = "level3Container";
    buildFinal(*_level3Container, 50, top + 110, 600, top + 180);
}

void BaseKROLevelScreen::drawAll() {
    state1();
    state2();
    state4();
}

void BaseKROLevelScreen::drawStage() {
    switch (league_.currentState) {
        case 1:
            state1();
            break;
        case 2:
            state1();
            state2();
            break;
        case 3:
            state1();
            state2();
            state4();
            break;
        // Stage 4 and any unexpected value land here. The table is not redrawn and keeps the rows
        // it last showed.
        default:
            state2();
            state4();
            break;
    }
}

void BaseKROLevelScreen::state2() {
    // Team ids the mode does not know are shown by setMatchData as "TBD" with the placeholder
    // logo, so this can run before the pairs are settled.
    setMatchData(_qualify1Spr, league_.q1TeamA, league_.q1TeamB);
    setMatchData(_qualify2Spr, league_.q2TeamA, league_.q2TeamB);
    setMatchData(_eliminatorSpr, league_.eTeamA, league_.eTeamB);
}

void BaseKROLevelScreen::state4() { setMatchData(_finalSpr, league_.finalTeamA, league_.finalTeamB); }

// Only switches things on, so it relies on pageChange having hidden every view and box first. Page
// 2 sets the left box behind Qualifier 1 and the Eliminator, page 3 the right box behind Qualifier
// 2.
void BaseKROLevelScreen::showPage(int page) {
    switch (page) {
        case 1:
            _level1Container->setVisible(true);
            _leftDark->setVisible(true);
            break;
        case 2:
            _level2Container->setVisible(true);
            _leftDark->setVisible(true);
            break;
        case 3:
            _level2Container->setVisible(true);
            _rightDark->setVisible(true);
            break;
        default:
            _level3Container->setVisible(true);
            _leftDark->setVisible(true);
            break;
    }
}

}  // namespace pv::game
