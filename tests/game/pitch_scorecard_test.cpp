/*
 * Pins down the batting bookkeeping and the rule that decides what follows a delivery.
 * gameCalculation resets a card, scoringBookkeeping adds a ball's runs and returns a milestone or
 * 0, and dismissalBookkeeping closes the batsman's score. The tests raise _wicketCnt themselves
 * before a dismissal, since it decides whether this was the last wicket. afterDelivery is checked
 * separately, on cards whose fields are filled in by hand.
 */
#include <gtest/gtest.h>

#include "../support/CaseNames.hpp"

#include "game/pitch/Scorecard.hpp"

namespace pv::game::pitch {
namespace {

Scorecard fresh(int highScore = 0) {
    Scorecard c;
    c.gameCalculation(highScore);
    return c;
}

TEST(PitchScorecard, GameCalculationBaseValues) {
    Scorecard c;
    // Left-over values from an earlier game, which the reset has to clear. The best score is the
    // exception: it is taken from the argument, sign included.
    c._score = 9;
    c._total50s = 2;
    c._cBatsmanScore = 7;
    c.gameCalculation(-33);
    EXPECT_EQ(c._totalBalls, 6);
    EXPECT_EQ(c._targetScore, 6);
    EXPECT_EQ(c._totalWicket, 3);
    EXPECT_EQ(c._score, 0);
    EXPECT_EQ(c._total50s, 0);
    EXPECT_EQ(c._cBatsmanScore, 0);
    EXPECT_EQ(c._highScore, -33);
    EXPECT_EQ(c.batsmanText, "C.Batsman: 0*");
}

TEST(PitchScorecard, FiftyThenHundredLeavesOnlyTheHundred) {
    Scorecard c = fresh();
    int fifties = 0, hundreds = 0;
    // The ninth six goes from 48 to 54 and reports 50; the seventeenth goes from 96 to 102 and
    // reports 100. The hundred then takes back the fifty counted earlier.
    for (int i = 0; i < 17; ++i) {  // 102 in sixes
        int m = c.scoringBookkeeping(6);
        fifties += m == 50;
        hundreds += m == 100;
    }
    EXPECT_EQ(fifties, 1);
    EXPECT_EQ(hundreds, 1);
    EXPECT_EQ(c._total50s, 0);
    EXPECT_EQ(c._total100s, 1);
    EXPECT_EQ(c.batsmanText, "C.Batsman: 102*");
    c._wicketCnt = 1;
    c.dismissalBookkeeping();
    EXPECT_EQ(c._cBatsmanScore, 0);
    // 13 × 4 = 52. The new batsman's fifty is counted beside the first one's hundred.
    for (int i = 0; i < 13; ++i) c.scoringBookkeeping(4);  // the next batsman to 52
    EXPECT_EQ(c._total50s, 1);
    EXPECT_EQ(c._total100s, 1);
}

TEST(PitchScorecard, MilestoneOnlyWhenCrossed) {
    Scorecard c = fresh();
    c._cBatsmanScore = c._pBatsmanScore = 48;
    // From 48 a single makes 49 and reports nothing, the next makes exactly 50 and reports it:
    // reaching the mark counts as crossing it.
    EXPECT_EQ(c.scoringBookkeeping(1), 0);
    EXPECT_EQ(c.scoringBookkeeping(1), 50);
    EXPECT_EQ(c._centuryValue, 50);
    EXPECT_EQ(c.scoringBookkeeping(4), 0);  // 54: already past
    EXPECT_EQ(c._total50s, 1);
}

// Starting best, runs made and the two bests expected. A minus sign marks a best whose batsman is
// not out.
struct BestCase {
    int start;
    int reached;
    int notOut;  // best while he bats on
    int out;     // best once he is out
};

class PitchBestScore : public ::testing::TestWithParam<BestCase> {};

TEST_P(PitchBestScore, SignedBestFollowsTheBatsman) {
    const BestCase b = GetParam();
    Scorecard c = fresh(b.start);
    // With nothing reached no scoring call is made, so that case tests the dismissal alone.
    if (b.reached) c.scoringBookkeeping(b.reached);
    EXPECT_EQ(c._highScore, b.notOut);
    c._wicketCnt = 1;
    c.dismissalBookkeeping();
    EXPECT_EQ(c._highScore, b.out);
}

// Against −40, a batsman on 40 changes nothing while he is in, but his dismissal turns the best
// into a plain 40. With 41 he takes over at once as −41 and becomes 41 when out. With 39 he never
// does.
INSTANTIATE_TEST_SUITE_P(Cases, PitchBestScore,
                         ::testing::Values(BestCase{-40, 40, -40, 40}, BestCase{-40, 41, -41, 41},
                                           BestCase{-40, 39, -40, -40}, BestCase{40, 40, 40, 40}, BestCase{0, 0, 0, 0},
                                           BestCase{25, 30, -30, 30}),
                         [](const auto& p) {
                             return "from" + pv::test::number(p.param.start) + "to" + pv::test::number(p.param.reached);
                         });

TEST(PitchScorecard, LastWicketKeepsTheScoreWithoutStar) {
    Scorecard c = fresh();
    c._totalWicket = 2;
    c.scoringBookkeeping(17);
    c._cBatsmanBalls = 9;
    // First of two wickets: a new batsman comes in, so score, balls and text start again at 0 with
    // the star of a man still in.
    c._wicketCnt = 1;
    c.dismissalBookkeeping();
    EXPECT_EQ(c.batsmanText, "C.Batsman: 0*");
    EXPECT_EQ(c._cBatsmanBalls, 0);
    c.scoringBookkeeping(23);
    // Second of two: nobody follows, so the 23 stays on display and only the star goes.
    c._wicketCnt = 2;
    c.dismissalBookkeeping();
    EXPECT_EQ(c.batsmanText, "C.Batsman: 23");
    EXPECT_EQ(c._cBatsmanScore, 23);
}

// One position of an innings and the step it must lead to. The three flags come first, then six
// ints in a fixed order, so a swapped pair would still compile.
struct StepCase {
    const char* what;
    bool test, multi, superStarted;
    int totalBalls, ballsCnt, score, target, wickets, totalWicket;
    InningsStep expected;
};

class PitchAfterDelivery : public ::testing::TestWithParam<StepCase> {};

TEST_P(PitchAfterDelivery, DecidesWhatFollows) {
    const StepCase s = GetParam();
    // The card skips gameCalculation on purpose: every number the rule is tested on is set below.
    Scorecard c;
    c._totalBalls = s.totalBalls;
    c._ballsCnt = s.ballsCnt;
    c._score = s.score;
    c._targetScore = s.target;
    c._wicketCnt = s.wickets;
    c._totalWicket = s.totalWicket;
    EXPECT_EQ(afterDelivery(c, s.test, s.multi, s.superStarted), s.expected) << s.what;
}

using IS = InningsStep;
// Level means one short of the target, 5 against 6. On the last ball that earns a super ball, but
// only once and only with a wicket in hand. A test match looks at wickets and not at balls; a
// two-player innings looks at balls and not at wickets.
INSTANTIATE_TEST_SUITE_P(
    Rules, PitchAfterDelivery,
    ::testing::Values(StepCase{"balls and runs left", false, false, false, 6, 3, 3, 6, 0, 3, IS::NextBall},
                      StepCase{"level on the last ball", false, false, false, 6, 6, 5, 6, 1, 3, IS::SuperBall},
                      StepCase{"only one super ball", false, false, true, 6, 6, 5, 6, 1, 3, IS::End},
                      StepCase{"after the super ball", false, false, true, 6, 7, 5, 6, 1, 3, IS::End},
                      StepCase{"target reached on the last ball", false, false, false, 6, 6, 6, 6, 0, 3, IS::End},
                      StepCase{"target reached early", false, false, false, 6, 4, 8, 6, 0, 3, IS::End},
                      StepCase{"short of a tie", false, false, false, 6, 6, 4, 6, 0, 3, IS::End},
                      StepCase{"last wicket level on the last ball", false, false, false, 6, 6, 5, 6, 3, 3, IS::End},
                      StepCase{"last wicket early", false, false, false, 6, 2, 0, 6, 3, 3, IS::End},
                      StepCase{"test: no ball limit", true, false, false, 0, 250, 500, 0, 0, 1, IS::NextBall},
                      StepCase{"test: last wicket, never a super ball", true, false, false, 0, 7, 0, 1, 1, 1, IS::End},
                      StepCase{"two-player: all balls whatever the wickets", false, true, false, 6, 3, 0, 0, 4, 1,
                               IS::NextBall},
                      StepCase{"two-player: done", false, true, false, 6, 6, 0, 1, 0, 1, IS::End}),
    [](const auto& p) { return pv::test::caseName(p.param.what); });

}  // namespace
}  // namespace pv::game::pitch
