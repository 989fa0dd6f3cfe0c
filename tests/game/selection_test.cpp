// From the menu into a mode, as the player taps it on a headless game: the
// selection pages, what their Play stores, and the test innings that follows.
#include "menu_support.hpp"

#include <nlohmann/json.hpp>

#include "game/basescreen/BaseChaseScreen.hpp"
#include "game/basescreen/BaseGameScreenInspect.hpp"
#include "game/basescreen/BaseEndScreen.hpp"
#include "game/basescreen/BaseMainScreen.hpp"
#include "game/basescreen/BaseSelectScreen.hpp"
#include "game/testscreen/GameScreen.hpp"

using namespace pv;
using namespace pv::game;
using namespace pv::game::test;

namespace {

class Selection : public MenuRun {
protected:
    // A fresh data folder with the training skipped, the menu up.
    void startSkipped() {
        start([] { UserData::key.SKIP_TRAIN = 1; });
        dismissPromotion();
    }
    // The menu's sub-tab, then Play.
    void play(const std::string& subTab) {
        tap(subTab);
        tap("playBtn");
    }
    // A hidden box is reported, yet its page is still returned: gtest's ASSERT macros work only in
    // functions that return void.
    BaseSelectScreen* page(BaseMainScreen* box) {
        EXPECT_TRUE(box->visible());
        return box->selectScreen();
    }
    // k counts from 0 while team ids count from 1, so tapTile(p, 4) ends in a stored currentTeamId
    // of 5. An index past the last tile makes at() throw.
    void tapTile(BaseSelectScreen* p, size_t k) { tap(p->tiles().at(k)); }
    // A missing key gives a JSON null and unreadable text a discarded value. Neither equals an
    // expected object, so a direct comparison fails instead of throwing; calling value() on either
    // does throw.
    nlohmann::json storedJson(const std::string& key) {
        auto text = stored(key);
        return text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    }
    // The cast gives null when the box holds another kind of game screen, so callers assert on the
    // pointer before they use it.
    testscreen::GameScreen* testInnings() {
        return dynamic_cast<testscreen::GameScreen*>(root()->testMatch()->gameScreen());
    }
    bool viewed(const std::string& name) {
        return std::find(analytics.begin(), analytics.end(), "view " + name) != analytics.end();
    }
};

TEST_F(Selection, TestMatchPlayStartsTheInningsAtOnceAndBackThenPlayResumesIt) {
    startSkipped();
    play("testMatchBtn");
    BaseSelectScreen* p = page(root()->testMatch());
    ASSERT_TRUE(p->visible());
    // Fourteen tiles in two rows of seven, and nothing but the teams to choose.
    ASSERT_EQ(p->tiles().size(), 14u);
    for (size_t k = 0; k < 14; ++k) {
        // k / 7 is a whole-number division done before the conversion to double, and that is what
        // makes it a row number. Tile 9 sits in column 2, row 1, at (220, 120).
        EXPECT_DOUBLE_EQ(p->tiles()[k]->x(), double(k % 7) * 110) << k;
        EXPECT_DOUBLE_EQ(p->tiles()[k]->y(), double(k / 7) * 120) << k;
        EXPECT_DOUBLE_EQ(p->tiles()[k]->scaleX(), 0.9);
    }
    for (Node* n : std::initializer_list<Node*>{p->overText(), p->overButton("over2"), p->overButton("over5"),
                                                p->overButton("over10"), p->skillText(), p->skillToggle()})
        EXPECT_FALSE(n->visible());
    EXPECT_FALSE(p->hint()->visible());
    EXPECT_FALSE(p->playButton()->visible());

    tapTile(p, 4);
    ASSERT_TRUE(p->playButton()->visible());
    // Emptied here so that the viewed() checks below can be met only by views reported from this
    // tap on.
    analytics.clear();
    tap(p->playButton());
    // Only the team is stored, before the innings starts.
    EXPECT_EQ(storedJson("testMatchData"), nlohmann::json::parse(R"({"currentTeamId":5,"totalScores":0})"));
    testscreen::GameScreen* g = testInnings();
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(g->visible());
    EXPECT_FALSE(p->visible());
    EXPECT_EQ(g->state(), BaseGameScreen::MatchState::Countdown);  // no target card
    EXPECT_FALSE(BaseGameScreenInspect::chaseScreen(*g)->visible());
    EXPECT_TRUE(viewed("Test_GamePage"));
    EXPECT_TRUE(viewed("GameBegin_TestMatch"));

    // Back asks, "Yes" returns to the menu; Play again resumes the mode with the team.
    frames(30);
    app->pressKey(keys::Back);
    ASSERT_TRUE(dialogs()->isOpen());
    EXPECT_EQ(dialogs()->currentTitle(), "Confirm?");
    dialogs()->press(0);
    frames(1);
    ASSERT_TRUE(menu()->visible());
    EXPECT_FALSE(g->visible());
    tap("playBtn");
    // g is the pointer taken before leaving for the menu, so this also demands that the same
    // screen object is shown again, not a new one.
    EXPECT_TRUE(g->visible());
    EXPECT_FALSE(p->visible());
    EXPECT_EQ(g->state(), BaseGameScreen::MatchState::Countdown);
    EXPECT_EQ(testscreen::TestMatchData::key.currentTeamId, 5);
}

TEST_F(Selection, TestInningsInWhiteWithOneWicketAndTheResultsNextPlaysOnWithTheSameTeam) {
    startSkipped();
    // The minus sign carries the not-out mark and the size is the score, so -42 has to appear as
    // "42*". It is set before the innings opens, since the text is read right after that.
    UserData::key.HIGH_SCORE = -42;  // a not-out best
    play("testMatchBtn");
    BaseSelectScreen* p = page(root()->testMatch());
    tapTile(p, 2);
    tap(p->playButton());
    testscreen::GameScreen* g = testInnings();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(BaseGameScreenInspect::text(*g, g->bestScoreText()), "42*");
    EXPECT_EQ(BaseGameScreenInspect::text(*g, BaseGameScreenInspect::needTextField(*g, 0)), "0");    // runs
    EXPECT_EQ(BaseGameScreenInspect::text(*g, BaseGameScreenInspect::needTextField(*g, 1)), "0.0");  // overs faced
    EXPECT_FALSE(BaseGameScreenInspect::needTextField(*g, 2)->visible());  // no wickets to count down
    const auto& batsman = BaseGameScreenInspect::pitchCore(*g).batsman();
    for (auto tint : {batsman.bodyTint(), batsman.helmetTint(), batsman.collarTint()}) {
        // The tints are optionals. An empty one must stop the test here, because dereferencing it
        // on the next line would be undefined behaviour.
        ASSERT_TRUE(tint.has_value());
        EXPECT_EQ(*tint, 0xFFFFFFu);
    }

    // The batsman never swings: the first ball bowls him and the innings ends.
    for (int i = 0; i < 60 * 20 && g->state() != BaseGameScreen::MatchState::Result; ++i) frames(1);
    // The loop above gives up after 1200 frames, 20 seconds at 60 a second, so an innings that
    // does not end fails here instead of hanging the run.
    ASSERT_EQ(g->state(), BaseGameScreen::MatchState::Result);
    EXPECT_EQ(BaseGameScreenInspect::scorecard(*g)._ballsCnt, 1);
    // The text counts overs and balls and is not a decimal fraction: one ball faced is no full
    // over and one ball, "0.1".
    EXPECT_EQ(BaseGameScreenInspect::text(*g, BaseGameScreenInspect::needTextField(*g, 1)), "0.1");
    EXPECT_EQ(storedJson("testMatchData"), nlohmann::json::parse(R"({"currentTeamId":3,"totalScores":0})"));
    frames(30);
    tap(BaseGameScreenInspect::endScreen(*g)->button("nextBtn"));
    EXPECT_TRUE(g->visible());
    EXPECT_EQ(g->state(), BaseGameScreen::MatchState::Countdown);
    EXPECT_EQ(BaseGameScreenInspect::scorecard(*g)._ballsCnt, 0);
    EXPECT_FALSE(root()->testMatch()->selectScreen()->visible());
}

TEST_F(Selection, LeaguePageStoresTeamOversAndSkillAndAsksForTheFixtures) {
    startSkipped();
    play("kro19Btn");
    BaseSelectScreen* p = page(root()->kro19());
    ASSERT_TRUE(p->visible());
    ASSERT_EQ(p->tiles().size(), 8u);
    for (size_t k = 0; k < 8; ++k) {
        // The same scheme as the test match page with four columns: tile 5 is in column 1, row 1,
        // at (180, 120).
        EXPECT_DOUBLE_EQ(p->tiles()[k]->x(), double(k % 4) * 180) << k;
        EXPECT_DOUBLE_EQ(p->tiles()[k]->y(), double(k / 4) * 120) << k;
    }
    EXPECT_FALSE(p->playButton()->visible());
    EXPECT_FALSE(p->highlight()->visible());

    tapTile(p, 5);
    // Two lengths are tapped in a row to show that the choice is exclusive. The chosen button is
    // the disabled one, so picking ten overs has to enable the five-over button again.
    tap(p->overButton("over5"));
    tap(p->overButton("over10"));
    tap(p->skillToggle());
    EXPECT_TRUE(p->overButton("over2")->enabled());
    EXPECT_TRUE(p->overButton("over5")->enabled());
    EXPECT_FALSE(p->overButton("over10")->enabled());
    EXPECT_TRUE(p->highlight()->visible());
    analytics.clear();
    tap(p->playButton());

    // The default of -1 turns a missing field into a failed comparison. Tile 5 is team 6, and the
    // toggled skill is stored as level 2.
    auto j = storedJson("kro19Data");
    EXPECT_EQ(j.value("currentTeamId", -1), 6);
    EXPECT_EQ(j.value("selectedOver", -1), 10);
    EXPECT_EQ(j.value("selectedLevel", -1), 2);
    EXPECT_EQ(j.value("currentState", -1), 1);
    // The fixtures page is next.
    EXPECT_FALSE(p->visible());
    EXPECT_TRUE(root()->kro19()->levelScreen()->visible());
    // viewed() compares the whole log line, so the page name has to be written exactly as it is
    // reported, prefix included.
    EXPECT_TRUE(viewed("kro17_LevelPage"));
}

// distance is the step from one tile's x to the next one's, not the gap between them: seven
// columns at 110 put the last tile of a row at 660. subTab has to end in a three-letter suffix,
// which the name generator below cuts off.
struct GridCase {
    const char* subTab;
    size_t tiles;
    unsigned columns, distance;
    const char* logoFolder;
};

// Deriving from Selection brings in its helpers, while its own TEST_F cases are not run again for
// each parameter.
class SelectionGrid : public Selection, public ::testing::WithParamInterface<GridCase> {};

TEST_P(SelectionGrid, TilesOfTheModesTeamsWithTheirLogosAndNames) {
    const GridCase& c = GetParam();
    startSkipped();
    play(c.subTab);
    BaseMainScreen* box = nullptr;
    // The mode's box is recognised by being visible after play(), which spares GridCase an
    // accessor. Were two visible, the later one in this list would be taken.
    for (BaseMainScreen* b : {root()->kro19(), root()->kro18(), root()->qv19(), root()->testMatch()})
        if (b->visible()) box = b;
    ASSERT_NE(box, nullptr);
    BaseSelectScreen* p = box->selectScreen();
    ASSERT_EQ(p->tiles().size(), c.tiles);
    // The seven-column page is the one with tiles scaled to 0.9, as the test match case above
    // checks.
    const double scale = c.columns == 7 ? 0.9 : 1;
    for (size_t k = 0; k < c.tiles; ++k) {
        CustomSprite* t = p->tiles()[k];
        // Names count from 1, and chosenTile() returns this same text: tapping index 3 gives "4".
        EXPECT_EQ(t->name, std::to_string(k + 1));
        EXPECT_DOUBLE_EQ(t->x(), double(k % c.columns) * c.distance);
        auto* logo = dynamic_cast<Image*>(t->getChildByName("logo"));
        ASSERT_NE(logo, nullptr);
        ASSERT_TRUE(bool(logo->texture())) << k;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test: 0 on a match, npos otherwise.
        EXPECT_EQ(logo->texture().name().rfind(std::string(c.logoFolder) + "/team_logo_", 0), 0u);
        // Nothing of the page falls off the canvas.
        const Rect b = t->boundsIn(box);
        // The bounds are measured in the box, so the offset of the page counts too, which the x()
        // compared above leaves out.
        EXPECT_GE(b.x, 0);
        EXPECT_LE(b.x + b.width, 800);
        EXPECT_LE(b.y + b.height * scale, StaticKeyEngine::key.LUMO_HEIGHT);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, SelectionGrid,
                         ::testing::Values(GridCase{"kro19Btn", 8, 4, 180, "kro_teams"},
                                           GridCase{"kro18Btn", 8, 4, 180, "kro_teams"},
                                           GridCase{"qv19Btn", 10, 5, 150, "national_teams"},
                                           GridCase{"testMatchBtn", 14, 7, 110, "national_teams"}),
                         [](const ::testing::TestParamInfo<GridCase>& i) {
                             // Drops the last three characters, "Btn", to get the test's name:
                             // "testMatchBtn" becomes "testMatch".
                             return std::string(i.param.subTab).substr(0, std::string(i.param.subTab).size() - 3);
                         });

TEST_F(Selection, EveryShowingStartsFromNoTeamTwoOversAndBeginner) {
    startSkipped();
    play("qv19Btn");
    BaseSelectScreen* p = page(root()->qv19());
    // Team, overs and skill are each moved off their starting values first. Otherwise the checks
    // after the second showing would pass even if nothing had been reset.
    tapTile(p, 1);
    tap(p->overButton("over5"));
    tap(p->skillToggle());
    ASSERT_TRUE(p->skillToggle()->isSelected());
    app->pressKey(keys::Back);  // not in a match: straight to the menu
    ASSERT_TRUE(menu()->visible());
    // Play alone is enough here, because the menu still has the sub-tab chosen before; p becoming
    // visible again confirms it.
    tap("playBtn");
    ASSERT_TRUE(p->visible());
    EXPECT_EQ(p->chosenTile(), "");
    EXPECT_FALSE(p->highlight()->visible());
    EXPECT_EQ(p->totalOver(), "over2");
    EXPECT_FALSE(p->overButton("over2")->enabled());
    EXPECT_TRUE(p->overButton("over5")->enabled());
    EXPECT_FALSE(p->skillToggle()->isSelected());
    EXPECT_FALSE(p->playButton()->visible());
    // Tapping the chosen tile again changes nothing; another tile moves the highlight.
    tapTile(p, 3);
    // The position is kept so that the second tap on the same tile can be shown to leave the
    // highlight in place, and the tap on tile 8 to move it.
    const double hx = p->highlight()->x();
    tapTile(p, 3);
    EXPECT_EQ(p->chosenTile(), "4");
    EXPECT_DOUBLE_EQ(p->highlight()->x(), hx);
    tapTile(p, 7);
    EXPECT_EQ(p->chosenTile(), "8");
    EXPECT_NE(p->highlight()->x(), hx);
}

TEST_F(Selection, TheSkillHintEndsAtTheFirstChangeOrAfterThreeSeconds) {
    startSkipped();
    play("kro18Btn");
    BaseSelectScreen* p = page(root()->kro18());
    ASSERT_TRUE(p->hint()->visible());
    EXPECT_TRUE(p->hint()->playing());
    frames(60);
    EXPECT_TRUE(p->hint()->visible());
    tap(p->skillToggle());  // the hint lets the tap through to the toggle
    EXPECT_TRUE(p->skillToggle()->isSelected());
    EXPECT_FALSE(p->hint()->visible());
    EXPECT_FALSE(p->hint()->playing());

    // Untouched: gone 3 s after the showing.
    app->pressKey(keys::Back);
    tap("playBtn");
    ASSERT_TRUE(p->hint()->visible());
    // Checks on both sides of the limit: with three seconds this is 175 frames, still showing, and
    // ten more make 185, past the end at 180. The margin of five frames absorbs the few that the
    // taps themselves may take.
    frames(int(BaseSelectScreen::kHintSeconds * 60) - 5);
    EXPECT_TRUE(p->hint()->visible());
    frames(10);
    EXPECT_FALSE(p->hint()->visible());
    EXPECT_FALSE(p->skillToggle()->isSelected());
}

TEST_F(Selection, BestScoreShowsItsSizeWithAStarWhenNotOut) {
    struct Case {
        double high;
        const char* shown;
    };
    // Zero is not below zero and so gets no star, while -1 does. NaN has to come out as a plain
    // "0" instead of reaching the player as text.
    for (Case c : {Case{0, "0"}, Case{57, "57"}, Case{-42, "42*"}, Case{-1, "1*"}, Case{std::nan(""), "0"}})
        EXPECT_EQ(testscreen::bestScoreLabel(c.high), c.shown) << c.high;
}

}  // namespace
