/*
 * Pins down how BallFlight starts, moves, bounces, spins and hides, using a 480-high stage whose
 * ground line lies at 400. A delivery begins with init, which loads a table row and clears the
 * outcome flags; each movement call then plays one tick. The hit flag picks between two flight
 * rules: an incoming ball takes gravity first and lands on whole units, while a hit ball moves
 * first and keeps its fractions. Two parameterised suites check the rows and the full flights they
 * produce, and the remaining tests cover bounds, drawing data and the trail.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "../support/CaseNames.hpp"

#include "game/pitch/BallFlight.hpp"
#include "game/pitch/DeliveryType.hpp"
#include "pitch_support.hpp"

namespace pv::game::pitch {
namespace {

using testing::kH;

// xSpeed is the speed stored in the row and inFlightX the speed after init has added 4, so type 0
// goes from -18 to -14. Listing both catches a change to either the table or the added amount.
struct RowCase {
    int type;
    double xSpeed, inFlightX, ySpeed, gravity, bounce, entryY;
};

class PitchDeliveryRows : public ::testing::TestWithParam<RowCase> {};

TEST_P(PitchDeliveryRows, InitAppliesTheRowAndAddsFour) {
    const RowCase c = GetParam();
    BallFlight b(kH, {60, 60});
    b.setVisible(true);
    b.init(c.type);
    EXPECT_EQ(b.x(), 810);
    EXPECT_EQ(b.y(), c.entryY);
    EXPECT_EQ(b.xSpeed, c.inFlightX);
    EXPECT_EQ(b.xSpeed, c.xSpeed + 4);
    EXPECT_EQ(b.ySpeed, c.ySpeed);
    EXPECT_EQ(b.gravity, c.gravity);
    EXPECT_EQ(b.bounce, c.bounce);

    // First tick: gravity, then whole-unit moves.
    b.movement();
    // Truncation drops the fraction after gravity has been added. Type 2 enters at y 280 with
    // speed 2 and gravity 0.6, so it lands on 282, not 282.6, while x goes from 810 to 789.
    EXPECT_EQ(b.x(), std::trunc(810 + c.inFlightX));
    EXPECT_EQ(b.y(), std::trunc(c.entryY + c.ySpeed + c.gravity));
}

// Type 1 is the one row that enters at kH - 210, ten units higher than the rest. The case name is
// built from the type, so the types must stay unique or the suite will not register.
INSTANTIATE_TEST_SUITE_P(
    AllTwelve, PitchDeliveryRows,
    ::testing::Values(RowCase{0, -18, -14, -6, 0.5, -0.5, kH - 200}, RowCase{1, -28, -24, 4, 0.5, -0.8, kH - 210},
                      RowCase{2, -25, -21, 2, 0.6, -0.6, kH - 200}, RowCase{3, -28, -24, 2, 0.4, -0.7, kH - 200},
                      RowCase{4, -30, -26, 3, 0.5, -0.8, kH - 200}, RowCase{5, -25, -21, 3, 0.6, -0.6, kH - 200},
                      RowCase{6, -27, -23, 4, 0.5, -0.6, kH - 200}, RowCase{7, -19, -15, 6, 0.3, -0.6, kH - 200},
                      RowCase{8, -16, -12, -6, 0.5, -0.6, kH - 200}, RowCase{9, -24, -20, -5, 0.5, -0.6, kH - 200},
                      RowCase{10, -20, -16, -5, 0.5, -0.6, kH - 200}, RowCase{11, -18, -14, -4, 0.5, -0.5, kH - 200}),
    [](const auto& p) { return "type" + std::to_string(p.param.type); });

TEST(PitchDeliveryNames, StaticNamesMatchTheirRows) {
    EXPECT_EQ(BallFlight::YORKER, 1);
    EXPECT_EQ(BallFlight::FULLTASS, 2);
    EXPECT_EQ(BallFlight::GOODLENGTH, 3);
    EXPECT_EQ(BallFlight::FULLPITCH, 4);
    EXPECT_EQ(BallFlight::SHORTPITCH, 5);
    EXPECT_EQ(BallFlight::BOUNCER, 6);
    EXPECT_EQ(BallFlight::lastBall, 7);
}

// Where each delivery first comes down onto the ground line and which ticks it
// spends in the bat's reach (x strictly between 100 and 250), on a 480 stage.
struct FlightCase {
    int type;
    int bounceTick;
    double bounceX;
    // Ticks count from 1, and both bounds are inclusive. The test reports -1 for a ball that is
    // not seen in reach.
    int firstInReach, lastInReach;
};

class PitchDeliveryFlight : public ::testing::TestWithParam<FlightCase> {};

TEST_P(PitchDeliveryFlight, BouncesAndPassesTheBatWhereExpected) {
    const FlightCase c = GetParam();
    BallFlight b(kH, {60, 60});
    b.setVisible(true);
    b.init(c.type);
    int bounceTick = -1, first = -1, last = -1;
    double bounceX = 0;
    // The slowest row moves 12 units a tick, so covering the 910 units from 810 to -100 takes
    // about 76 ticks. The cap of 200 just stops a ball that fails to leave from looping forever.
    for (int tick = 1; tick <= 200 && b.x() > -100; ++tick) {
        double before = b.ySpeed;
        b.movement();
        EXPECT_LE(b.y(), b.groundY) << "incoming flight never goes below the ground line";
        // A bounce is a speed that was downward once gravity was added and is upward after the
        // tick. Testing before + gravity keeps a ball that starts out rising from counting as
        // bounced, and the bounceTick guard keeps the first landing.
        if (bounceTick < 0 && before + b.gravity > 0 && b.ySpeed < 0) bounceTick = tick, bounceX = b.x();
        if (b.x() > 100 && b.x() < 250) {
            if (first < 0) first = tick;
            last = tick;
        }
    }
    EXPECT_EQ(bounceTick, c.bounceTick);
    EXPECT_EQ(bounceX, c.bounceX);
    EXPECT_EQ(first, c.firstInReach);
    EXPECT_EQ(last, c.lastInReach);
}

// Incoming x speed stays constant, so the numbers can be checked by hand: type 0 bounces at 810 -
// 38 × 14 = 278. At tick 40 it stands exactly on 250, which the strict bound excludes, so its
// reach starts at tick 41 with x 236 and ends at tick 50 with x 110.
INSTANTIATE_TEST_SUITE_P(AllTwelve, PitchDeliveryFlight,
                         ::testing::Values(FlightCase{0, 38, 278, 41, 50}, FlightCase{1, 17, 402, 24, 29},
                                           FlightCase{2, 18, 432, 27, 33}, FlightCase{3, 21, 306, 24, 29},
                                           FlightCase{4, 17, 368, 22, 27}, FlightCase{5, 16, 474, 27, 33},
                                           FlightCase{6, 16, 442, 25, 30}, FlightCase{7, 16, 570, 38, 47},
                                           FlightCase{8, 38, 354, 47, 59}, FlightCase{9, 35, 110, 29, 35},
                                           FlightCase{10, 35, 250, 36, 44}, FlightCase{11, 32, 362, 41, 50}),
                         [](const auto& p) { return "type" + std::to_string(p.param.type); });

TEST(PitchBall, TypeZeroFirstTickOnA480Stage) {
    BallFlight b(kH, {60, 60});
    b.init(0);
    EXPECT_EQ(b.x(), 810);
    EXPECT_EQ(b.y(), 280);
    // Gravity turns the speed from -6 to -5.5 before the move, giving y 274.5, which is cut to
    // 274. The speed itself keeps its fraction.
    b.movement();
    EXPECT_EQ(b.x(), 796);
    EXPECT_EQ(b.y(), 274);
    EXPECT_DOUBLE_EQ(b.ySpeed, -5.5);
}

TEST(PitchBall, GroundLineIsStageHeightLess80Truncated) {
    EXPECT_EQ(BallFlight(480, {}).groundY, 400);
    EXPECT_EQ(BallFlight(600, {}).groundY, 520);
    // The 80 is taken off before truncating: 533.7 - 80 = 453.7 becomes 453.
    EXPECT_EQ(BallFlight(533.7, {}).groundY, 453);
}

TEST(PitchBall, TypeWithoutARowKeepsTheLastFlightAndStillAddsFour) {
    BallFlight b(kH, {60, 60});
    b.init(3);
    b.movement();
    b.movement();
    // The flags are raised by hand so that the loop can show init clearing them even when the type
    // has no row.
    b.hit = b.run = b.wicket = true;
    const double x = b.x(), y = b.y(), ys = b.ySpeed, xs = b.xSpeed;
    for (int type : {-1, 12, 99}) {
        b.init(type);
        EXPECT_FALSE(b.hit || b.run || b.wicket);
        EXPECT_EQ(b.x(), x);
        EXPECT_EQ(b.y(), y);
        EXPECT_EQ(b.ySpeed, ys);
    }
    // Each of the three calls adds 4 to whatever speed is already there, because no row replaces
    // it. Type 3 left -24, so the ball ends at -12.
    EXPECT_EQ(b.xSpeed, xs + 12);
}

// The limit applies to the size of the speed in either direction, and exactly 10 still passes. The
// slowest row gives -12 in flight, so the table's own deliveries stay clear of the error.
TEST(PitchBall, HorizontalSpeedBelowTenRaisesBallPauseError) {
    for (double ok : {-10.0, 10.0, -24.0, 40.0}) {
        BallFlight b(kH, {60, 60});
        b.xSpeed = ok;
        EXPECT_NO_THROW(b.movement()) << ok;
    }
    for (double bad : {-9.99, 9.99, 0.0}) {
        BallFlight b(kH, {60, 60});
        b.xSpeed = bad;
        try {
            b.movement();
            // Reached when movement returns normally, which would otherwise let the test pass
            // unnoticed. An exception of another type is not caught here and fails the test as
            // well.
            ADD_FAILURE() << bad;
        } catch (const BallPauseError& e) { EXPECT_STREQ(e.what(), "Ball Pause Error"); }
    }
}

TEST(PitchBall, HidingParksTheBallEveryTime) {
    BallFlight b(kH, {60, 60});
    EXPECT_FALSE(b.visible());
    EXPECT_EQ(b.x(), 810);
    EXPECT_EQ(b.y(), kH - 210);
    b.setVisible(true);
    b.setPosition(100, 100);
    b.startParticle();
    b.setVisible(false);
    EXPECT_EQ(b.x(), 810);
    EXPECT_EQ(b.y(), kH - 210);
    EXPECT_FALSE(b.trailEmitting());
    b.setPosition(5, 5);
    b.setVisible(false);  // already hidden: parked again
    EXPECT_EQ(b.x(), 810);
    EXPECT_EQ(b.y(), kH - 210);
    b.setVisible(true);  // showing moves nothing
    EXPECT_EQ(b.x(), 810);
}

TEST(PitchBall, HitFlightMovesFirstThenDragsAndBouncesInPlace) {
    BallFlight b(kH, {60, 60});
    b.init(0);
    b.hit = true;
    // Two units above the ground line at 400, so a fall of 3.25 crosses it within this single
    // step. Adding gravity first, as the incoming flight does, would give 401.75 instead of
    // 401.25.
    b.setPosition(700, 398);
    b.xSpeed = 30.5;
    b.ySpeed = 3.25;
    b.movement();
    EXPECT_DOUBLE_EQ(b.x(), 730.5);  // no truncation
    EXPECT_DOUBLE_EQ(b.y(), 401.25);
    // Gravity, drag on both, then the bounce because y passed the line; the
    // ball stays below the line.
    EXPECT_DOUBLE_EQ(b.xSpeed, 30.5 * 0.998);
    EXPECT_DOUBLE_EQ(b.ySpeed, (3.25 + 0.5) * 0.998 * -0.5);
    EXPECT_GT(b.y(), b.groundY);
}

TEST(PitchBall, SpinsBySpeedInDegrees) {
    BallFlight b(kH, {60, 60});
    b.init(0);
    b.movement();
    EXPECT_DOUBLE_EQ(b.rotation(), -14);  // incoming: anticlockwise
    b.hit = true;
    b.xSpeed = 40;
    b.movement();
    // The turn uses the speed left after drag, 40 × 0.998 = 39.92, so the order of drag and spin
    // matters. Angles come back in signed form, as the 350 set below reads as -10.
    EXPECT_DOUBLE_EQ(b.rotation(), -14 + 40 * 0.998);
    b.setRotation(350);
    EXPECT_DOUBLE_EQ(b.rotation(), -10);
}

TEST(PitchBall, BoxIsTheRotatedPictureCentredOnTheBall) {
    BallFlight b(kH, {60, 40});
    b.setPosition(200, 300);
    Rect r = b.box();
    // The 60 × 40 picture is drawn at 0.35 of its size, giving 21 × 14, and half of each side is
    // taken off the centre to reach the corner.
    EXPECT_DOUBLE_EQ(r.x, 200 - 10.5);
    EXPECT_DOUBLE_EQ(r.y, 300 - 7);
    EXPECT_DOUBLE_EQ(r.width, 21);
    EXPECT_DOUBLE_EQ(r.height, 14);
    b.setRotation(90);
    r = b.box();
    EXPECT_NEAR(r.width, 14, 1e-9);
    EXPECT_NEAR(r.height, 21, 1e-9);
    EXPECT_NEAR(r.x + r.width / 2, 200, 1e-9);
    // The screen's nodes get the same two transforms: the same box follows.
    Rect again = b.transform().boundsInParent(b.pictureTransform().boundsInParent(b.pictureRect()));
    EXPECT_EQ(again, r);
}

TEST(PitchBall, TintIsWhiteOrMagenta) {
    BallFlight b(kH, {});
    EXPECT_EQ(b.tint(), 0xFFFFFFu);
    b.updateColor();
    EXPECT_EQ(b.tint(), 0xFF00FFu);
    b.updateColor(true);
    EXPECT_EQ(b.tint(), 0xFFFFFFu);
}

TEST(PitchBall, TrailFollowsTheBall) {
    BallFlight b(kH, {});
    b.init(0);
    b.setVisible(true);
    b.setPosition(150, 300);
    b.startParticle();
    EXPECT_TRUE(b.trailEmitting());
    EXPECT_EQ(b.trailStart(), (Vec2{150, 300}));
    // The target lies 20 to the right of the ball and 5 above it. Loading the next delivery stops
    // the emission, so a trail does not carry over to a new ball.
    EXPECT_EQ(b.trailTarget(), (Vec2{170, 295}));
    b.init(1);
    EXPECT_FALSE(b.trailEmitting());
}

}  // namespace
}  // namespace pv::game::pitch
