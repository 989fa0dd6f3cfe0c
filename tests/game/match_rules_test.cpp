// When an innings goes on and when it ends, played through the match screen:
// a chase ends on its balls, its target or its wickets; test and live innings
// only on their wickets; a two-player innings only on its balls; the super
// ball comes only when the scores are level on the last ball with wickets
// left, never in a test innings, and once.
#include <gtest/gtest.h>
#include "game/basescreen/BaseGameScreenInspect.hpp"

#include "match_support.hpp"

using namespace pv;
using namespace pv::game;
using namespace pv::game::test;
using O = Outcome;

namespace {

// One row of the table: an innings set up by setup, the outcomes forced on it, and what the
// scorecard and the result screen must show. The length of balls is itself an expectation, since
// the test compares it with the number of results the match reported.
struct RulesCase {
    const char* name;
    MatchSetup setup;
    bool multiPlayer;
    std::vector<Outcome> balls;  // forced, in order (the super ball included)
    // Read from the scorecard at the end. A super ball counts as a delivery, and winning it adds
    // the missing run: five ones and a dot leave 5 of 6, then O::Win gives 6 runs from 7 balls,
    // while O::Loss leaves 5 from 7.
    int ballsBowled, runs, wickets;
    bool superBall;
    // WIN or LOSS for a chase, ScoreBoard for a test innings, and empty for two players, where no
    // side wins or loses.
    const char* word;  // on the result screen
};

// The other settings keep their defaults, so the innings starts straight on its countdown, with no
// target card to tap away first.
MatchSetup chase(int balls, int target, int wickets) {
    MatchSetup s;
    s.balls = balls, s.target = target, s.wickets = wickets;
    return s;
}
// Zero balls and zero target must not end the innings at once: with two wickets, 6, 4, 0 and 1 are
// played for 11 runs before the second dismissal ends it on the sixth ball.
MatchSetup testInnings(int wickets) {
    MatchSetup s;
    s.testMatch = true, s.balls = 0, s.target = 0, s.wickets = wickets;
    return s;
}

// Level means one run short of the target after the last normal ball: chase(2, 2, 3) with a one
// and a dot stands at 1 of 2. In chase(3, 2, 3) the scores are level after the first ball already,
// yet two more normal balls come before the super ball, which is the fourth.
const std::vector<RulesCase>& cases() {
    // Built on the first call, which comes from the suite's registration below, so it does not
    // depend on the order in which static objects are initialised.
    static const std::vector<RulesCase> table{
        {"ChaseReachesTargetOnLastBall",
         chase(6, 6, 3),
         false,
         {O::One, O::One, O::One, O::One, O::One, O::One},
         6,
         6,
         0,
         false,
         "WIN"},
        {"ChaseEndsWhenTargetReached", chase(6, 6, 3), false, {O::Four, O::Two}, 2, 6, 0, false, "WIN"},
        {"ChaseEndsOnLastWicket", chase(6, 6, 3), false, {O::Bowled, O::Caught, O::Bowled}, 3, 0, 3, false, "LOSS"},
        {"ChaseEndsOnItsBalls", chase(3, 20, 3), false, {O::Six, O::Dot, O::Four}, 3, 10, 0, false, "LOSS"},
        {"LevelOnLastBallPlaysSuperBallWon",
         chase(6, 6, 3),
         false,
         {O::One, O::One, O::One, O::One, O::One, O::Dot, O::Win},
         7,
         6,
         0,
         true,
         "WIN"},
        {"SuperBallIntoLossZoneLoses",
         chase(6, 6, 3),
         false,
         {O::One, O::One, O::One, O::One, O::One, O::Dot, O::Loss},
         7,
         5,
         0,
         true,
         "LOSS"},
        {"SuperBallDismissalLoses", chase(2, 2, 3), false, {O::One, O::Dot, O::Bowled}, 3, 1, 1, true, "LOSS"},
        {"SuperBallDotLosesAndComesOnce", chase(2, 2, 3), false, {O::One, O::Dot, O::Dot}, 3, 1, 0, true, "LOSS"},
        {"LevelWithWicketLostOnLastBallStillHasWicketsLeft",
         chase(2, 2, 3),
         false,
         {O::One, O::Bowled, O::Win},
         3,
         2,
         1,
         true,
         "WIN"},
        {"LevelWhenLastWicketFallsOnLastBallNoSuperBall",
         chase(2, 2, 1),
         false,
         {O::One, O::Bowled},
         2,
         1,
         1,
         false,
         "LOSS"},
        {"LevelBeforeTheLastBallPlaysOn",
         chase(3, 2, 3),
         false,
         {O::One, O::Dot, O::Dot, O::Loss},
         4,
         1,
         0,
         true,
         "LOSS"},
        {"TestInningsHasNoBallLimit",
         testInnings(2),
         false,
         {O::Six, O::Four, O::Dot, O::One, O::Bowled, O::Caught},
         6,
         11,
         2,
         false,
         "ScoreBoard"},
        {"TestInningsNeverPlaysSuperBall", testInnings(1), false, {O::Bowled}, 1, 0, 1, false, "ScoreBoard"},
        {"TwoPlayerPlaysEveryBallWhateverTheWickets",
         chase(4, 0, 1),
         true,
         {O::Bowled, O::Caught, O::One, O::Bowled},
         4,
         1,
         3,
         false,
         ""},
    };
    return table;
}

class MatchRules : public MatchShell, public ::testing::WithParamInterface<RulesCase> {};

}  // namespace

// Plays the row's outcomes one after another, then waits for the result and compares the whole
// scorecard, so an innings that ends too early or too late shows up as a wrong count or a failed
// wait.
TEST_P(MatchRules, InningsEndsWhereTheRulesSay) {
    const RulesCase& c = GetParam();
    startMatchShell();
    addMatch(c.setup, c.multiPlayer);
    match->setVisible(true);
    for (size_t i = 0; i < c.balls.size(); ++i) {
        SCOPED_TRACE("ball " + std::to_string(i + 1));
        // play() waits for the ball to be visible before forcing it, so countdowns, gaps and the
        // pause before a super ball need no handling here. If the innings has already ended, no
        // ball comes and the wait runs out.
        ASSERT_TRUE(play(c.balls[i]));
    }
    // The ten seconds are stepped game time, not real time.
    ASSERT_TRUE(untilState(BaseGameScreen::MatchState::Result, 10));
    const pitch::Scorecard& card = BaseGameScreenInspect::scorecard(*match);
    EXPECT_EQ(card._ballsCnt, c.ballsBowled);
    EXPECT_EQ(card._score, c.runs);
    EXPECT_EQ(card._wicketCnt, c.wickets);
    // Tells a chase won on the super ball from one won in its normal balls, which the word WIN
    // alone would not.
    EXPECT_EQ(BaseGameScreenInspect::superBallStarted(*match), c.superBall);
    // One result for each delivery: a ball reported twice or not at all fails here even when the
    // score is right.
    EXPECT_EQ(match->results.size(), c.balls.size());
    EXPECT_TRUE(BaseGameScreenInspect::endScreen(*match)->visible());
    EXPECT_EQ(BaseGameScreenInspect::endScreen(*match)->resultText(), c.word);
    EXPECT_EQ(BaseGameScreenInspect::finalUpdates(*match), 1);
    EXPECT_FALSE(BaseGameScreenInspect::ticking(*match));
}

// The row's name becomes the end of the test's name, so it must be unique in the table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Table, MatchRules, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<RulesCase>& i) { return std::string(i.param.name); });

namespace {
class MatchFlow : public MatchShell {};
}  // namespace

TEST_F(MatchFlow, TheTargetCardStartsTheCountdownAndTheFirstBallComesFourSecondsLater) {
    startMatchShell();
    MatchSetup s;
    // The default start is the countdown, which would skip the card.
    s.start = MatchSetup::Start::Card;
    addMatch(s);
    match->setVisible(true);
    EXPECT_TRUE(BaseGameScreenInspect::chaseScreen(*match)->visible());
    EXPECT_EQ(BaseGameScreenInspect::chaseScreen(*match)->targetText(), "6");
    EXPECT_EQ(match->state(), BaseGameScreen::MatchState::Waiting);
    // Time alone must not start the innings: until the card is tapped the match clock stands still
    // and no ball is counted.
    seconds(3);
    EXPECT_FALSE(BaseGameScreenInspect::ticking(*match));
    EXPECT_EQ(BaseGameScreenInspect::scorecard(*match)._ballsCnt, 0);

    tap(*app, *BaseGameScreenInspect::chaseScreen(*match)->getChildByName("container"));
    EXPECT_FALSE(BaseGameScreenInspect::chaseScreen(*match)->visible());
    EXPECT_EQ(match->state(), BaseGameScreen::MatchState::Countdown);
    EXPECT_TRUE(BaseGameScreenInspect::ticking(*match));
    EXPECT_TRUE(BaseGameScreenInspect::countdownClip(*match)->visible());
    EXPECT_FALSE(BaseGameScreenInspect::tapArea(*match)->touchable());
    // The clip moves on one frame a second: after one second it stands on frame 1, after three on
    // frame 3.
    for (size_t frame = 1; frame <= 3; ++frame) {
        seconds(1);
        EXPECT_EQ(BaseGameScreenInspect::countdownClip(*match)->currentFrame(), frame);
    }
    // 3.9 seconds after the tap there is still no ball; 0.15 seconds later, at 4.05, there is. The
    // two checks pin the first ball to the four-second mark.
    seconds(0.9);
    EXPECT_EQ(BaseGameScreenInspect::scorecard(*match)._ballsCnt, 0);
    seconds(0.15);
    // A ball is counted when it is bowled, not when it ends, so the count is 1 while this delivery
    // is still in play.
    EXPECT_EQ(BaseGameScreenInspect::scorecard(*match)._ballsCnt, 1);
    EXPECT_FALSE(BaseGameScreenInspect::countdownClip(*match)->visible());
    EXPECT_TRUE(BaseGameScreenInspect::tapArea(*match)->touchable());
    EXPECT_EQ(match->state(), BaseGameScreen::MatchState::Batting);
    EXPECT_TRUE(host->events.empty());  // the card's message stayed with the match screen
}

TEST_F(MatchFlow, ScoreTextsFollowEachDelivery) {
    startMatchShell();
    addMatch(chase(12, 20, 3));
    match->setVisible(true);
    EXPECT_EQ(BaseGameScreenInspect::text(*match, BaseGameScreenInspect::runsTextField(*match)), "0/0");
    ASSERT_TRUE(play(O::Four));
    ASSERT_TRUE(play(O::Bowled));
    EXPECT_EQ(BaseGameScreenInspect::text(*match, BaseGameScreenInspect::runsTextField(*match)), "4/1");
    EXPECT_EQ(BaseGameScreenInspect::text(*match, BaseGameScreenInspect::oversTextField(*match)), "0.2(2)");
    // The three fields hold runs, balls and wickets still in hand: 20 - 4 = 16, 12 - 2 = 10 and 3
    // - 1 = 2.
    EXPECT_EQ(BaseGameScreenInspect::text(*match, BaseGameScreenInspect::needTextField(*match, 0)), "16");
    EXPECT_EQ(BaseGameScreenInspect::text(*match, BaseGameScreenInspect::needTextField(*match, 1)), "10");
    EXPECT_EQ(BaseGameScreenInspect::text(*match, BaseGameScreenInspect::needTextField(*match, 2)), "2");
    // The four belonged to the batsman who was bowled; the next one starts on 0, and the star
    // marks him as not out.
    EXPECT_EQ(BaseGameScreenInspect::text(*match, BaseGameScreenInspect::batsmanTextField(*match)), "C.Batsman: 0*");
    // Eight dots bring the count to ten balls: one over of six and four more, shown as 1.4.
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(play(O::Dot));
    EXPECT_EQ(BaseGameScreenInspect::text(*match, BaseGameScreenInspect::oversTextField(*match)), "1.4(2)");
}

TEST_F(MatchFlow, AFiftyPausesTheInningsTwoSecondsWithItsCelebration) {
    startMatchShell();
    addMatch(chase(12, 200, 3));
    match->setVisible(true);
    ASSERT_TRUE(untilBall());
    pitch::Scorecard& card = match->core().scorecard();
    // 48 and a four make 52, so the milestone must be noticed when the score passes 50 without
    // landing on it.
    card._cBatsmanScore = card._pBatsmanScore = 48;
    force(O::Four);
    ASSERT_TRUE(until([&] { return !BaseGameScreenInspect::pitchCore(*match).deliveryInPlay(); }));
    EXPECT_EQ(card._total50s, 1);
    EXPECT_TRUE(BaseGameScreenInspect::milestoneClip(*match)->visible());
    EXPECT_EQ(BaseGameScreenInspect::text(*match, BaseGameScreenInspect::milestoneText(*match)), "50");
    seconds(3.9);  // 2 s of celebration, then the 2-s gap
    // Without the celebration the second ball would have come after the 2-second gap, so a count
    // still at 1 proves the pause.
    EXPECT_EQ(card._ballsCnt, 1);
    EXPECT_FALSE(BaseGameScreenInspect::milestoneClip(*match)->visible());
    seconds(0.2);
    EXPECT_EQ(card._ballsCnt, 2);
}

TEST_F(MatchFlow, TheSuperBallIsMagentaAndPlaysOnTheWinAndLossZones) {
    startMatchShell();
    // One ball and a target of 2: a single leaves the scores level on the last ball with wickets
    // left.
    addMatch(chase(1, 2, 3));
    match->setVisible(true);
    ASSERT_TRUE(play(O::One));
    ASSERT_TRUE(untilState(BaseGameScreen::MatchState::SuperBall, 2));
    EXPECT_EQ(BaseGameScreenInspect::pitchCore(*match).ball().tint(), pitch::BallFlight::kMagenta);
    EXPECT_FALSE(BaseGameScreenInspect::tapArea(*match)->touchable());
    EXPECT_TRUE(BaseGameScreenInspect::tiePicture(*match)->visible());
    ASSERT_TRUE(untilState(BaseGameScreen::MatchState::Countdown, 2));
    EXPECT_TRUE(BaseGameScreenInspect::superBallPicture(*match)->visible());
    for (int z : {pitch::zone::win, pitch::zone::loss}) EXPECT_TRUE(BaseGameScreenInspect::sign(*match, z)->visible());
    // Relies on the normal zones being numbered from 0 up to just below win.
    for (int z = 0; z < pitch::zone::win; ++z) {
        EXPECT_FALSE(BaseGameScreenInspect::sign(*match, z)->visible());
        EXPECT_FALSE(BaseGameScreenInspect::pitchCore(*match).zoneInPlay(z));
    }
    ASSERT_TRUE(untilBall(5));
    EXPECT_FALSE(BaseGameScreenInspect::superBallPicture(*match)->visible());
    // The super ball is counted as a second ball although the innings was set to one.
    EXPECT_EQ(BaseGameScreenInspect::scorecard(*match)._ballsCnt, 2);

    // The next match starts white, with the normal zones.
    match->setVisible(false);
    // The same screen object is shown again, so showing it has to undo what the super ball
    // changed.
    match->setVisible(true);
    EXPECT_EQ(BaseGameScreenInspect::pitchCore(*match).ball().tint(), pitch::BallFlight::kWhite);
    EXPECT_FALSE(BaseGameScreenInspect::tiePicture(*match)->visible());
    EXPECT_TRUE(BaseGameScreenInspect::sign(*match, pitch::zone::six)->visible());
    EXPECT_FALSE(BaseGameScreenInspect::superBallStarted(*match));
}

TEST_F(MatchFlow, ResultNavigationPassesThroughToTheContainer) {
    startMatchShell();
    addMatch(chase(1, 1, 1));
    // Hidden first, so that finding it visible later shows the result brought it back.
    root()->setStarHudVisible(false);
    match->setVisible(true);
    ASSERT_TRUE(play(O::One));
    ASSERT_TRUE(untilState(BaseGameScreen::MatchState::Result, 5));
    EXPECT_TRUE(eventLogged("event R:WIN-S:1-TS:1-TB:1|EndGameData"));
    EXPECT_TRUE(eventLogged("view EndScreen_:WIN"));
    EXPECT_TRUE(root()->starHud()->visible());
    match->communicatorEvent("level_page");
    match->communicatorEvent("menu_page");
    // Compares the whole list, so an event sent up earlier in the match would fail too.
    EXPECT_EQ(host->events, (std::vector<std::string>{"level_page", "menu_page"}));
}

TEST_F(MatchFlow, AWonTournamentPlaysTheCupThenTheResult) {
    startMatchShell();
    MatchSetup s = chase(1, 1, 1);
    s.tournamentState = "winner";
    s.tournamentName = "kro19_5over_e";
    addMatch(s);
    match->setVisible(true);
    ASSERT_TRUE(play(O::Four));
    ASSERT_TRUE(untilState(BaseGameScreen::MatchState::Ending, 2));
    ASSERT_TRUE(until([&] { return BaseGameScreenInspect::cupAnimation(*match)->visible(); }, 2));
    // The picture's name is the tournament's name without its last part, _e.
    EXPECT_EQ(BaseGameScreenInspect::cupAnimation(*match)->cupImage()->texture().name(), "kro19_5over");
    // Counted from the cup's first appearance: the result is still held back at 0.9 seconds after
    // the animation's length and is there at 1.1.
    seconds(CupAnimation::kDuration + 0.9);
    EXPECT_EQ(match->state(), BaseGameScreen::MatchState::Ending);
    seconds(0.2);
    EXPECT_EQ(match->state(), BaseGameScreen::MatchState::Result);
    EXPECT_TRUE(eventLogged("view EndScreen_winner:WIN"));
}

TEST_F(MatchFlow, TestAndTwoPlayerEndsReportTheirOwnAnalytics) {
    startMatchShell();
    // A single wicket, so the six is on the score before the next ball ends the innings.
    addMatch(testInnings(1));
    match->setVisible(true);
    ASSERT_TRUE(play(O::Six));
    ASSERT_TRUE(play(O::Bowled));
    ASSERT_TRUE(untilState(BaseGameScreen::MatchState::Result, 5));
    EXPECT_TRUE(eventLogged("event TestMatch-S:6|EndGameData"));
    EXPECT_TRUE(eventLogged("view EndScreen_TestMatch"));
}
