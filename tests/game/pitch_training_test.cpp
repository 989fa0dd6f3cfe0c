// The training shares the core; these are the differences its config makes.
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "pitch_support.hpp"

namespace pv::game::pitch {
namespace {

using testing::find;
using testing::has;
using testing::kTextures;
using testing::PitchFixture;
using T = PitchEventType;

TEST(PitchTrainingConfig, DiffersFromTheMatchExactlyWhereItShould) {
    const PitchConfig m = PitchConfig::match(480, 34, true), t = PitchConfig::training(480);
    EXPECT_EQ(t.tickMs, 24);  // on every system
    EXPECT_EQ(m.stumpsOffset, (Vec2{53, -95}));
    EXPECT_EQ(t.stumpsOffset, (Vec2{48, -90}));
    EXPECT_EQ(m.launchPower, -21);
    EXPECT_EQ(t.launchPower, -23);
    EXPECT_EQ(m.fielderScale, 0.8);
    EXPECT_EQ(t.fielderScale, 0.7);
    // The fielder pulses between 0.7 and 0.8, where the larger size equals the match's fielder
    // scale.
    EXPECT_EQ(t.fielderPulseScale, 0.8);
    EXPECT_TRUE(t.expert);  // meter always on, fielder always there
    EXPECT_FALSE(t.keepScore);
    EXPECT_EQ(t.catchEndSeconds, 2);
    // The two-player match waits half as long after a catch as the training does.
    EXPECT_EQ(PitchConfig::multiPlayerMatch(480, 24).catchEndSeconds, 1);
}

TEST(PitchTraining, StumpsBoxSitsFiveLeftAndFiveLower) {
    Random r(1);
    Pitch p(r, PitchConfig::training(600), kTextures);
    // The top is 600 − 90 − 50 = 460. The −90 against the match's −95 is what puts it five lower.
    EXPECT_EQ(p.stumpsBounds(), (Rect{48, 600 - 140, 6, 50}));
}

TEST(PitchTraining, BowlsTypesZeroToTenEquallyWhateverTheBallCount) {
    Random r(8);
    Pitch p(r, PitchConfig::training(480), kTextures);
    std::map<int, int> seen;
    for (int i = 0; i < 11000; ++i) {
        p.addBallOne();
        // Events are taken after each ball, so the front one belongs to the ball just released.
        ++seen[p.takeEvents().front().value];
    }
    EXPECT_EQ(seen.size(), 11u);
    EXPECT_EQ(seen.count(11), 0u);
    // 11000 balls over 11 types make 1000 each. The standard deviation is about 30, so 150 leaves
    // ample room while still catching an uneven choice.
    for (auto [type, n] : seen) EXPECT_NEAR(n, 1000, 150) << type;
    EXPECT_EQ(p.scorecard()._ballsCnt, 0);  // no ball counter in training
}

// A stage height and the lowest and highest dy the fielder may be given on it.
struct HeightCase {
    double stage;
    int low, high;
};

class PitchTrainingFielder : public ::testing::TestWithParam<HeightCase> {};

TEST_P(PitchTrainingFielder, HeightFromTheUncappedStage) {
    const HeightCase c = GetParam();
    Random r(2);
    Pitch p(r, PitchConfig::training(c.stage), kTextures);
    std::set<int> dys;
    for (int i = 0; i < 4000; ++i) {
        p.setCatcherPos(i % 2 == 0, i % 3 == 0);  // the flags make no difference here
        // One second up to 0.8 and half a second back gives 0.75. The check holds in each round,
        // so every new placing also restarts the pulse.
        p.advance(1.5);
        const Transform2D& t = p.fielder().transform();
        ASSERT_DOUBLE_EQ(t.scaleX, 0.7 + 0.1 * 0.5) << "pulsing 0.7 to 0.8, half way back";
        // Undoes the placing: at scale 0.7 he is 98 high, and his centre is stage − 98 + dy.
        double dy = t.y - (c.stage - 140 * 0.7);
        dys.insert(int(std::lround(dy)));
    }
    EXPECT_EQ(*dys.begin(), c.low);
    EXPECT_EQ(*dys.rbegin(), c.high);
}

// The low end is 300 − stage, so it goes on growing with the height: −180 on 480 and −300 on 600.
// The high end is fixed.
INSTANTIATE_TEST_SUITE_P(Stages, PitchTrainingFielder,
                         ::testing::Values(HeightCase{480, -180, -150}, HeightCase{600, -300, -150}));

// Returned as a prvalue, so the fixture is built directly in the caller's variable, with no copy
// or move of the pitch made from the random member beside it.
PitchFixture training() { return PitchFixture(PitchConfig::training(480)); }

TEST(PitchTraining, WicketsOnlyMarkTheBall) {
    PitchFixture f = training();
    // The exact middle of the training stumps, whose box runs from 48 to 54 and from 340 to 390.
    f.ballAt(51, 480 - 115);
    f.pitch.checkCollision();
    auto ev = f.pitch.takeEvents();
    EXPECT_TRUE(has(ev, T::Bowled));
    EXPECT_FALSE(has(ev, T::BatsmanOut));
    EXPECT_EQ(find(ev, T::Result)->value, -1);
    EXPECT_TRUE(f.pitch.ball().wicket);
    EXPECT_EQ(f.pitch.scorecard()._wicketCnt, 0);
}

TEST(PitchTraining, ZoneGivesItsRunsAndCountsNothing) {
    PitchFixture f = training();
    // y = −20 lies above the stage, yet inside the "six" box, which reaches from −318.8 to 83.9 on
    // this height.
    f.ballAt(600, 480 - 500, true);
    f.pitch.checkCollision();
    EXPECT_EQ(find(f.pitch.takeEvents(), T::ZoneReached)->value, 6);
    const Scorecard& c = f.pitch.scorecard();
    EXPECT_EQ(c._score, 0);
    EXPECT_EQ(c._total6s, 0);
    EXPECT_EQ(c._cBatsmanScore, 0);
    // The result of the ball is still remembered, though no total changes.
    EXPECT_EQ(c._lastBallResult, 6);
}

TEST(PitchTraining, CatchAlwaysPossibleAndEndsTwoSecondsLater) {
    PitchFixture f = training();
    f.pitch.setCatcherPos();
    const Transform2D& at = f.pitch.fielder().transform();
    // The ball is put on the fielder's centre, so their boxes are sure to overlap.
    f.ballAt(at.x, at.y, true);
    f.pitch.checkCollision();
    EXPECT_TRUE(has(f.pitch.takeEvents(), T::Caught));
    // Just short of the 2 s of catchEndSeconds: nothing may be reported yet. The next 0.2 s
    // crosses it.
    f.pitch.advance(1.9);
    EXPECT_TRUE(f.pitch.takeEvents().empty());
    f.pitch.advance(0.2);
    auto ev = f.pitch.takeEvents();
    EXPECT_FALSE(has(ev, T::BatsmanOut));
    EXPECT_EQ(find(ev, T::DeliveryEnded)->value, -1);
}

TEST(PitchTraining, EndOfTheBallDoesNotRestartTheStance) {
    PitchFixture f = training();
    f.ballAt(500, 300);
    ASSERT_TRUE(f.pitch.swing());
    f.pitch.advance(0.5);  // swing done, resting at 59
    // Beyond the left edge, where removeBall accepts that the delivery is over.
    f.pitch.ball().setPosition(-101, 300);
    ASSERT_TRUE(f.pitch.removeBall());
    // He stands still on frame 0; nothing sets the stance animation going again.
    EXPECT_EQ(f.pitch.batsman().currentFrame(), 0);
    EXPECT_FALSE(f.pitch.batsman().animating());
}

}  // namespace
}  // namespace pv::game::pitch
