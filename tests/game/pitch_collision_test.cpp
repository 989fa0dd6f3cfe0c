// The order of a tick's tests and what each outcome counts.
#include <gtest/gtest.h>

#include "../support/CaseNames.hpp"

#include "game/pitch/RanScore.hpp"
#include "pitch_support.hpp"

namespace pv::game::pitch {
namespace {

using testing::find;
using testing::has;
using testing::kH;
using testing::PitchFixture;
using T = PitchEventType;

TEST(PitchBowled, BallOnTheStumpsIsOutAtOnce) {
    PitchFixture f;
    // A non-zero score is set so that the reset to 0 shows. The dismissal is booked in the same
    // call, unlike a catch, whose BatsmanOut comes later.
    f.pitch.scorecard()._cBatsmanScore = 12;
    f.ballAt(56, kH - 120);
    f.pitch.checkCollision();
    auto ev = f.pitch.takeEvents();
    EXPECT_EQ(testing::typesOf(ev), (std::vector<T>{T::Bowled, T::BatsmanOut, T::Result}));
    // A result of -1 stands for a wicket; 0 and above are runs.
    EXPECT_EQ(find(ev, T::Result)->value, -1);
    const Scorecard& c = f.pitch.scorecard();
    EXPECT_TRUE(f.pitch.ball().wicket);
    EXPECT_TRUE(f.pitch.stumpsDown());
    EXPECT_EQ(c._wicketCnt, 1);
    EXPECT_EQ(c._lastBallResult, -1);
    EXPECT_EQ(c._cBatsmanScore, 0);
    EXPECT_EQ(c.batsmanText, "C.Batsman: 0*");
    // Once down, the stumps do not bowl again; the ball flies on and ends.
    f.pitch.checkCollision();
    EXPECT_TRUE(f.pitch.takeEvents().empty());
    EXPECT_TRUE(f.pitch.ball().visible());
}

TEST(PitchBowled, HitBallCannotBowl) {
    PitchFixture f;
    // The ball stands at the same spot as in the test above, so the hit flag alone makes the
    // difference.
    f.ballAt(56, kH - 120, true);
    f.pitch.checkCollision();
    EXPECT_FALSE(has(f.pitch.takeEvents(), T::Bowled));
}

// Fielder at scale 0.8 with dy −380: centre (660, −12), box x 620..700, y −68..44,
// overlapping the six zone.
PitchFixture fieldedAtTop(PitchConfig config = PitchConfig::match(kH, 34, true)) {
    PitchFixture f(config);
    f.pitch.fielder().place(0.8, -380, false, 0.8);
    return f;
}

TEST(PitchCaught, FielderBeatsAZoneInTheSameTick) {
    PitchFixture f = fieldedAtTop();
    // Without a real overlap the test would pass for the wrong reason. The ball sits in both
    // boxes, and a score of 0 with no ZoneReached event shows that the fielder is tested before
    // the zones.
    ASSERT_TRUE(boxesMeet(f.pitch.fielder().box(), f.pitch.zoneBox(zone::six)));
    f.ballAt(660, -12, true);
    f.pitch.checkCollision();
    auto ev = f.pitch.takeEvents();
    EXPECT_EQ(testing::typesOf(ev), (std::vector<T>{T::Caught, T::Result}));
    EXPECT_FALSE(f.pitch.ball().visible());
    EXPECT_FALSE(f.pitch.ball().hit);
    EXPECT_TRUE(f.pitch.ball().wicket);
    EXPECT_TRUE(f.pitch.fielder().catching());
    EXPECT_EQ(f.pitch.scorecard()._wicketCnt, 1);
    EXPECT_EQ(f.pitch.scorecard()._score, 0);
}

TEST(PitchCaught, DeliveryEndsTwoSecondsLaterAfterTheBookkeeping) {
    PitchFixture f = fieldedAtTop();
    f.pitch.scorecard()._cBatsmanScore = 30;
    // The stored best has the same size as the current score but a negative sign. Booking the
    // wicket turns it into 30, so the sign carries meaning and must survive any change to the
    // bookkeeping.
    f.pitch.scorecard()._highScore = -30;
    f.ballAt(660, -12, true);
    f.pitch.checkCollision();
    f.pitch.takeEvents();
    EXPECT_EQ(f.pitch.scorecard()._cBatsmanScore, 30);  // not yet
    // The two advances stop at 1.99 and 2.01 s, on either side of the 2 s delay.
    f.pitch.advance(1.99);
    EXPECT_TRUE(f.pitch.takeEvents().empty());
    f.pitch.advance(0.02);
    auto ev = f.pitch.takeEvents();
    EXPECT_EQ(testing::typesOf(ev), (std::vector<T>{T::BatsmanOut, T::DeliveryEnded}));
    EXPECT_EQ(find(ev, T::DeliveryEnded)->value, -1);
    EXPECT_EQ(f.pitch.scorecard()._highScore, 30);  // his best is now an out score
    EXPECT_FALSE(f.pitch.ball().visible());
    EXPECT_FALSE(f.pitch.deliveryInPlay());
}

TEST(PitchCaught, TwoPlayerCatchEndsAfterOneSecond) {
    PitchFixture f = fieldedAtTop(PitchConfig::multiPlayerMatch(kH, 24));
    f.ballAt(660, -12, true);
    f.pitch.checkCollision();
    f.pitch.takeEvents();
    f.pitch.advance(1.01);
    EXPECT_TRUE(has(f.pitch.takeEvents(), T::DeliveryEnded));
}

TEST(PitchCaught, NeedsFrameZeroAndNoZoneYet) {
    {
        PitchFixture f = fieldedAtTop();
        // A fielder already in his catching animation is off frame zero and cannot catch again, so
        // the same ball goes on to the zone test and reaches the six.
        f.pitch.fielder().startCatch();
        f.ballAt(660, -12, true);
        f.pitch.checkCollision();
        EXPECT_EQ(find(f.pitch.takeEvents(), T::ZoneReached)->zone, zone::six);
    }
    {
        PitchFixture f = fieldedAtTop();
        BallFlight& b = f.ballAt(660, -12, true);
        // run marks a ball that has already scored, which shuts out both the catch and a second
        // zone.
        b.run = true;
        f.pitch.checkCollision();
        EXPECT_TRUE(f.pitch.takeEvents().empty());
    }
}

TEST(PitchCaught, BeginnerIsNeverCaughtAndHasNoFielder) {
    PitchFixture f(PitchConfig::match(kH, 34, false));
    // A copy taken before the call acts as a reference: if setCatcherPos drew a number, the two
    // generators would be out of step at the next draw. An extra draw would change every later
    // delivery for the same seed.
    Random copy = f.random;
    f.pitch.setCatcherPos();
    EXPECT_FALSE(f.pitch.fielder().visible());
    EXPECT_EQ(f.random.next(), copy.next()) << "no draw for a beginner's fielder";
    f.pitch.fielder().place(0.8, -380, false, 0.8);  // even if one stood there
    f.ballAt(660, -12, true);
    f.pitch.checkCollision();
    auto ev = f.pitch.takeEvents();
    EXPECT_FALSE(has(ev, T::Caught));
    EXPECT_EQ(find(ev, T::ZoneReached)->zone, zone::six);
}

// A bat box big enough to cover the ball anywhere near the strict bounds.
void bigBat(PitchFixture& f) {
    Batsman& bat = f.pitch.batsman();
    bat.setCurrentFrame(54);
    bat.updateBat();
    bat._batQuad = Transform2D{175, 200, 1, 1, 0, 18, 0};
    bat._batQuad.scaleX = 10;  // 360 wide around x 175
}

struct BoundCase {
    double x;
    bool hit;
};

class PitchBatBounds : public ::testing::TestWithParam<BoundCase> {};

// The bat box covers the ball at each x tried, so a miss can come only from the bounds on x.
TEST_P(PitchBatBounds, BatPlaysStrictlyBetween100And250) {
    PitchFixture f;
    bigBat(f);
    f.ballAt(GetParam().x, 250);
    f.pitch.checkCollision();
    EXPECT_EQ(f.pitch.ball().hit, GetParam().hit) << GetParam().x;
}

INSTANTIATE_TEST_SUITE_P(Edges, PitchBatBounds,
                         ::testing::Values(BoundCase{100, false}, BoundCase{100.5, true}, BoundCase{175, true},
                                           BoundCase{249.5, true}, BoundCase{250, false}, BoundCase{99, false}),
                         [](const auto& p) { return "x" + pv::test::number(p.param.x); });

TEST(PitchBat, NeedsTheHitWindow) {
    for (int frame : {47, 51, 52, 58, 59}) {
        PitchFixture f;
        bigBat(f);
        f.pitch.batsman().setCurrentFrame(frame);
        f.pitch.batsman().updateBat();
        // Set again after updateBat, which moves the box for frames that have a pose. With the
        // same wide box for each frame, the window decides the outcome.
        f.pitch.batsman()._batQuad = Transform2D{175, 200, 10, 1, 0, 18, 0};
        f.ballAt(175, 250);
        f.pitch.checkCollision();
        EXPECT_EQ(f.pitch.ball().hit, frame >= 52 && frame <= 58) << frame;
    }
}

// xSpeed is the launch speed before drag: -6 times the frame's force, held between 20 and 40.
struct LaunchCase {
    int frame;
    double power;
    double xSpeed;
};

class PitchExpertLaunch : public ::testing::TestWithParam<LaunchCase> {};

TEST_P(PitchExpertLaunch, SpeedFromForceAndLiftFromPower) {
    const LaunchCase c = GetParam();
    PitchFixture f;
    // Charge the meter to the wanted power.
    f.pitch.powerBegan();
    // Undoes the charging rate of 0.5 a second: reaching 1.0 from 0.2 needs 1.6 s, and a power of
    // 0.2 needs no time at all.
    f.pitch.advance((c.power - 0.2) * 2);
    ASSERT_NEAR(f.pitch.power().ratio(), c.power, 1e-9);
    Batsman& bat = f.pitch.batsman();
    bat.setCurrentFrame(c.frame);
    bat.updateBat();
    Rect box = bat.batBox();
    // The ball goes to the middle of the bat box, but its x is held inside 101 to 249 because the
    // bat does not play at 100 or 250 themselves.
    f.ballAt(std::clamp(box.x + box.width / 2, 101.0, 249.0), box.y + box.height / 2);
    const double x0 = f.pitch.ball().x(), g = f.pitch.ball().gravity;
    f.pitch.checkCollision();
    ASSERT_TRUE(f.pitch.ball().hit);
    auto ev = f.pitch.takeEvents();
    EXPECT_EQ(testing::typesOf(ev), (std::vector<T>{T::Hit}));
    // One hit-flight step at once.
    EXPECT_DOUBLE_EQ(f.pitch.ball().x(), x0 + c.xSpeed);
    EXPECT_DOUBLE_EQ(f.pitch.ball().xSpeed, c.xSpeed * 0.998);
    // Lift is -21 times the power, then gravity and drag apply as in any hit step. At full power
    // that is (-21 + g) × 0.998. The gravity was read before the hit so that it belongs to this
    // delivery's row.
    EXPECT_NEAR(f.pitch.ball().ySpeed, (c.power * -21 + g) * 0.998, 1e-9);
    // The trail starts 0.05 s later.
    f.pitch.advance(0.04);
    EXPECT_FALSE(has(f.pitch.takeEvents(), T::TrailStarted));
    f.pitch.advance(0.02);
    EXPECT_TRUE(has(f.pitch.takeEvents(), T::TrailStarted));
    EXPECT_TRUE(f.pitch.ball().trailEmitting());
}

INSTANTIATE_TEST_SUITE_P(Frames, PitchExpertLaunch,
                         ::testing::Values(LaunchCase{52, 0.2, 30}, LaunchCase{53, 0.5, 40}, LaunchCase{54, 1.0, 40},
                                           LaunchCase{58, 0.7, 40}),
                         [](const auto& p) { return "frame" + std::to_string(p.param.frame); });

TEST(PitchBat, BeginnerLiftComesFromForceByLuck) {
    PitchFixture f(PitchConfig::match(kH, 34, false));
    // Copied before ballAt, because releasing the ball uses one draw for its type. The expected
    // stream must skip that draw before it can predict the one that picks the lift.
    Random expect = f.random;
    Batsman& bat = f.pitch.batsman();
    bat.setCurrentFrame(53);
    bat.updateBat();
    Rect box = bat.batBox();
    f.ballAt(std::clamp(box.x + box.width / 2, 101.0, 249.0), box.y + box.height / 2);
    expect.next();  // the delivery's type
    // One draw times 12 gives the table index, so 0.5 picks entry 6, and -1.8 is added to that
    // entry. The power meter plays no part at this level.
    double lift = forceByLuck[size_t(expect.next() * 12)] + 0.1 * -18;
    const double g = f.pitch.ball().gravity;
    f.pitch.checkCollision();
    ASSERT_TRUE(f.pitch.ball().hit);
    EXPECT_NEAR(f.pitch.ball().ySpeed, (lift + g) * 0.998, 1e-9);
}

TEST(PitchBat, TrainingLiftsByPowerTimes23) {
    PitchFixture f(PitchConfig::training(kH));
    f.pitch.powerBegan();
    // 1.6 s fills the meter to 1, so the lift is the full -23, against -21 in an expert match.
    f.pitch.advance(1.6);
    Batsman& bat = f.pitch.batsman();
    bat.setCurrentFrame(55);
    bat.updateBat();
    Rect box = bat.batBox();
    f.ballAt(std::clamp(box.x + box.width / 2, 101.0, 249.0), box.y + box.height / 2);
    const double g = f.pitch.ball().gravity;
    f.pitch.checkCollision();
    ASSERT_TRUE(f.pitch.ball().hit);
    EXPECT_NEAR(f.pitch.ball().ySpeed, (-23 + g) * 0.998, 1e-9);
}

// fromBottom is measured up from the stage's lower edge, so 500 means y -20 and large values lie
// above the visible top. superBall says whether the win and loss zones are in play.
struct ZonePoint {
    double x, fromBottom;
    bool superBall;
    int zone;  // −1: none
    int runs;
};

class PitchZones : public ::testing::TestWithParam<ZonePoint> {};

TEST_P(PitchZones, FirstZoneInPlayScores) {
    const ZonePoint c = GetParam();
    PitchFixture f;
    f.pitch.setSuperBallZones(c.superBall);
    f.ballAt(c.x, kH - c.fromBottom, true);
    f.pitch.checkCollision();
    auto ev = f.pitch.takeEvents();
    const PitchEvent* z = find(ev, T::ZoneReached);
    const Scorecard& card = f.pitch.scorecard();
    if (c.zone < 0) {
        EXPECT_EQ(z, nullptr);
        EXPECT_FALSE(f.pitch.ball().run);
        // Points outside the zones stop here, since there is no event to read and run must still
        // be false.
        return;
    }
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->zone, c.zone);
    EXPECT_EQ(z->value, c.runs);
    EXPECT_EQ(find(ev, T::Result)->value, c.runs);
    EXPECT_EQ(card._score, c.runs);
    EXPECT_EQ(card._total6s, c.zone == zone::six ? 1 : 0);
    EXPECT_EQ(card._total4s, c.zone == zone::four ? 1 : 0);
    EXPECT_EQ(card._cBatsmanScore, c.runs);
    EXPECT_TRUE(f.pitch.ball().run);
    // A zone scores once.
    f.pitch.checkCollision();
    EXPECT_FALSE(has(f.pitch.takeEvents(), T::ZoneReached));
}

// The same point can score differently by mode: (790, 80 up) is a single in normal play and a loss
// with the super ball on, and (802, 600 up) counts only with it on.
INSTANTIATE_TEST_SUITE_P(
    Points, PitchZones,
    ::testing::Values(ZonePoint{600, 500, false, zone::six, 6},
                      ZonePoint{770, 398, false, zone::six, 6},  // in six and four: six first
                      ZonePoint{790, 340, false, zone::four, 4}, ZonePoint{795, 280, false, zone::three, 3},
                      ZonePoint{795, 205, false, zone::two, 2}, ZonePoint{790, 80, false, zone::one, 1},
                      ZonePoint{802, 600, false, -1, 0},  // only the win zone, out of play
                      ZonePoint{802, 600, true, zone::win, 1}, ZonePoint{700, 500, true, zone::win, 1},
                      ZonePoint{790, 80, true, zone::loss, 0}, ZonePoint{400, 300, false, -1, 0}),
    [](const auto& p) {
        // Two points appear in both modes, so without the SuperBall suffix their names would
        // clash.
        return "x" + pv::test::number(p.param.x) + "up" + pv::test::number(p.param.fromBottom) +
               (p.param.superBall ? "SuperBall" : "");
    });

TEST(PitchZones, LossZoneGivesNoBookkeeping) {
    PitchFixture f;
    f.pitch.setSuperBallZones(true);
    f.pitch.scorecard()._cBatsmanScore = 10;
    f.ballAt(790, kH - 80, true);
    f.pitch.checkCollision();
    // The loss zone reports a result of 0 and leaves the batsman's 10 standing, whereas a wicket
    // would set it to 0.
    EXPECT_EQ(f.pitch.scorecard()._cBatsmanScore, 10);
    EXPECT_EQ(f.pitch.scorecard()._lastBallResult, 0);
}

TEST(PitchDial, FollowsTheIncomingBallUntilTheHitWindow) {
    PitchFixture f;
    f.ballAt(225, 100);
    EXPECT_EQ(f.pitch.needleRotation(), 90);
    f.pitch.checkCollision();
    EXPECT_DOUBLE_EQ(f.pitch.needleRotation(), 0);
    f.pitch.ball().setPosition(125, 100);
    f.pitch.checkCollision();
    // 100 units of travel turn the needle by 45 degrees, passing 0 at x 225: (125 - 225) × 0.45 =
    // -45. The same line reaches 90 at x 425, which is just out of range, so the last check still
    // reads -45.
    EXPECT_DOUBLE_EQ(f.pitch.needleRotation(), -45);
    f.pitch.batsman().setCurrentFrame(52);  // the swing reached the window: needle stops
    f.pitch.ball().setPosition(75, 100);
    f.pitch.checkCollision();
    EXPECT_DOUBLE_EQ(f.pitch.needleRotation(), -45);
    f.pitch.batsman().setCurrentFrame(0);
    f.pitch.ball().setPosition(425, 100);  // strict bounds
    f.pitch.checkCollision();
    EXPECT_DOUBLE_EQ(f.pitch.needleRotation(), -45);
    // A new ball puts the needle back to its rest at 90, whatever the last one left.
    f.pitch.addBallOne();
    EXPECT_EQ(f.pitch.needleRotation(), 90);
}

TEST(PitchEndOfDelivery, BeyondTheFieldOnlyStrictly) {
    for (auto [x, ends] : std::vector<std::pair<double, bool>>{
             {880, false}, {880.5, true}, {-100, false}, {-100.5, true}, {500, false}}) {
        PitchFixture f;
        f.ballAt(x, 100);
        EXPECT_EQ(f.pitch.removeBall(), ends) << x;
    }
}

TEST(PitchEndOfDelivery, HitIntoNoZoneIsADotBall) {
    PitchFixture f;
    // One tick takes x from 860 to 890, past the limit of 880. Because the ball was hit but has
    // not scored, ending the delivery must supply the missing result of 0 before DeliveryEnded.
    BallFlight& b = f.ballAt(860, 100, true);
    b.xSpeed = 30;
    b.ySpeed = -1;
    f.pitch.tick();
    auto ev = f.pitch.takeEvents();
    EXPECT_EQ(testing::typesOf(ev), (std::vector<T>{T::Result, T::DeliveryEnded}));
    EXPECT_EQ(find(ev, T::Result)->value, 0);
    EXPECT_EQ(f.pitch.scorecard()._score, 0);
    EXPECT_FALSE(f.pitch.ball().visible());
    EXPECT_EQ(f.pitch.ball().x(), 810);
    EXPECT_EQ(f.pitch.batsman().currentFrame(), 0);
    EXPECT_TRUE(f.pitch.batsman().animating());  // the stance restarted
}

TEST(PitchEndOfDelivery, BowledBallEndsWithItsResultAndStumpsUp) {
    PitchFixture f;
    BallFlight& b = f.ballAt(56, kH - 120);
    f.pitch.checkCollision();
    // The events of the bowling are still queued, so find picks DeliveryEnded out of a longer
    // list. Its value repeats the -1 already recorded, and removal is also what stands the stumps
    // up again.
    b.setPosition(-101, kH - 120);
    ASSERT_TRUE(f.pitch.removeBall());
    auto ev = f.pitch.takeEvents();
    EXPECT_EQ(find(ev, T::DeliveryEnded)->value, -1);
    EXPECT_FALSE(f.pitch.stumpsDown());
}

TEST(PitchEndOfDelivery, MilestoneTravelsWithTheEndAndIsCleared) {
    PitchFixture f;
    // Both scores start at 46, so the six takes the batsman to 52, past fifty. The event carries
    // the mark of 50, not the score.
    f.pitch.scorecard()._cBatsmanScore = f.pitch.scorecard()._pBatsmanScore = 46;
    f.ballAt(600, kH - 500, true);
    f.pitch.checkCollision();
    auto ev = f.pitch.takeEvents();
    EXPECT_EQ(find(ev, T::Fifty)->value, 50);
    f.pitch.ball().setPosition(900, 0);
    f.pitch.removeBall();
    ev = f.pitch.takeEvents();
    // The milestone is held in the scorecard until the delivery ends, copied into that event and
    // then cleared, so the next delivery does not announce it again.
    EXPECT_EQ(find(ev, T::DeliveryEnded)->milestone, 50);
    EXPECT_EQ(f.pitch.scorecard()._centuryValue, 0);
}

TEST(PitchSwing, OnlyWhileADeliveryIsInPlay) {
    PitchFixture f;
    f.pitch.startStance();
    // The stance alone is not enough. After addBallOne the first tap works, and 0.1 s later the
    // swing is about three frames past 47, so a second tap is refused.
    EXPECT_FALSE(f.pitch.swing()) << "a tap between deliveries costs no ball";
    f.pitch.addBallOne();
    EXPECT_TRUE(f.pitch.swing());
    f.pitch.advance(0.1);
    EXPECT_FALSE(f.pitch.swing());
}

TEST(PitchPower, IgnoredAtTheBeginnerLevel) {
    PitchFixture f(PitchConfig::match(kH, 34, false));
    f.pitch.powerBegan();
    f.pitch.advance(1);
    // For other levels one second of charging would bring the ratio to 0.7.
    EXPECT_EQ(f.pitch.power().ratio(), 0.2);
}

TEST(PitchRelease, CountsTheBallAndShowsIt) {
    PitchFixture f;
    f.pitch.scorecard()._lastBallResult = 4;
    f.pitch.addBallOne();
    const Scorecard& c = f.pitch.scorecard();
    EXPECT_EQ(c._ballsCnt, 1);
    EXPECT_EQ(c._cBatsmanBalls, 1);
    // -2 marks a ball with no result yet, distinct from a wicket at -1 and a dot ball at 0. The 4
    // set above shows that the previous result is replaced on release.
    EXPECT_EQ(c._lastBallResult, -2);
    EXPECT_TRUE(f.pitch.ball().visible());
    EXPECT_TRUE(f.pitch.deliveryInPlay());
}

TEST(PitchRelease, FirstBallIsTypeZeroSecondZeroOrOne) {
    for (uint64_t seed = 1; seed <= 50; ++seed) {
        Random r(seed);
        Pitch p(r, PitchConfig::match(kH, 34, true), testing::kTextures);
        p.addBallOne();
        // takeEvents empties the queue, so the front event after each release belongs to that ball
        // and its value is the type. A draw below 1 times 1 is cut to 0, whatever the seed.
        EXPECT_EQ(p.takeEvents().front().value, 0);
        p.addBallOne();
        int second = p.takeEvents().front().value;
        EXPECT_TRUE(second == 0 || second == 1) << second;
    }
}

TEST(PitchRelease, BallNDrawsFromZeroToNLessOneFoldedByEleven) {
    Random r(3), expect(3);
    Pitch p(r, PitchConfig::match(kH, 34, true), testing::kTextures);
    for (int n = 1; n <= 40; ++n) {
        p.addBallOne();
        int type = p.takeEvents().front().value;
        // The twin generator with the same seed predicts each type, which also proves one draw per
        // ball. On ball 30 a draw of 0.5 gives 15, folded to 4. The remainder stays within 0 to
        // 10, so row 11 is not reached this way.
        EXPECT_EQ(type, int(expect.next() * n) % 11);
        EXPECT_NE(type, 11);
    }
}

struct ServerBall {
    std::vector<int> plan;
    int ball;      // 1-based
    int expected;  // −1: a random draw
};

class PitchTwoPlayerTypes : public ::testing::TestWithParam<ServerBall> {};

TEST_P(PitchTwoPlayerTypes, ServerValueModEleven) {
    const ServerBall c = GetParam();
    Random r(11), expect(11);
    Pitch p(r, PitchConfig::multiPlayerMatch(kH, 24), testing::kTextures);
    p.setServerPlan(c.plan, {});
    // Raising the count makes the next release ball number c.ball without bowling the earlier
    // ones, which could use draws and upset the comparison.
    for (int n = 1; n < c.ball; ++n) p.scorecard()._ballsCnt++;
    p.addBallOne();
    int type = p.takeEvents().front().value;
    if (c.expected >= 0) {
        EXPECT_EQ(type, c.expected);
        // The two generators still agree, so a planned type leaves the random stream untouched.
        EXPECT_EQ(r.next(), expect.next()) << "no draw";
    } else {
        EXPECT_EQ(type, int(expect.next() * c.ball) % 11);
    }
}

// The plan is read by ball number, the first value being ball 1. 14 folds to 3, and -3 folds up to
// 8 instead of staying negative. Zero after folding counts as no plan, so type 0 can come only
// from the random draw.
INSTANTIATE_TEST_SUITE_P(Plans, PitchTwoPlayerTypes,
                         ::testing::Values(ServerBall{{3, 5}, 1, 3}, ServerBall{{3, 14}, 2, 3},
                                           ServerBall{{3, 0}, 2, -1},  // 0 falls back
                                           ServerBall{{3}, 2, -1},     // missing falls back
                                           ServerBall{{-3}, 1, 8},     // folded into a row
                                           ServerBall{{11}, 1, -1}));  // 11 mod 11 is 0: random

struct ServerFielder {
    std::vector<double> plan;
    double expectedDy;  // NaN: a random height
};

class PitchTwoPlayerFielder : public ::testing::TestWithParam<ServerFielder> {};

TEST_P(PitchTwoPlayerFielder, HeightFromPercent) {
    const ServerFielder c = GetParam();
    Random r(4);
    Pitch p(r, PitchConfig::multiPlayerMatch(kH, 24), testing::kTextures);
    p.setServerPlan({}, c.plan);
    p.setCatcherPos();
    const Fielder& fl = p.fielder();
    EXPECT_DOUBLE_EQ(fl.transform().scaleX, 0.8);
    // Takes away the base position for a scale of 0.8, which is 480 - 112 = 368, leaving the
    // height offset. Negative values are further up.
    double dy = fl.transform().y - (kH - 140 * 0.8);
    if (std::isnan(c.expectedDy)) {
        EXPECT_GE(dy, -380);
        EXPECT_LE(dy, -150);
    } else {
        EXPECT_NEAR(dy, c.expectedDy, 1e-9);
    }
}

// The percentage maps to -150 - 2.5 × percent, so 50 gives -275. It is held to 0..100, which is
// why 250 ends at -400 and -20 at -150. A missing or NaN entry falls back to a drawn height.
INSTANTIATE_TEST_SUITE_P(Plans, PitchTwoPlayerFielder,
                         ::testing::Values(ServerFielder{{0}, -150}, ServerFielder{{100}, -400},
                                           ServerFielder{{50}, -275}, ServerFielder{{250}, -400},
                                           ServerFielder{{-20}, -150}, ServerFielder{{}, std::nan("")},
                                           ServerFielder{{std::nan("")}, std::nan("")}),
                         [](const auto& p) {
                             // Reading plan[0] of an empty list is undefined, so the case without
                             // a plan needs its own name.
                             return p.param.plan.empty() ? std::string("noPlan")
                                                         : "plan" + pv::test::number(p.param.plan[0]);
                         });

struct FielderCase {
    bool isTie, isMoveAni;
    double scale;
    int min, max;
};

class PitchFielderPlacement : public ::testing::TestWithParam<FielderCase> {};

TEST_P(PitchFielderPlacement, ScaleAndDrawnHeight) {
    const FielderCase c = GetParam();
    Random r(21), expect(21);
    Pitch p(r, PitchConfig::match(kH, 34, true), testing::kTextures);
    p.setCatcherPos(c.isTie, c.isMoveAni);
    // The twin generator makes the same ranScore draw with the same limits, so the check is on the
    // exact height and not just the range.
    int dy = ranScore(expect, c.min, c.max);
    // A gliding fielder arrives over time, so his final place can be read only after the move; a
    // placed one is there at once.
    if (c.isMoveAni) p.advance(1);
    const Transform2D& t = p.fielder().transform();
    EXPECT_DOUBLE_EQ(t.scaleX, c.scale);
    // The scale shifts the fielder as well as shrinking him: at 0.8 his x is 660, and at 0.5 it is
    // 690.
    EXPECT_NEAR(t.x, 800 - 100 * c.scale - 60, 1e-9);
    EXPECT_NEAR(t.y, kH - 140 * c.scale + dy, 1e-9);
    EXPECT_TRUE(p.fielder().visible());
}

// Each kind has its own draw limits: gliding reaches down to -390, and a tie stops at -250 instead
// of -150. Using the wrong limits would change the height drawn from the same random number.
INSTANTIATE_TEST_SUITE_P(Kinds, PitchFielderPlacement,
                         ::testing::Values(FielderCase{false, false, 0.8, -380, -150},
                                           FielderCase{false, true, 0.8, -390, -150},
                                           FielderCase{true, false, 0.5, -380, -250}),
                         [](const auto& p) {
                             return std::string(p.param.isTie ? "tie" : "normal") +
                                    (p.param.isMoveAni ? "Gliding" : "Placed");
                         });

}  // namespace
}  // namespace pv::game::pitch
