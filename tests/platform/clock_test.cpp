/*
 * Drives Clock, tweens and FrameClip through virtual frames of 1/60 s and checks on which frame
 * things happen. The first tests advance a bare Clock or the clock of a Stage through run(); the
 * later ones call Application::frame(), which moves the display clock and the runtime timers
 * together. Expected counts follow from the frame length, so 0.1 s is six frames and one second is
 * sixty.
 */
#include <gtest/gtest.h>

#include "Headless.hpp"
#include "platform/display/Image.hpp"

using namespace pv;

namespace {
constexpr double kFrame = 1.0 / 60.0;
void run(Clock& c, double seconds) {
    // Rounded, not truncated: 179.0 / 60 * 60 may come out just under 179, and losing that frame
    // would shift the checks made one frame before a deadline.
    int frames = static_cast<int>(std::lround(seconds * 60));
    for (int i = 0; i < frames; ++i) c.advance(kFrame);
}
}  // namespace

TEST(Clock, DelayedCallsFireOnTheirFrameAndRepeat) {
    Clock c;
    std::vector<double> fired;
    // Records positive times and the repeating call negative ones, so the two can be told apart in
    // one list. The last argument of the other call, 3, is the total number of runs.
    c.delayedCall(3.0, [&] { fired.push_back(c.elapsed()); });
    c.delayedCall(
        0.5, [&] { fired.push_back(-c.elapsed()); }, {}, nullptr, 3);
    run(c, 179.0 / 60);
    EXPECT_EQ(fired.size(), 3u);  // the three repeats at 0.5, 1.0, 1.5
    run(c, 1.0 / 60);
    ASSERT_EQ(fired.size(), 4u);
    EXPECT_NEAR(fired.back(), 3.0, 1e-6);  // 180 frames of 1/60 s is 3 s
}

TEST(Clock, CancelSinglyByOwnerAndByGroup) {
    Clock c;
    int a = 0, b = 0, g = 0;
    int owner;
    TaskId id = c.delayedCall(1, [&] { ++a; });
    c.delayedCall(
        1, [&] { ++b; }, {}, &owner);
    c.delayedCall(
        1, [&] { ++b; }, {}, &owner);
    CallGroup group;
    c.delayedCall(1, [&] { ++g; }, {group.token()});
    c.cancel(id);
    // One call removes both tasks of this owner. The owner is just an address used as a key; its
    // value is never read.
    c.cancelOwner(&owner);
    group.cancelAll();
    c.delayedCall(1, [&] { ++g; }, {group.token()});  // bound after the cancel: runs
    run(c, 2);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(g, 1);
}

TEST(Clock, CallbacksMayScheduleAndCancelDuringAdvance) {
    Clock c;
    std::vector<int> order;
    TaskId second = 0;
    c.delayedCall(0.1, [&] {
        order.push_back(1);
        // Both calls fall due in the same advance, and the first cancels the second before its
        // turn. The id is captured by reference because it is assigned only after this callback is
        // scheduled.
        c.cancel(second);
        c.delayedCall(0.1, [&] { order.push_back(3); });
    });
    second = c.delayedCall(0.1, [&] { order.push_back(2); });
    run(c, 1);
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
}

TEST(Tween, MovesToTargetsWithEasingDelayAndCompletion) {
    Stage st(100, 100);
    auto* q = st.make<Quad>(10, 10);
    q->setAlpha(0);
    bool done = false;
    q->tween(1.0).fadeTo(1).to(TweenProp::X, 100).delay(0.5).onComplete([&] { done = true; });
    run(st.clock(), 0.5);
    EXPECT_DOUBLE_EQ(q->alpha(), 0);
    run(st.clock(), 0.5);
    // The delay has used up the first 0.5 s, so the tween is halfway. The tolerances are just over
    // one frame's movement: 1/60 = 0.017 in alpha and 100/60 = 1.7 in x.
    EXPECT_NEAR(q->alpha(), 0.5, 0.02);
    EXPECT_NEAR(q->x(), 50, 2);
    run(st.clock(), 0.5);
    EXPECT_TRUE(done);
    EXPECT_DOUBLE_EQ(q->alpha(), 1);
    EXPECT_DOUBLE_EQ(q->x(), 100);

    // Easing curves start at 0 and end at 1, back overshoots, bounce stays within.
    for (auto fn : {ease::linear, ease::outBack, ease::inOutElastic, ease::outBounce, ease::inOutQuad}) {
        EXPECT_NEAR(fn(0), 0, 1e-9);
        EXPECT_NEAR(fn(1), 1, 1e-9);
    }
    EXPECT_GT(ease::outBack(0.7), 1.0);
}

TEST(Tween, RepeatReverseAndEndsWithItsNode) {
    Stage st(100, 100);
    auto* q = st.make<Quad>(10, 10);
    int repeats = 0;
    // repeat(1) means one run more, two in all: up to 10, then back to 0. onRepeat is called once,
    // between them.
    q->tween(0.5).to(TweenProp::Y, 10).repeat(1).reverse().onRepeat([&] { ++repeats; });
    run(st.clock(), 0.5);
    EXPECT_DOUBLE_EQ(q->y(), 10);
    run(st.clock(), 0.5);
    EXPECT_EQ(repeats, 1);
    EXPECT_DOUBLE_EQ(q->y(), 0);

    // A destroyed node's tweens and delayed calls never run again.
    int calls = 0;
    q->tween(1).to(TweenProp::X, 50);
    q->delayedCall(0.5, [&] { ++calls; });
    q->destroyLater();
    // The node is gone after this and q must not be used. The empty clock below shows that its
    // tasks were removed, not just silenced.
    st.collectGarbage();
    run(st.clock(), 2);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(st.clock().size(), 0u);
}

TEST(Clock, DisplayClockStopsWhileRuntimeTimersRun) {
    auto app = pv::test::headlessApp(200, 200);
    int display = 0, runtime = 0;
    // A repeat count of 0 goes on without end: ten calls for each 60 frames.
    app->stage().clock().delayedCall(
        0.1, [&] { ++display; }, {}, nullptr, 0);
    app->timers().delayedCall(
        0.1, [&] { ++runtime; }, {}, nullptr, 0);
    for (int i = 0; i < 60; ++i) app->frame();
    EXPECT_EQ(display, 10);
    EXPECT_EQ(runtime, 10);

    app->stage().stop();
    for (int i = 0; i < 60; ++i) app->frame();
    EXPECT_EQ(display, 10);
    EXPECT_EQ(runtime, 20);

    app->stage().start();
    for (int i = 0; i < 60; ++i) app->frame();
    // Time spent stopped is not caught up: ten more calls, not twenty.
    EXPECT_EQ(display, 20);
    EXPECT_EQ(runtime, 30);
}

TEST(FrameClip, PlaysFramesOnTheClockAndCompletes) {
    auto app = pv::test::headlessApp(100, 100);
    std::vector<Texture> frames;
    for (uint32_t c : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu})
        frames.push_back(*Texture::solid(app->renderer(), 4, 4, c));
    auto* clip = app->stage().make<FrameClip>(frames, 10);
    int completes = 0, hitSecond = 0;
    clip->onComplete = [&] { ++completes; };
    clip->setFrameAction(1, [&] { ++hitSecond; });
    clip->setLoop(false);
    clip->play();
    for (int i = 0; i < 6; ++i) app->frame();  // 0.1 s
    EXPECT_EQ(clip->currentFrame(), 1u);
    EXPECT_EQ(hitSecond, 1);
    for (int i = 0; i < 30; ++i) app->frame();
    // Thirty more frames are 0.5 s, past the clip's 0.3 s, so it rests on its last frame and
    // completes once.
    EXPECT_EQ(clip->currentFrame(), 2u);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(clip->playing());
}

TEST(FrameClip, StopsOffStageAndKeepsItsRateWhenAddedBack) {
    auto app = pv::test::headlessApp(100, 100);
    std::vector<Texture> frames;
    for (int i = 0; i < 10; ++i) frames.push_back(*Texture::solid(app->renderer(), 4, 4, 0xFF000000u + i));
    auto* clip = app->stage().make<FrameClip>(frames, 10);
    clip->play();
    for (int i = 0; i < 6; ++i) app->frame();
    EXPECT_EQ(clip->currentFrame(), 1u);
    // Keeps ownership while the clip is off the stage; dropping the result would destroy the clip
    // and leave the pointer dangling.
    auto owned = clip->removeFromParent();
    for (int i = 0; i < 12; ++i) app->frame();
    EXPECT_EQ(clip->currentFrame(), 1u);  // off the stage it waits
    app->stage().addChild(std::move(owned));
    for (int i = 0; i < 6; ++i) app->frame();
    EXPECT_EQ(clip->currentFrame(), 2u);  // one frame per 0.1 s, not two
}
