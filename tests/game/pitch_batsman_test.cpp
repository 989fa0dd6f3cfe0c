/*
 * Checks the batsman's frame-driven bat and the power meter that charges a shot. The current frame
 * is the shared state: stance and swing animations move it, and updateBat turns it into a bat box,
 * a force and the canhit flag, so updateBat has to run after each frame change that should count.
 * Frames 0 to 47 belong to the stance, 47 to 59 to the swing, and 52 to 58 form the hit window.
 * The meter is tested apart from the batsman, by pressing, releasing and advancing time.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "../support/CaseNames.hpp"

#include "game/pitch/Batsman.hpp"
#include "game/pitch/PowerMeter.hpp"
#include "pitch_support.hpp"

namespace pv::game::pitch {
namespace {

const Vec2 kEntry{110, testing::kH - 245};

TEST(PitchBatPose, ForcesAreNonZeroExactlyInTheHitWindow) {
    for (const BatPose& p : kBatPoses) {
        bool window = p.frame >= 52 && p.frame <= 58;
        EXPECT_EQ(p.force != 0, window) << p.frame;
        // Launch rule: -6 × force, clamped to 20..40.
        double launch = std::clamp(-6.0 * p.force, 20.0, 40.0);
        // Frame 52 has force -5, giving a launch of 30. The other window frames hit the upper
        // clamp: force -25 at frame 54 would give 150 and is held to 40.
        if (window) { EXPECT_EQ(launch, p.frame == 52 ? 30 : 40) << p.frame; }
    }
}

class PitchEachPose : public ::testing::TestWithParam<BatPose> {};

TEST_P(PitchEachPose, UpdateBatPlacesTheBoxFromTheEntryPoint) {
    const BatPose p = GetParam();
    Batsman b(kEntry);
    b.setCurrentFrame(p.frame);
    b.updateBat();
    // The pose offsets are added to the entry point, not to the previous box, so repeated updates
    // do not drift.
    EXPECT_EQ(b._batQuad.x, kEntry.x + p.dx);
    EXPECT_EQ(b._batQuad.y, kEntry.y + p.dy);
    EXPECT_EQ(b._batQuad.rotation, p.rotation);
    EXPECT_EQ(b.force, p.force);
    EXPECT_EQ(b.canhit, p.frame >= 52 && p.frame <= 58);
    // The box is the 36 × 100 rectangle turned about the middle of its top edge.
    Transform2D t{kEntry.x + p.dx, kEntry.y + p.dy, 1, 1, p.rotation, 18, 0};
    EXPECT_EQ(b.batBox(), t.boundsInParent({0, 0, 36, 100}));
}

// Each case is named after its frame, so adding a second pose for the same frame to kBatPoses
// would give a duplicate test name.
INSTANTIATE_TEST_SUITE_P(Table, PitchEachPose, ::testing::ValuesIn(kBatPoses),
                         [](const auto& p) { return "frame" + std::to_string(p.param.frame); });

TEST(PitchBatsman, BatBoxStartsAtTheEntryTurnedMinus85) {
    Batsman b(kEntry);
    EXPECT_EQ(b._batQuad.x, kEntry.x);
    EXPECT_EQ(b._batQuad.y, kEntry.y);
    EXPECT_EQ(b._batQuad.rotation, -85);
    EXPECT_EQ(b._batQuad.pivotX, 18);
    EXPECT_EQ(b._batQuad.pivotY, 0);
    b._batQuad.rotation = 0;
    // x and y place the pivot, not the corner. With the pivot 18 along a 36-wide top edge, an
    // unturned box starts 18 to the left of the entry, at 92.
    EXPECT_EQ(b.batBox(), (Rect{kEntry.x - 18, kEntry.y, 36, 100}));
}

TEST(PitchBatsman, FramesWithoutAPoseLeaveTheBoxAndForce) {
    Batsman b(kEntry);
    b.setCurrentFrame(54);
    b.updateBat();
    const Transform2D posed = b._batQuad;
    b.setCurrentFrame(46);
    b.updateBat();
    EXPECT_EQ(b._batQuad.x, posed.x);
    EXPECT_EQ(b._batQuad.rotation, posed.rotation);
    // A frame with no pose keeps the force of the last one, here -25 from frame 54, while canhit
    // is worked out afresh. A leftover force therefore does not mean that the bat can hit.
    EXPECT_EQ(b.force, -25);
    EXPECT_FALSE(b.canhit);
    b.setCurrentFrame(59);
    b.updateBat();
    EXPECT_EQ(b.force, 0);
    EXPECT_FALSE(b.canhit);
}

TEST(PitchBatsman, FractionalFramesTruncate) {
    Batsman b(kEntry);
    b.setCurrentFrame(51.999);
    EXPECT_EQ(b.currentFrame(), 51);
    // Rounding would give 59 and close the window; truncating keeps the whole of frame 58 inside
    // it.
    b.setCurrentFrame(58.7);
    b.updateBat();
    EXPECT_TRUE(b.canhit);
}

TEST(PitchBatsman, SetColorTintsOnlyThePartsGiven) {
    Batsman b(kEntry);
    EXPECT_FALSE(b.bodyTint() || b.helmetTint() || b.collarTint());
    b.setColor({Rgb{1, 2, 3}, Rgb{10, 20, 30}, Rgb{255, 0, 128}});
    EXPECT_EQ(*b.bodyTint(), 1u * 65536 + 2 * 256 + 3);
    EXPECT_EQ(*b.collarTint(), 0xFF0080u);
    // An empty entry means leave that part as it is, not remove its tint, so helmet and collar
    // keep the colours from the first call. The order is body, helmet, collar.
    b.setColor({Rgb{0, 0, 255}, std::nullopt, std::nullopt});
    EXPECT_EQ(*b.bodyTint(), 0x0000FFu);
    EXPECT_EQ(*b.helmetTint(), 10u * 65536 + 20 * 256 + 30);
    EXPECT_EQ(*b.collarTint(), 0xFF0080u);
    EXPECT_EQ(Rgb::clamped(-5, 300, 7), (Rgb{0, 255, 7}));
}

// Advances in 1-ms steps and reports when the frame first reaches `frame`.
double secondsUntilFrame(Batsman& b, int frame, double limit = 3) {
    for (int ms = 1; ms <= limit * 1000; ++ms) {
        b.advance(0.001);
        if (b.currentFrame() >= frame) return ms / 1000.0;
    }
    return -1;
}

TEST(PitchBatsman, SwingOpensTheHitWindowAfterASixthAndEndsAt59) {
    Batsman b(kEntry);
    b.startStance();
    b.advance(0.5);
    ASSERT_TRUE(b.swing());
    EXPECT_EQ(b.currentFrame(), 47);
    // The swing plays 12 frames, 47 to 59, in 0.4 s, which is 30 a second. Five frames to the
    // window take 5/30 s, and that sixth is added back below because the second call starts at
    // frame 52.
    EXPECT_NEAR(secondsUntilFrame(b, 52), 1.0 / 6, 0.0015);
    EXPECT_NEAR(secondsUntilFrame(b, 59) + 1.0 / 6, 0.4, 0.002);
    EXPECT_FALSE(b.animating());
    b.advance(5);
    EXPECT_EQ(b.currentFrame(), 59);  // rests until the delivery ends
    EXPECT_FALSE(b.swing());          // one swing per delivery
}

TEST(PitchBatsman, SwingIsRefusedAbove47AndAllowedAt47) {
    Batsman b(kEntry);
    b.setCurrentFrame(48);
    EXPECT_FALSE(b.swing());
    b.setCurrentFrame(47);
    EXPECT_TRUE(b.swing());
}

TEST(PitchBatsman, StanceLoopsFrom0To47EveryTwoSeconds) {
    Batsman b(kEntry);
    b.startStance();
    b.advance(1);
    // The stance covers 47 frames in 2 s, or 23.5 a second, and the reported frame is cut down
    // from that.
    EXPECT_EQ(b.currentFrame(), 23);  // 23.5
    b.advance(0.9);
    EXPECT_EQ(b.currentFrame(), 44);  // 44.65
    b.advance(0.2);
    EXPECT_EQ(b.currentFrame(), 2);  // carried over: 0.1 s into the next loop
    EXPECT_TRUE(b.animating());
}

TEST(PitchBatsman, PauseLetsASwingUnderWayPlayOut) {
    Batsman b(kEntry);
    b.startStance();
    b.advance(0.5);
    ASSERT_TRUE(b.swing());
    b.advance(0.1);
    b.setPaused(true);
    const int during = b.currentFrame();
    b.advance(0.1);
    EXPECT_GT(b.currentFrame(), during);
    b.advance(1);
    EXPECT_EQ(b.currentFrame(), Batsman::kSwingEnd);
    EXPECT_FALSE(b.animating());
}

TEST(PitchBatsman, PauseHoldsTheFrame) {
    Batsman b(kEntry);
    b.startStance();
    b.advance(0.5);
    int f = b.currentFrame();
    b.setPaused(true);
    b.advance(1);
    EXPECT_EQ(b.currentFrame(), f);
    b.setPaused(false);
    b.advance(0.5);
    // The second spent paused is not counted: 0.5 s before and 0.5 s after make 1 s of stance,
    // frame 23.5.
    EXPECT_EQ(b.currentFrame(), 23);
}

TEST(PitchPowerMeter, FullChargeFromRestTakes1Point6Seconds) {
    PowerMeter m(480);
    EXPECT_EQ(m.ratio(), 0.2);
    EXPECT_EQ(m.glowScale(), 0.2);
    m.began();
    m.advance(0.8);
    // Charging takes (1 - ratio) × 2 seconds, so from 0.2 it gains 0.5 a second: 0.2 + 0.8 × 0.5 =
    // 0.6.
    EXPECT_NEAR(m.ratio(), 0.6, 1e-12);
    m.advance(0.8);
    EXPECT_DOUBLE_EQ(m.ratio(), 1);
    EXPECT_DOUBLE_EQ(m.glowScale(), 1);
    m.advance(1);
    EXPECT_DOUBLE_EQ(m.ratio(), 1);
}

TEST(PitchPowerMeter, ReleaseDrainsOverRatioTimesFour) {
    PowerMeter m(480);
    m.began();
    m.advance(2);
    // The drain time is fixed from the ratio at release, and the meter falls to its rest of 0.2,
    // not to zero. Halfway through the 4 s it has lost half of 0.8, leaving 0.6.
    m.ended();  // from 1: 4 s to rest
    m.advance(2);
    EXPECT_NEAR(m.ratio(), 0.6, 1e-12);
    m.began();  // from 0.6: 0.8 s back to full
    m.advance(0.4);
    EXPECT_NEAR(m.ratio(), 0.8, 1e-12);
    m.ended();
    m.advance(10);
    EXPECT_DOUBLE_EQ(m.ratio(), 0.2);
}

TEST(PitchPowerMeter, GlowScalesWithTheStageHeight) {
    PowerMeter m(600);
    EXPECT_DOUBLE_EQ(m.glowScale(), 0.2 * 480 / 600);
    m.began();  // glow: (1 - 0.2 × 0.8) × 2 = 1.68 s
    m.advance(1.6);
    EXPECT_DOUBLE_EQ(m.ratio(), 1);
    // On a stage taller than 480 the glow starts lower, at 0.16, so it has further to climb and is
    // still growing when the ratio is already full.
    EXPECT_LT(m.glowScale(), 1);
    m.advance(0.08);
    EXPECT_DOUBLE_EQ(m.glowScale(), 1);
    m.ended();  // glow: 1 × 0.8 × 4 = 3.2 s down to 0.16
    m.advance(3.2);
    EXPECT_NEAR(m.glowScale(), 0.16, 1e-12);
    m.reset();
    EXPECT_EQ(m.ratio(), 0.2);
}

}  // namespace
}  // namespace pv::game::pitch
