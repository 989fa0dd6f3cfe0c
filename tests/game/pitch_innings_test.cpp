// Whole innings played headless with a seeded random source: the same seed
// gives the same innings, ball by ball.
#include <gtest/gtest.h>

#include "game/pitch/HeadlessInnings.hpp"
#include "game/pitch/RanScore.hpp"
#include "pitch_support.hpp"

namespace pv::game::pitch {
namespace {

// Every golden innings below is played with this script, so changing one value here calls for new
// expected numbers in all of them.
BattingScript mixedScript() {
    BattingScript s;
    s.swingAtX = {330, 300, 0, 360, 280, 400, 320, 350};
    s.pressAfter = {0.0, 0.3, 0.1, 0.5, -1, 0.0, 0.2};
    s.holdSeconds = {3, 0.8, 1.2, 2.0, 0.5, 1, 3};
    return s;
}

// Balls, target and wickets come in that order, all plain ints that the compiler cannot tell
// apart. The 34 is the tick length in milliseconds.
InningsSetup chase(bool expert, int balls, int target, int wickets) {
    InningsSetup s;
    s.config = PitchConfig::match(testing::kH, 34, expert);
    s.textures = testing::kTextures;
    s.totalBalls = balls;
    s.targetScore = target;
    s.totalWicket = wickets;
    s.script = mixedScript();
    return s;
}

// What one seed must produce. types and results hold one entry per ball, with −1 for a wicket.
// highScore is signed: a negative value is a best made by a batsman who is still in.
struct Golden {
    const char* name;
    uint64_t seed;
    InningsSetup setup;
    std::vector<int> types, results;
    int score, wickets, balls, sixes, fours, fifties, hundreds, highScore, bowled, caught;
    bool superBall;
};

std::vector<Golden> goldens() {
    InningsSetup test = chase(false, 0, 0, 2);
    // As a test match the innings is not ended by its zero balls and zero target; it runs 34
    // balls, until the second wicket falls.
    test.isTestMatch = true;
    // The second case is level after six balls, 3 + 2 + 3 + 1 + 2 = 11 against a target of 12, so
    // a seventh is bowled and its single wins. The batsman in since the wicket has 3 + 1 + 2 + 1 =
    // 7 not out, hence −7. In the third case the second batsman makes 109 and is out, which gives
    // a positive best, one hundred and no fifty.
    return {
        {"expert two-over chase",
         7,
         chase(true, 12, 40, 3),
         {0, 1, 0, 1, 2, 5, 6, 4, 2},
         {4, 6, -1, 3, 1, 3, -1, 6, -1},
         23,
         3,
         9,
         2,
         1,
         0,
         0,
         10,
         1,
         2,
         false},
        {"beginner tie won in the super ball",
         23,
         chase(false, 6, 12, 3),
         {0, 0, 2, 2, 0, 1, 4},
         {3, 2, -1, 3, 1, 2, 1},
         12,
         1,
         7,
         0,
         0,
         0,
         0,
         -7,
         1,
         0,
         true},
        {"beginner test match with a hundred",
         18,
         test,
         {0, 0, 0, 3, 0, 3, 6, 0, 2, 1, 4, 7, 6, 1, 1, 7, 3, 7, 1, 7, 8, 1, 9, 5, 0, 3, 4, 2, 8, 9, 2, 5, 2, 9},
         {4, 4, -1, 3, 4, 6, 6, 3, 4, 3, 0, 4, 1, 3, 4, 4, 6, 6, 0, 3, 2, 3, 3, 6, 1, 4, 0, 4, 6, 4, 6, 4, 6, -1},
         117,
         2,
         34,
         8,
         11,
         0,
         1,
         109,
         2,
         0,
         false},
    };
}

// gtest finds this by argument-dependent lookup, so it has to stay in Golden's namespace. Without
// it a failure would print the struct's raw bytes.
void PrintTo(const Golden& g, std::ostream* os) { *os << g.name; }

class PitchGoldenInnings : public ::testing::TestWithParam<Golden> {};

TEST_P(PitchGoldenInnings, BallByBall) {
    const Golden& g = GetParam();
    Random r(g.seed);
    InningsRecord rec = playInnings(r, g.setup);
    EXPECT_EQ(rec.types, g.types) << g.name;
    EXPECT_EQ(rec.results, g.results) << g.name;
    const Scorecard& c = rec.card;
    EXPECT_EQ(c._score, g.score);
    EXPECT_EQ(c._wicketCnt, g.wickets);
    EXPECT_EQ(c._ballsCnt, g.balls);
    EXPECT_EQ(c._total6s, g.sixes);
    EXPECT_EQ(c._total4s, g.fours);
    EXPECT_EQ(c._total50s, g.fifties);
    EXPECT_EQ(c._total100s, g.hundreds);
    EXPECT_EQ(c._highScore, g.highScore);
    EXPECT_EQ(rec.bowled, g.bowled);
    EXPECT_EQ(rec.caught, g.caught);
    EXPECT_EQ(rec.superBall, g.superBall);

    // The innings adds up: runs are the sum of the results, wickets their −1s.
    int runs = 0, outs = 0;
    // The last operand of ?: may be an assignment, so this reads as v < 0 ? ++outs : (runs += v).
    for (int v : rec.results) v < 0 ? ++outs : runs += v;
    EXPECT_EQ(runs, c._score);
    EXPECT_EQ(outs, c._wicketCnt);
    // Each wicket is either bowled or caught; there is no third way out.
    EXPECT_EQ(rec.bowled + rec.caught, outs);
}

// Named by index, because the golden names hold spaces and gtest allows only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Seeds, PitchGoldenInnings, ::testing::ValuesIn(goldens()),
                         [](const auto& p) { return "g" + std::to_string(p.index); });

TEST(PitchInnings, SameSeedSameInningsOtherSeedOther) {
    InningsSetup s = chase(true, 30, 200, 3);
    Random a(99), b(99), c(100);
    InningsRecord ra = playInnings(a, s), rb = playInnings(b, s), rc = playInnings(c, s);
    EXPECT_EQ(ra.types, rb.types);
    EXPECT_EQ(ra.results, rb.results);
    EXPECT_EQ(ra.ticks, rb.ticks);
    // Equal results alone could hide an extra draw at the end; comparing the next value of both
    // sources would show it.
    EXPECT_EQ(a.next(), b.next());  // the same number of draws
    EXPECT_NE(ra.types, rc.types);
}

TEST(PitchInnings, TwoPlayerPlaysEveryBallWhateverTheWickets) {
    // A limit of one wicket and a target of 0 would end an ordinary innings at once. More than one
    // wicket over twelve balls shows that neither counts here.
    InningsSetup s = chase(true, 12, 0, 1);
    s.config = PitchConfig::multiPlayerMatch(testing::kH, 24);
    s.script.swingAtX = {0};  // never swings: bowled or missed every ball
    Random r(3);
    InningsRecord rec = playInnings(r, s);
    EXPECT_EQ(rec.results.size(), 12u);
    EXPECT_FALSE(rec.superBall);
    EXPECT_GT(rec.card._wicketCnt, 1);
}

TEST(PitchInnings, FrameRateDoesNotChangeTheTickCount) {
    // The tick is fixed: a slower display clock gives the same physics ticks
    // per second of play.
    InningsSetup s = chase(true, 1, 100, 3);
    s.script.swingAtX = {0};
    Random a(1), b(1);
    InningsRecord fast = playInnings(a, s);
    s.frameSeconds = 1.0 / 30;
    InningsRecord slow = playInnings(b, s);
    // 1000 / 34 is about 29.4 ticks a second. Rates are compared instead of raw counts, so the two
    // runs need not last equally long.
    EXPECT_NEAR(double(fast.ticks) / fast.seconds, 1000.0 / 34, 1.0);
    EXPECT_NEAR(double(slow.ticks) / slow.seconds, 1000.0 / 34, 1.0);
}

TEST(PitchRandomOrder, FielderThenTypeThenLuck) {
    // Countdown: the fielder's height; its end: the type; a beginner's hit: the lift.
    Random r(17), expect(17);
    Pitch p(r, PitchConfig::match(testing::kH, 34, true), testing::kTextures);
    p.setCatcherPos();
    int dy = ranScore(expect, -380, -150);
    // The fielder is 140 × 0.8 = 112 high, and his centre lies that far above the bottom, moved by
    // the drawn dy.
    EXPECT_NEAR(p.fielder().transform().y, testing::kH - 112 + dy, 1e-9);
    p.addBallOne();
    p.addBallOne();
    // Skips the draw that chose the first ball's type, since only the second ball is checked.
    expect.next();
    // On the second ball the draw is scaled by 2, so a value of 0.7 gives type 1; the % 11 changes
    // nothing this early.
    EXPECT_EQ(p.takeEvents().back().value, int(expect.next() * 2) % 11);
    p.setCatcherPos(false, true);
    int moved = ranScore(expect, -390, -150);
    // This time he glides to his new place, which takes one second.
    p.advance(1);
    EXPECT_NEAR(p.fielder().transform().y, testing::kH - 112 + moved, 1e-9);
}

TEST(PitchTickLength, MatchTickFromTheRuntimeVersion) {
    // Both spellings of the Android prefix give the shorter tick: about 41.7 ticks a second
    // against 29.4 at 34 ms.
    EXPECT_EQ(PitchConfig::matchTickMs("AND 32,0,0,100"), 24);
    EXPECT_EQ(PitchConfig::matchTickMs("Android 13"), 24);
    EXPECT_EQ(PitchConfig::matchTickMs("IOS 32,0,0,100"), 34);
    EXPECT_EQ(PitchConfig::matchTickMs("LNX 32,0,0,100"), 34);
    EXPECT_EQ(PitchConfig::matchTickMs(""), 34);
}

}  // namespace
}  // namespace pv::game::pitch
