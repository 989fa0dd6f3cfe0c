/*
 * Checks how a random fraction becomes a whole number between two ends, both included.
 * roundedScore is the pure arithmetic and is tested on exact cases; ranScore feeds it from a
 * random source and is tested by counting a large sample. The seeds are fixed, so the statistical
 * checks give the same result on each run.
 */
#include <map>

#include <gtest/gtest.h>

#include "../support/CaseNames.hpp"

#include "game/pitch/RanScore.hpp"

namespace pv::game::pitch {
namespace {

struct RoundCase {
    double random;
    int min, max, expected;
};

class PitchRoundedScore : public ::testing::TestWithParam<RoundCase> {};

TEST_P(PitchRoundedScore, RoundsToNearestWithHalvesUp) {
    const RoundCase c = GetParam();
    // The value is min + random × (max − min), rounded: −380 + 0.5 × 130 = −315. Halves go towards
    // plus infinity, unlike std::round, which would turn −0.5 into −1.
    EXPECT_EQ(roundedScore(c.random, c.min, c.max), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, PitchRoundedScore,
                         ::testing::Values(RoundCase{0.0, 3, 9, 3}, RoundCase{0.999999, 3, 9, 9},
                                           RoundCase{0.5, 0, 1, 1},   // 0.5 goes up
                                           RoundCase{0.5, -1, 0, 0},  // −0.5 goes up too
                                           RoundCase{0.49, 0, 1, 0}, RoundCase{0.0, -390, -150, -390},
                                           RoundCase{0.5, -380, -250, -315}, RoundCase{0.99, -180, -150, -150},
                                           RoundCase{0.25, 10, 10, 10}),
                         [](const auto& p) {
                             return "r" + pv::test::number(p.param.random) + "in" + pv::test::number(p.param.min) +
                                    "to" + pv::test::number(p.param.max);
                         });

// Counts of each value over a fixed sample of a seeded source.
std::map<int, int> histogram(int min, int max, int draws, uint64_t seed) {
    Random r(seed);
    std::map<int, int> h;
    for (int i = 0; i < draws; ++i) ++h[ranScore(r, min, max)];
    return h;
}

TEST(PitchRanScore, EndsAreHalfAsLikelyAsInnerValues) {
    const int draws = 400000;
    auto h = histogram(0, 4, draws, 42);
    // Asserted before the reads below, because operator[] on a map adds missing keys.
    ASSERT_EQ(h.size(), 5u);
    EXPECT_EQ(h.begin()->first, 0);
    EXPECT_EQ(h.rbegin()->first, 4);
    // An inner value collects a stretch of width 1 out of 4, a quarter of the draws; an end
    // collects only half a stretch, an eighth.
    double inner = (h[1] + h[2] + h[3]) / 3.0;
    EXPECT_NEAR(h[0] / inner, 0.5, 0.02);
    EXPECT_NEAR(h[4] / inner, 0.5, 0.02);
    EXPECT_NEAR(inner / draws, 0.25, 0.005);
}

TEST(PitchRanScore, FielderRangeStaysInsideItsEnds) {
    auto h = histogram(-390, -150, 240000, 9);
    EXPECT_EQ(h.begin()->first, -390);
    EXPECT_EQ(h.rbegin()->first, -150);
    EXPECT_EQ(h.size(), 241u);
    double inner = 0;
    for (int v = -389; v <= -151; ++v) inner += h[v];
    inner /= 239;
    // About 1000 draws fall on an inner value and 500 on an end. Taking both ends together evens
    // out some of the noise.
    EXPECT_NEAR((h[-390] + h[-150]) / (2 * inner), 0.5, 0.05);
}

TEST(PitchRanScore, OneDrawPerCall) {
    Random a(5), b(5);
    ranScore(a, 0, 100);
    b.next();
    EXPECT_EQ(a.next(), b.next());
}

}  // namespace
}  // namespace pv::game::pitch
