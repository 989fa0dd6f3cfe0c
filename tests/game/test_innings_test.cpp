// The test innings on a headless game, in a small container: its board (the
// player's logo alone, overs faced, runs and the best score from before the
// innings), an innings with no ball limit, and what its end stores.
#include <gtest/gtest.h>

#include "game/basescreen/BaseGameScreenInspect.hpp"
#include "game/data/UserData.hpp"
#include "game/testscreen/GameScreen.hpp"
#include "game/testscreen/data/TestMatchData.hpp"
#include "match_support.hpp"

using namespace pv;
using namespace pv::game;
using namespace pv::game::test;
using nlohmann::json;
using testscreen::TestMatchData;

namespace {

class TestInningsScreen : public testscreen::GameScreen {
public:
    pitch::Pitch& core() { return pitch(); }
    const std::string& tournamentName() const { return _tournamentName; }
    const std::string& tournamentMsg() const { return _tournamentMsg; }
    const std::string& resultState() const { return _tournamentState; }
    std::vector<Node*> chaseOnlyParts() const {
        return {_cBatsmanTxt, _teamVsTxt, _oversTxt, _targetTxt, _scoreBg, _matchStatusTxt, _team2Img};
    }
    CustomTextField* stageText() const { return _matchStatusTxt; }
};

class TestInnings : public MatchShell {
protected:
    void SetUp() override {
        TestMatchData::resetForTests();
        startMatchShell();
    }
    void TearDown() override {
        MatchShell::TearDown();
        TestMatchData::resetForTests();
        UserData::resetForTests();
    }
    TestInningsScreen* show(int team) {
        TestMatchData::key.currentTeamId = team;
        screen = host->addChild(std::make_unique<TestInningsScreen>());
        screen->setVisible(true);
        return screen;
    }
    BaseGameScreen& liveScreen() override { return *screen; }
    pitch::Pitch& livePitch() override { return screen->core(); }

    Rect onStage(const Node* n) const { return n->boundsIn(nullptr); }
    json lastStored(const std::string& key) const {
        for (auto it = host->stored.rbegin(); it != host->stored.rend(); ++it)
            if (it->first == key) return json::parse(it->second.get<std::string>());
        return json();
    }

    TestInningsScreen* screen = nullptr;
};

TEST_F(TestInnings, TheBoardShowsThePlayersLogoAloneAndOversRunsAndBestAlongTheBottom) {
    UserData::key.HIGH_SCORE = 57;
    TestInningsScreen* g = show(9);
    for (Node* n : g->chaseOnlyParts()) EXPECT_FALSE(n && n->visible()) << (n ? n->name : "missing");
    EXPECT_EQ(BaseGameScreenInspect::text(*g, g->stageText()), "Test Match");
    EXPECT_FALSE(BaseGameScreenInspect::needTextField(*g, 2)->visible());
    EXPECT_TRUE(g->tournamentName().empty());

    const Rect stage{0, 0, app->stage().stageWidth(), app->stage().stageHeight()};
    // The player's logo in the top left corner.
    const Rect logo = onStage(g->teamLogo());
    EXPECT_TRUE(g->teamLogo()->visible());
    EXPECT_LT(logo.x, stage.width / 4);
    EXPECT_LT(logo.y, stage.height / 6);
    EXPECT_GE(logo.x, 0);
    EXPECT_GE(logo.y, 0);

    // Runs, overs and best in one row at the bottom, apart and on the screen.
    const Rect runs = onStage(BaseGameScreenInspect::needTextField(*g, 0)),
               overs = onStage(BaseGameScreenInspect::needTextField(*g, 1)), best = onStage(g->bestScoreText());
    for (const Rect& r : {runs, overs, best}) {
        EXPECT_GT(r.y, stage.height * 0.75);
        EXPECT_LE(r.y + r.height, stage.height + 0.5);
        EXPECT_GE(r.x, 0);
        EXPECT_LE(r.x + r.width, stage.width);
        EXPECT_NEAR(r.y + r.height / 2, runs.y + runs.height / 2, 2);
    }
    EXPECT_LE(runs.x + runs.width, overs.x);
    EXPECT_LE(overs.x + overs.width, best.x);
    EXPECT_EQ(BaseGameScreenInspect::text(*g, g->bestScoreText()), "57");
    EXPECT_EQ(BaseGameScreenInspect::text(*g, BaseGameScreenInspect::needTextField(*g, 1)), "0.0");
}

TEST_F(TestInnings, BallsGoOnUntilTheWicketAndTheBestStaysTheOneFromBefore) {
    UserData::key.HIGH_SCORE = -20;  // 20 not out
    TestInningsScreen* g = show(3);
    // Thirteen sixes, far past the best score and past any chase's two overs.
    for (int ball = 0; ball < 13; ++ball) ASSERT_TRUE(play(Outcome::Six)) << ball;
    EXPECT_EQ(BaseGameScreenInspect::scorecard(*g)._ballsCnt, 13);
    EXPECT_EQ(BaseGameScreenInspect::text(*g, BaseGameScreenInspect::needTextField(*g, 1)), "2.1");
    EXPECT_EQ(BaseGameScreenInspect::text(*g, BaseGameScreenInspect::needTextField(*g, 0)), "78");
    EXPECT_EQ(BaseGameScreenInspect::text(*g, g->bestScoreText()), "20*");
    EXPECT_NE(g->state(), BaseGameScreen::MatchState::Result);

    ASSERT_TRUE(play(Outcome::Bowled));
    ASSERT_TRUE(untilState(BaseGameScreen::MatchState::Result, 10));
    EXPECT_EQ(BaseGameScreenInspect::finalUpdates(*g), 1);
    EXPECT_TRUE(g->resultState().empty());
    EXPECT_TRUE(g->tournamentMsg().empty());
    EXPECT_FALSE(BaseGameScreenInspect::cupAnimation(*g) && BaseGameScreenInspect::cupAnimation(*g)->visible());
    EXPECT_EQ(lastStored("testMatchData"), json::parse(R"({"currentTeamId":3,"totalScores":78})"));
    EXPECT_EQ(BaseGameScreenInspect::text(*g, g->bestScoreText()), "20*");
}

// The next innings on the same screen (Next plays on): the board the innings
// hid stays hidden, and what the result screen hid comes back.
TEST_F(TestInnings, TheNextInningsKeepsTheBoardOfATestInnings) {
    TestInningsScreen* g = show(4);
    ASSERT_TRUE(play(Outcome::Bowled));
    ASSERT_TRUE(untilState(BaseGameScreen::MatchState::Result, 10));
    EXPECT_FALSE(g->teamLogo()->visible());
    g->setVisible(false);
    g->setVisible(true);
    for (Node* n : g->chaseOnlyParts()) EXPECT_FALSE(n && n->visible()) << (n ? n->name : "missing");
    EXPECT_TRUE(g->teamLogo()->visible());
    EXPECT_TRUE(BaseGameScreenInspect::needTextField(*g, 0)->visible());
}

}  // namespace
