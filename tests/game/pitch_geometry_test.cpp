/*
 * Checks the pitch's coordinate helpers and the moving fielder against numbers worked out by hand.
 * Layout values count from the stage's bottom while y grows downwards, so the zone and stumps
 * cases run on two heights: a box must shift with the stage and keep its size. Zones and stumps
 * are compared as upright boxes in stage coordinates, after a transform has been applied to their
 * local rectangle. The fielder is driven by place and then advance, with his transform read
 * between the steps.
 */
#include <gtest/gtest.h>

#include "../support/CaseNames.hpp"

#include "game/pitch/Fielder.hpp"
#include "game/pitch/PitchGeometry.hpp"
#include "pitch_support.hpp"

namespace pv::game::pitch {
namespace {

// The zones' axis-aligned boxes, with y given from the stage's bottom (H − y).
struct ZoneCase {
    int index;
    const char* name;
    int runs;
    double left, right, topFromBottom, bottomFromBottom;
};

class PitchRunZoneBoxes : public ::testing::TestWithParam<std::tuple<ZoneCase, double>> {};

TEST_P(PitchRunZoneBoxes, MatchTheTableOnEveryStageHeight) {
    const auto [c, h] = GetParam();
    // The index picks the row, so the order of kRunZones is pinned down along with its contents.
    const RunZone& z = kRunZones[size_t(c.index)];
    EXPECT_EQ(z.name, c.name);
    EXPECT_EQ(z.runs, c.runs);
    Rect box = runZoneTransform(z, h).boundsInParent(runZoneRect(z));
    EXPECT_NEAR(box.left(), c.left, 0.05);
    EXPECT_NEAR(box.right(), c.right, 0.05);
    // The table is rounded to tenths, hence the tolerance of 0.05. On a 480 stage the top of "six"
    // is 480 − 798.8 = −318.8, far above the visible stage.
    EXPECT_NEAR(box.top(), h - c.topFromBottom, 0.05);
    EXPECT_NEAR(box.bottom(), h - c.bottomFromBottom, 0.05);
}

// Seven zones on two heights give fourteen cases. The −2 of "loss" puts its lower edge 2 below the
// stage's bottom.
INSTANTIATE_TEST_SUITE_P(Table, PitchRunZoneBoxes,
                         ::testing::Combine(::testing::Values(ZoneCase{0, "six", 6, 566.8, 790.0, 798.8, 396.1},
                                                              ZoneCase{1, "four", 4, 743.9, 807.0, 401.1, 313.7},
                                                              ZoneCase{2, "three", 3, 770, 820, 314, 244},
                                                              ZoneCase{3, "two", 2, 769, 819, 243, 168},
                                                              ZoneCase{4, "one", 1, 765, 815, 160, 0},
                                                              ZoneCase{5, "win", 1, 668.9, 805.0, 792.8, 291.7},
                                                              ZoneCase{6, "loss", 0, 739.7, 809.8, 290.8, -2}),
                                            ::testing::Values(480.0, 600.0)),
                         [](const auto& p) {
                             // The height belongs in the name: each zone runs twice and gtest
                             // refuses duplicate names.
                             return std::string(std::get<0>(p.param).name) + "OnStage" +
                                    pv::test::number(std::get<1>(p.param));
                         });

TEST(PitchGeometry, StumpsBoxOfTheMatchAndOfTheTraining) {
    for (double h : {480.0, 540.0}) {
        Rect match = stumpsBoxTransform({53, -95}, h).boundsInParent(stumpsBoxRect());
        // The offset leads to the box's lower left corner: on 480 the bottom edge is 480 − 95 =
        // 385 and the top is 50 higher, at 335.
        EXPECT_EQ(match, (Rect{53, h - 145, 6, 50}));
        Rect training = stumpsBoxTransform({48, -90}, h).boundsInParent(stumpsBoxRect());
        EXPECT_EQ(training, (Rect{48, h - 140, 6, 50}));
    }
}

TEST(PitchGeometry, BatsmanEntersAt110FromTheBottomLess245) {
    EXPECT_EQ(batsmanEntry(480), (Vec2{110, 235}));
    EXPECT_EQ(batsmanEntry(600), (Vec2{110, 355}));
}

TEST(PitchGeometry, BoxesMeetOnlyWithPositiveArea) {
    Rect a{0, 0, 10, 10};
    // These two share a corner of 0.5 × 0.5, which is enough to count.
    EXPECT_TRUE(boxesMeet(a, {9.5, 9.5, 5, 5}));
    EXPECT_FALSE(boxesMeet(a, {10, 0, 5, 5}));  // touching edges
    EXPECT_FALSE(boxesMeet(a, {0, 10, 5, 5}));
    EXPECT_FALSE(boxesMeet(a, {10, 10, 5, 5}));  // touching corners
    EXPECT_FALSE(boxesMeet(a, {5, 5, 0, 0}));    // an empty box, even inside
    // One zero side is enough to rule a box out, and it may be either argument.
    EXPECT_FALSE(boxesMeet({5, 5, 0, 3}, a));
}

TEST(PitchFielder, CentreLiesFromTheBottomRightByItsScaledSize) {
    Fielder f(480, {100, 140});
    f.place(0.8, -200, false, 0.8);
    // w = 80, h = 112: centre at x = 800 − 80 − 60, y = 480 − 112 − 200.
    EXPECT_DOUBLE_EQ(f.transform().x, 660);
    EXPECT_DOUBLE_EQ(f.transform().y, 168);
    EXPECT_TRUE(f.visible());
    // The box is spread around the centre by half the scaled size: 660 − 40 = 620 and 168 − 56 =
    // 112.
    Rect box = f.box();
    EXPECT_NEAR(box.x, 620, 1e-9);
    EXPECT_NEAR(box.y, 112, 1e-9);
    EXPECT_NEAR(box.width, 80, 1e-9);
    EXPECT_NEAR(box.height, 112, 1e-9);
}

TEST(PitchFielder, GlidesOverOneSecondAndPulsesEndlessly) {
    Fielder f(480, {100, 140});
    f.place(0.5, -300, false, 0.6);
    const Vec2 start{f.transform().x, f.transform().y};
    // The pulse takes one second from 0.5 up to 0.6 and one second back, so 0.5 s and 1.5 s both
    // read 0.55.
    f.advance(0.5);
    EXPECT_NEAR(f.transform().scaleX, 0.55, 1e-12);
    f.advance(0.5);
    EXPECT_NEAR(f.transform().scaleX, 0.6, 1e-12);
    f.advance(0.5);
    EXPECT_NEAR(f.transform().scaleX, 0.55, 1e-12);
    f.advance(2.5);  // 4 s in: back at 0.5 and still going
    EXPECT_NEAR(f.transform().scaleX, 0.5, 1e-12);
    EXPECT_EQ(f.transform().x, start.x);  // the pivot is the centre: pulsing moves nothing

    // With the third argument true he travels from where he stands instead of jumping. Equal scale
    // and pulse scale (0.8) keep his size still once he arrives.
    f.place(0.8, -150, true, 0.8);
    const Vec2 target = f.pointFor(0.8, -150);
    f.advance(0.5);
    EXPECT_NEAR(f.transform().x, (start.x + target.x) / 2, 1e-9);
    EXPECT_NEAR(f.transform().y, (start.y + target.y) / 2, 1e-9);
    // 1.1 s in total, past the end of the glide: he must rest on the target and not overshoot.
    f.advance(0.6);
    EXPECT_DOUBLE_EQ(f.transform().x, target.x);
    EXPECT_DOUBLE_EQ(f.transform().y, target.y);
    EXPECT_DOUBLE_EQ(f.transform().scaleX, 0.8);
}

}  // namespace
}  // namespace pv::game::pitch
