// Buttons, toggle buttons and scroll lists on a real headless stage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HeadlessStage.hpp"
#include "platform/display/Image.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ScrollContainer.hpp"

namespace pv {
namespace {

using test::HeadlessStage;

// Stands in for a text field: a box that reports its text in dumps.
class Label : public Quad {
public:
    Label(double w, double h, std::string text) : Quad(w, h), text_(std::move(text)) {}
    // Writes the same "text" key that a button looks for when it reports the text of its label.
    void describe(nlohmann::json& j) const override { j["text"] = text_; }

private:
    std::string text_;
};

// One white button of 80 x 40 at (100, 100), covering x 100 to 180 and y 100 to 140. The touch
// points in the tests below are chosen against those edges.
struct ButtonFixture : ::testing::Test {
    HeadlessStage hs;
    // Not owned: the stage holds the button.
    Button* button = nullptr;
    // Counts "triggered" events. Tests that send several touch sequences either reset it or expect
    // running totals.
    int triggered = 0;

    void SetUp() override {
        // Fatal, so that no test runs on a stage that failed to start; the app's own message is
        // shown.
        ASSERT_TRUE(hs.app->ok()) << hs.app->error();
        button = hs.stage().addChild(std::make_unique<Button>(hs.solid(80, 40)));
        button->setPosition(100, 100);
        button->addEventListener("triggered", [this](Event&) { ++triggered; });
    }
};

// A pressed button is drawn at 0.9 of its size about its centre: 80 becomes 72 and 40 becomes 36.
// Half of each difference moves the corner, by 4 to x 104 and by 2 to y 102.
TEST_F(ButtonFixture, ShrinksAboutItsCentreWhilePressedWithoutDownSkin) {
    hs.touch(TouchPhase::Began, 120, 120);
    EXPECT_TRUE(button->pressed());
    Rect b = button->bounds();
    EXPECT_DOUBLE_EQ(b.width, 72);
    EXPECT_DOUBLE_EQ(b.height, 36);
    EXPECT_DOUBLE_EQ(b.x, 104);
    EXPECT_DOUBLE_EQ(b.y, 102);
    EXPECT_EQ(button->x(), 100);  // the layout position does not move
    // The release happens inside the shrunken button, so it triggers and the full bounds return.
    hs.touch(TouchPhase::Ended, 120, 120);
    EXPECT_FALSE(button->pressed());
    EXPECT_EQ(button->bounds(), (Rect{100, 100, 80, 40}));
    EXPECT_EQ(triggered, 1);
}

struct TouchPath {
    const char* what;
    // Played in order by a single finger. Each path ends with Ended, so that the next one starts
    // with no touch left over.
    std::vector<std::pair<TouchPhase, Vec2>> steps;
    int triggers;
};

// What counts is that the touch began on the button and is over it when it ends; leaving in
// between does no harm. The right edge is outside: 100 + 80 = 180, so a touch ending at x 180
// doesn't trigger.
TEST_F(ButtonFixture, TriggersOnlyWhenTheTouchEndsOnIt) {
    const std::vector<TouchPath> paths = {
        {"tap", {{TouchPhase::Began, {120, 120}}, {TouchPhase::Ended, {120, 120}}}, 1},
        {"small move inside",
         {{TouchPhase::Began, {120, 120}}, {TouchPhase::Moved, {170, 135}}, {TouchPhase::Ended, {170, 135}}},
         1},
        {"slide off",
         {{TouchPhase::Began, {120, 120}}, {TouchPhase::Moved, {300, 300}}, {TouchPhase::Ended, {300, 300}}},
         0},
        {"ends just past the edge", {{TouchPhase::Began, {120, 120}}, {TouchPhase::Ended, {180, 120}}}, 0},
        {"off and back on",
         {{TouchPhase::Began, {120, 120}},
          {TouchPhase::Moved, {300, 300}},
          {TouchPhase::Moved, {150, 110}},
          {TouchPhase::Ended, {150, 110}}},
         1},
        {"began elsewhere",
         {{TouchPhase::Began, {20, 20}}, {TouchPhase::Moved, {120, 120}}, {TouchPhase::Ended, {120, 120}}},
         0},
    };
    for (const auto& p : paths) {
        // All paths share one button and one counter, so the count starts again for each.
        triggered = 0;
        for (auto& [phase, at] : p.steps) hs.touch(phase, at.x, at.y);
        EXPECT_EQ(triggered, p.triggers) << p.what;
        EXPECT_FALSE(button->pressed()) << p.what;
    }
}

TEST_F(ButtonFixture, SlidingOffReturnsToTheUpState) {
    hs.touch(TouchPhase::Began, 120, 120);
    hs.touch(TouchPhase::Moved, 300, 300);
    // The finger is still down here. Leaving the button is enough to restore its look, before the
    // touch ends.
    EXPECT_FALSE(button->pressed());
    EXPECT_DOUBLE_EQ(button->width(), 80);
    hs.touch(TouchPhase::Ended, 300, 300);
}

// The last argument of touch() tells the fingers apart. The press belongs to finger 1, so finger 2
// can begin and end on the button without triggering or releasing it.
TEST_F(ButtonFixture, ASecondFingerDoesNotTakeOverThePress) {
    hs.touch(TouchPhase::Began, 120, 120, 1);
    hs.touch(TouchPhase::Began, 130, 120, 2);
    hs.touch(TouchPhase::Ended, 130, 120, 2);
    EXPECT_EQ(triggered, 0);
    EXPECT_TRUE(button->pressed());
    hs.touch(TouchPhase::Ended, 120, 120, 1);
    EXPECT_EQ(triggered, 1);
}

TEST_F(ButtonFixture, TriggeredBubblesToAncestors) {
    int seen = 0;
    hs.stage().addEventListener("triggered", [&](Event& e) {
        ++seen;
        // The target remains the button although the listener sits on the stage, so an ancestor
        // can tell which button fired.
        EXPECT_EQ(e.target, button);
    });
    hs.tap(120, 120);
    EXPECT_EQ(seen, 1);
}

TEST_F(ButtonFixture, DisabledIgnoresTouchesAndFades) {
    // The fade is measured against this: white at half alpha over black gives about 128. Another
    // background would change the expected value.
    hs.stage().setBackgroundColor(0x000000);
    EXPECT_EQ(hs.pixel(140, 120), 0xFFFFFFu);
    button->setEnabled(false);
    hs.tap(120, 120);
    EXPECT_EQ(triggered, 0);
    EXPECT_FALSE(button->pressed());
    // One channel is enough, as white fading over black stays grey.
    uint32_t grey = hs.pixel(140, 120) & 0xFF;
    EXPECT_NEAR(grey, 128, 2);
    button->setEnabled(true);
    hs.tap(120, 120);
    EXPECT_EQ(triggered, 1);
}

TEST_F(ButtonFixture, DisablingMidPressDropsThePress) {
    hs.touch(TouchPhase::Began, 120, 120);
    // Enabled again before the finger lifts, so the missing trigger can't be put down to the
    // button still being disabled. The press itself was forgotten.
    button->setEnabled(false);
    button->setEnabled(true);
    hs.touch(TouchPhase::Ended, 120, 120);
    EXPECT_EQ(triggered, 0);
}

TEST_F(ButtonFixture, DisabledSkinReplacesTheFade) {
    button->setDisabledSkin(std::make_unique<Image>(hs.solid(80, 40, 0xFFFF0000)));
    button->setEnabled(false);
    // Full red, not half, shows that a disabled skin is drawn without the fade used when there is
    // none.
    EXPECT_EQ(hs.pixel(140, 120), 0xFF0000u);
    button->setEnabled(true);
    EXPECT_EQ(hs.pixel(140, 120), 0xFFFFFFu);
}

TEST_F(ButtonFixture, PressedScaleOneDoesNotShrink) {
    // A scale of 1 turns the shrinking off but leaves triggering as it was.
    button->setPressedScale(1);
    hs.touch(TouchPhase::Began, 120, 120);
    EXPECT_DOUBLE_EQ(button->width(), 80);
    hs.touch(TouchPhase::Ended, 120, 120);
    EXPECT_EQ(triggered, 1);
}

TEST_F(ButtonFixture, LabelIsCentredAndReportsItsText) {
    Node* label = button->setLabel(std::make_unique<Label>(20, 10, "PLAY"));
    EXPECT_EQ(button->labelNode(), label);
    // The label takes half the free space on each side: (80 - 20) / 2 = 30 and (40 - 10) / 2 = 15.
    EXPECT_EQ(label->boundsIn(button), (Rect{30, 15, 20, 10}));
    nlohmann::json j;
    button->describe(j);
    EXPECT_EQ(j["text"], "PLAY");
    // A label that grows is centred again before the next drawing.
    static_cast<Quad*>(label)->setSize(40, 10);
    // The button isn't told that its label grew. It centres the label again during the frame, so
    // one must pass before the check, which expects (80 - 40) / 2 = 20.
    hs.frames(1);
    EXPECT_EQ(label->boundsIn(button), (Rect{20, 15, 40, 10}));
    // Stretching the button stretches its skin, not its label.
    button->setWidth(160);
    EXPECT_DOUBLE_EQ(button->width(), 160);
    // Measured in the button's own space the label is still 40 wide and only moves, to (160 - 40)
    // / 2 = 60, while the skin takes the full 160.
    EXPECT_EQ(label->boundsIn(button), (Rect{60, 15, 40, 10}));
    EXPECT_DOUBLE_EQ(button->defaultSkin()->width(), 160);
}

TEST_F(ButtonFixture, NoTextWithoutALabelThatHasOne) {
    nlohmann::json j;
    button->describe(j);
    EXPECT_FALSE(j.contains("text"));
    // A plain Quad reports no text, so having a label is not enough for the key to appear. The
    // same JSON object serves both calls, which is fine as neither adds the key.
    button->setLabel(std::make_unique<Quad>(10, 10));
    button->describe(j);
    EXPECT_FALSE(j.contains("text"));
}

TEST_F(ButtonFixture, DownSkinShowsWhilePressedInsteadOfShrinking) {
    auto* b = hs.stage().addChild(std::make_unique<Button>(hs.solid(80, 40), hs.solid(80, 40, 0xFF00FF00)));
    b->setPosition(300, 100);
    // Presses the second button, at (300, 100), and leaves the fixture's own button alone.
    hs.touch(TouchPhase::Began, 320, 120);
    EXPECT_EQ(hs.pixel(340, 120), 0x00FF00u);
    EXPECT_DOUBLE_EQ(b->width(), 80);
    // The skins are swapped in the display tree, not just hidden: the one not in use has no stage.
    EXPECT_NE(b->downSkin()->stage(), nullptr);
    EXPECT_EQ(b->defaultSkin()->stage(), nullptr);
    hs.touch(TouchPhase::Ended, 320, 120);
    EXPECT_EQ(hs.pixel(340, 120), 0xFFFFFFu);
}

TEST_F(ButtonFixture, ATriggeredListenerMayDestroyTheButton) {
    // Runs after the fixture's counting listener on the same button. destroyLater() puts off the
    // removal, so the button survives the event being sent from it, and a frame is run before the
    // stage is expected to be empty.
    button->addEventListener("triggered", [this](Event&) { button->destroyLater(); });
    hs.tap(120, 120);
    hs.frames(1);
    EXPECT_EQ(hs.stage().numChildren(), 0u);
    EXPECT_EQ(triggered, 1);
}

TEST(ToggleButton, EachPressTogglesAndReportsChangeBeforeTriggered) {
    HeadlessStage hs;
    auto* t = hs.stage().addChild(std::make_unique<ToggleButton>(hs.solid(40, 40), hs.solid(40, 40, 0xFF0000FF)));
    t->setPosition(10, 10);
    std::vector<std::string> log;
    // Reads the state from inside the listener, which shows that the button has already switched
    // when "change" arrives.
    t->addEventListener("change", [&](Event&) { log.push_back(t->isSelected() ? "change:on" : "change:off"); });
    t->addEventListener("triggered", [&](Event&) { log.push_back("triggered"); });
    hs.tap(20, 20);
    EXPECT_TRUE(t->isSelected());
    // The button covers 10 to 50 both ways, so (30, 30) is its middle, now showing the blue
    // selected skin.
    EXPECT_EQ(hs.pixel(30, 30), 0x0000FFu);
    hs.tap(20, 20);
    EXPECT_FALSE(t->isSelected());
    EXPECT_EQ(hs.pixel(30, 30), 0xFFFFFFu);
    // The order matters to listeners: by the time "triggered" arrives, the new state is set and
    // has been reported.
    EXPECT_EQ(log, (std::vector<std::string>{"change:on", "triggered", "change:off", "triggered"}));
}

TEST(ToggleButton, SetSelectedReportsOnlyChanges) {
    HeadlessStage hs;
    auto* t = hs.stage().addChild(std::make_unique<ToggleButton>(hs.solid(40, 40), hs.solid(40, 40)));
    int changes = 0;
    t->addEventListener("change", [&](Event&) { ++changes; });
    // Already unselected, so nothing changes and no event is sent. The second call with true
    // further down is silent for the same reason.
    t->setSelected(false);
    EXPECT_EQ(changes, 0);
    t->setSelected(true);
    t->setSelected(true);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(t->isSelected());
    nlohmann::json j;
    t->describe(j);
    EXPECT_EQ(j["selected"], true);
    // It measures as its default skin and does not shrink while pressed.
    EXPECT_EQ(t->defaultSkin()->width(), 40);
    hs.touch(TouchPhase::Began, 20, 20);
    EXPECT_DOUBLE_EQ(t->width(), 40);
    hs.touch(TouchPhase::Ended, 20, 20);
    // The state was set to true by code, and a press turns it off again: both ways of changing it
    // act on one flag.
    EXPECT_FALSE(t->isSelected());
}

TEST(ToggleButton, DisabledDoesNotToggle) {
    HeadlessStage hs;
    auto* t = hs.stage().addChild(std::make_unique<ToggleButton>(hs.solid(40, 40), hs.solid(40, 40)));
    t->setEnabled(false);
    hs.tap(20, 20);
    EXPECT_FALSE(t->isSelected());
}

// ---- scroll list ----

// A list of 200 x 100 at (100, 50) holding ten rows of 200 x 50: 400 units to scroll down.
struct ScrollFixture : ::testing::Test {
    // The stage in here owns the list, which in turn holds the rows and the button, so the
    // pointers below are for access alone.
    HeadlessStage hs;
    ScrollContainer* list = nullptr;
    Button* rowButton = nullptr;
    int triggered = 0;

    void SetUp() override {
        ASSERT_TRUE(hs.app->ok()) << hs.app->error();
        list = hs.stage().addChild(std::make_unique<ScrollContainer>(200, 100));
        list->setPosition(100, 50);
        // Even rows are green and odd ones red, so one pixel tells which row lies under a point.
        // Children made through the list end up in its content node, not beside it.
        for (int i = 0; i < 10; ++i) list->make<Quad>(200, 50, i % 2 ? 0xFF0000 : 0x00FF00);
        // Runs before the button is added. The button therefore stays at the content's origin, on
        // top of the first row, instead of being stacked as an eleventh row and lengthening the
        // list.
        layoutVertical(*list->content());
        // Covers x 100 to 200 and y 50 to 90 on the stage while the list is at the top. Tests that
        // want a bare row touch x 250.
        rowButton = list->addChild(std::make_unique<Button>(hs.solid(100, 40, 0xFF0000FF)));
        rowButton->addEventListener("triggered", [this](Event&) { ++triggered; });
    }

    // A drag in steps of `step` units, one frame apart.
    void drag(Vec2 from, Vec2 step, int steps, bool release = true) {
        // With release set to false the finger stays down after the last move, so a test can look
        // at the list in mid-drag; it must then send Ended itself.
        hs.touch(TouchPhase::Began, from.x, from.y);
        Vec2 at = from;
        for (int i = 0; i < steps; ++i) {
            at = at + step;
            hs.touch(TouchPhase::Moved, at.x, at.y);
            // Time has to pass between the moves for the drag to have a speed when it is released.
            hs.frames(1);
        }
        if (release) hs.touch(TouchPhase::Ended, at.x, at.y);
    }
    // Runs frames until the list rests. The cap of 600 keeps a list that never stops from hanging
    // the run; the checks that follow would then fail.
    void settle() {
        for (int i = 0; i < 600 && list->isScrolling(); ++i) hs.frames(1);
    }
};

TEST_F(ScrollFixture, MeasuresAsItsViewport) {
    EXPECT_EQ(list->bounds(), (Rect{100, 50, 200, 100}));
    // Ten rows of 50 make 500, less the 100 that are visible. Across, the rows are exactly as wide
    // as the viewport, so there is nothing to scroll.
    EXPECT_DOUBLE_EQ(list->maxVerticalScrollPosition(), 400);
    EXPECT_DOUBLE_EQ(list->maxHorizontalScrollPosition(), 0);
    EXPECT_FALSE(list->canScrollHorizontally());
    EXPECT_TRUE(list->canScrollVertically());
}

TEST_F(ScrollFixture, DragMovesTheContent) {
    hs.touch(TouchPhase::Began, 250, 140);
    hs.touch(TouchPhase::Moved, 250, 135);  // within the threshold: nothing moves
    EXPECT_EQ(list->verticalScrollPosition(), 0);
    EXPECT_FALSE(list->isDragging());
    hs.touch(TouchPhase::Moved, 250, 120);  // the drag starts here
    EXPECT_TRUE(list->isDragging());
    hs.touch(TouchPhase::Moved, 250, 90);
    // Counted from y 120, where the drag began, and not from the first touch at 140: 120 - 90 =
    // 30. The distance spent on passing the threshold doesn't make the content jump.
    EXPECT_DOUBLE_EQ(list->verticalScrollPosition(), 30);
    EXPECT_DOUBLE_EQ(list->content()->y(), -30);
    // Moving back follows the finger just as directly: 120 - 100 = 20.
    hs.touch(TouchPhase::Moved, 250, 100);
    EXPECT_DOUBLE_EQ(list->verticalScrollPosition(), 20);
    hs.touch(TouchPhase::Moved, 400, 100);  // no horizontal scrolling here
    EXPECT_DOUBLE_EQ(list->horizontalScrollPosition(), 0);
    hs.touch(TouchPhase::Ended, 400, 100);
}

TEST_F(ScrollFixture, ClippingHidesTheContentOutsideTheViewport) {
    hs.stage().setBackgroundColor(0x000000);
    // The viewport spans y 50 to 150. Sampling at x 250 avoids the blue button, which ends at 200.
    EXPECT_EQ(hs.pixel(250, 60), 0x00FF00u);   // the first row (green) at the top of the viewport
    EXPECT_EQ(hs.pixel(250, 120), 0xFF0000u);  // the second (red)
    EXPECT_EQ(hs.pixel(250, 160), 0x000000u);  // the third lies below the viewport
    EXPECT_EQ(hs.pixel(250, 30), 0x000000u);
    // One row height, so the second row takes exactly the place of the first.
    list->scrollToPosition(0, 50);
    EXPECT_EQ(hs.pixel(250, 60), 0xFF0000u);  // the second row now at the top
    EXPECT_EQ(hs.pixel(250, 160), 0x000000u);
    // Touches outside the viewport do not reach the hidden rows.
    EXPECT_EQ(hs.stage().hitTest({250, 160}), &hs.stage());
}

TEST_F(ScrollFixture, TapOnAButtonInsideTriggersItButADragDoesNot) {
    hs.tap(150, 60);
    EXPECT_EQ(triggered, 1);
    // A wobble under the threshold is still a tap.
    hs.touch(TouchPhase::Began, 150, 60);
    // Moves 4 across and 6 down, too little to start a drag, so the button keeps its press.
    hs.touch(TouchPhase::Moved, 154, 66);
    hs.touch(TouchPhase::Ended, 154, 66);
    EXPECT_EQ(triggered, 2);
    // A drag that comes back to the button and ends there does not trigger it.
    hs.touch(TouchPhase::Began, 150, 60);
    // Twenty units up passes the threshold. From here the list owns the touch, and the button
    // drops its press for good, even when the finger returns to it.
    hs.touch(TouchPhase::Moved, 150, 40);
    EXPECT_TRUE(list->isDragging());
    EXPECT_FALSE(rowButton->pressed());
    hs.touch(TouchPhase::Moved, 150, 60);
    EXPECT_FALSE(rowButton->pressed());
    hs.touch(TouchPhase::Ended, 150, 60);
    EXPECT_EQ(triggered, 2);
    // Afterwards the button works again.
    settle();
    // The drag may have left the list elsewhere, so it is put back to bring the button under the
    // tap point again.
    list->scrollToPosition(0, 0);
    hs.tap(150, 60);
    EXPECT_EQ(triggered, 3);
}

TEST_F(ScrollFixture, AListenerSeesTheListScrollingWhenTheDragEnds) {
    bool scrollingAtEnd = false;
    rowButton->addEventListener("touch", [&](Event& e) {
        // The list must still count as scrolling while the final touch event is delivered, so that
        // a listener on a row can tell the end of a drag from a tap.
        if (e.touch->phase == TouchPhase::Ended) scrollingAtEnd = list->isScrolling();
    });
    drag({150, 80}, {0, -10}, 4);
    EXPECT_TRUE(scrollingAtEnd);
}

TEST_F(ScrollFixture, InertiaCarriesOnAndSettlesWithinBounds) {
    int completes = 0;
    list->addEventListener("scrollComplete", [&](Event&) { ++completes; });
    drag({250, 140}, {0, -20}, 4);
    // The first step starts the drag and the other three move the list, about 60 units in all.
    // Inertia has to add more than 20 to that.
    double atRelease = list->verticalScrollPosition();
    EXPECT_TRUE(list->isScrolling());
    settle();
    EXPECT_FALSE(list->isScrolling());
    EXPECT_GT(list->verticalScrollPosition(), atRelease + 20);
    EXPECT_GE(list->verticalScrollPosition(), 0);
    EXPECT_LE(list->verticalScrollPosition(), 400);
    // Sent once for the whole movement, not once for the drag and again for the inertia.
    EXPECT_EQ(completes, 1);
}

TEST_F(ScrollFixture, FlingsPastEitherEdgeSpringBackToIt) {
    struct Case {
        const char* what;
        Vec2 step;
        double rest;
    };
    const Case cases[] = {{"past the top", {0, 30}, 0}, {"past the end", {0, -30}, 400}};
    for (const auto& c : cases) {
        // Starts at or near the edge in question: from 380 there are 20 units left, and the two
        // steps after the one that starts the drag ask for 60.
        list->scrollToPosition(0, c.rest == 0 ? 0 : 380);
        drag({250, 100}, c.step, 3);
        settle();
        EXPECT_FALSE(list->isScrolling()) << c.what;
        // Compared as an exact rest position: the spring must finish on the edge, not merely close
        // to it.
        EXPECT_DOUBLE_EQ(list->verticalScrollPosition(), c.rest) << c.what;
    }
}

TEST_F(ScrollFixture, ElasticDragFollowsAThirdPastTheEdge) {
    drag({250, 60}, {0, 30}, 4, false);  // the drag starts after the first step: 90 units past the top
    // The drag starts at y 90 and ends at 180, so the finger pulls 90 units beyond the top and the
    // list gives a third of that. A position outside the range is allowed while a finger holds it.
    EXPECT_NEAR(list->verticalScrollPosition(), -30, 0.5);
    hs.touch(TouchPhase::Ended, 250, 180);
    settle();
    EXPECT_EQ(list->verticalScrollPosition(), 0);
}

TEST_F(ScrollFixture, WithoutElasticityTheDragStopsAtTheEdge) {
    list->setElastic(false);
    drag({250, 60}, {0, 30}, 4, false);
    // The same drag as in the elastic test, but the position is clamped during the drag and not
    // just after release.
    EXPECT_EQ(list->verticalScrollPosition(), 0);
    hs.touch(TouchPhase::Ended, 250, 180);
    settle();
    EXPECT_EQ(list->verticalScrollPosition(), 0);
}

TEST_F(ScrollFixture, AFingerHoldsAMovingList) {
    drag({250, 140}, {0, -20}, 4);
    // Lets inertia run briefly, so that the list is moving by itself when the next touch lands.
    hs.frames(2);
    double held = list->verticalScrollPosition();
    hs.touch(TouchPhase::Began, 250, 100);
    hs.frames(10);
    EXPECT_EQ(list->verticalScrollPosition(), held);
    hs.touch(TouchPhase::Ended, 250, 100);
    hs.frames(10);
    // A touch that ends without having moved gives no new speed, and the old one was dropped when
    // the finger came down.
    EXPECT_EQ(list->verticalScrollPosition(), held);
    EXPECT_FALSE(list->isScrolling());
}

TEST_F(ScrollFixture, ScrollToPositionEasesOnTheClockAndClamps) {
    // The target lies beyond the end and is clamped to 400. Ten frames fall inside the half
    // second, and 35 in total go past it.
    list->scrollToPosition(0, 1000, 0.5);
    EXPECT_TRUE(list->isScrolling());
    hs.frames(10);
    double midway = list->verticalScrollPosition();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 400);
    hs.frames(25);
    EXPECT_EQ(list->verticalScrollPosition(), 400);
    EXPECT_FALSE(list->isScrolling());
    // Without a duration the move is immediate, and a negative target is clamped to 0.
    list->scrollToPosition(0, -50);
    EXPECT_EQ(list->verticalScrollPosition(), 0);
}

TEST_F(ScrollFixture, AScrollCompleteListenerMayStartTheNextScroll) {
    int completes = 0;
    list->addEventListener("scrollComplete", [&](Event&) {
        // Starts the return scroll on the first event only; without the count, each finished
        // scroll would start another. The list must have ended its own scroll before calling, or
        // it would wipe out the one begun here.
        if (++completes == 1) list->scrollToPosition(0, 0, 0.25);
    });
    list->scrollToPosition(0, 200, 0.25);
    hs.frames(40);  // both scrolls: there and back
    EXPECT_EQ(list->verticalScrollPosition(), 0);
    EXPECT_EQ(completes, 2);
}

TEST_F(ScrollFixture, ShrunkContentBringsThePositionBackIntoRange) {
    list->scrollToPosition(0, 400);
    Node* content = list->content();
    while (content->numChildren() > 4) content->removeChild(content->childAt(content->numChildren() - 1));
    // The range is worked out again during a frame, not at the moment of removal. Children go from
    // the end, the button first, so four rows remain: 4 x 50 - 100 = 100.
    hs.frames(1);
    EXPECT_DOUBLE_EQ(list->maxVerticalScrollPosition(), 100);
    EXPECT_DOUBLE_EQ(list->verticalScrollPosition(), 100);
}

TEST_F(ScrollFixture, PolicyDecidesWhichAxesScroll) {
    struct Case {
        ScrollPolicy h, v;
        Vec2 step;
        // A positive expectV means "scrolled down by some amount", because inertia makes the exact
        // figure of no interest; zero is compared exactly.
        double expectH, expectV;
    };
    const Case cases[] = {
        {ScrollPolicy::Auto, ScrollPolicy::Off, {0, -20}, 0, 0},   // vertical drag ignored
        {ScrollPolicy::On, ScrollPolicy::Auto, {-20, 0}, 0, 0},    // short content: bounces back
        {ScrollPolicy::Auto, ScrollPolicy::Auto, {0, -20}, 0, 1},  // > 0: scrolled down
    };
    for (const auto& c : cases) {
        list->scrollToPosition(0, 0);
        list->setHorizontalScrollPolicy(c.h);
        list->setVerticalScrollPolicy(c.v);
        // The finger stays down so that the pull past the end can be seen before the list springs
        // back.
        drag({250, 140}, c.step, 3, false);
        // With the policy On an axis can be pulled even though its content fits, whereas Auto
        // needs something to scroll.
        if (c.h == ScrollPolicy::On) {
            EXPECT_GT(list->horizontalScrollPosition(), 0);  // pulled past the end
        }
        hs.touch(TouchPhase::Ended, 250, 140);
        settle();
        EXPECT_EQ(list->horizontalScrollPosition(), c.expectH);
        if (c.expectV > 0) {
            EXPECT_GT(list->verticalScrollPosition(), 0);
        } else {
            EXPECT_EQ(list->verticalScrollPosition(), 0);
        }
    }
}

TEST_F(ScrollFixture, RemovedWhileFlingingComesToRestInRange) {
    drag({250, 60}, {0, 30}, 3);
    // Keeps the returned ownership in a variable, so the list stays alive for the two checks
    // below.
    auto owned = list->removeFromParent();
    EXPECT_FALSE(list->isScrolling());
    // The fling had pulled the list past the top. Off the stage there are no frames to spring it
    // back, so removal itself has to stop it and bring it into range.
    EXPECT_EQ(list->verticalScrollPosition(), 0);
}

TEST_F(ScrollFixture, FixedScrollBarShowsWhereTheViewportLies) {
    list->setFixedScrollBars(true);
    hs.stage().setBackgroundColor(0x000000);
    list->content()->removeChildren();
    list->make<Quad>(200, 400, 0x000000);  // black content: only the bar shows
    // Content of 400 in a viewport of 100 scrolls by at most 300, so this is the end. The thumb is
    // 100 x 100 / 400 = 25 tall and fills y 125 to 150, which puts the sample at 140 on it and the
    // one at 60 off it.
    list->scrollToPosition(0, 300);
    // The thumb is a quarter of the viewport, at the bottom of the right edge.
    EXPECT_NE(hs.pixel(298, 140), 0x000000u);
    EXPECT_EQ(hs.pixel(298, 60), 0x000000u);
    EXPECT_EQ(hs.pixel(250, 140), 0x000000u);
}

TEST(ListLayout, PlacesChildrenOneAfterAnotherSkippingHiddenOnes) {
    // Has no stage: placing children needs just the parent and their bounds.
    Node parent;
    auto* a = parent.make<Quad>(30, 10);
    auto* hidden = parent.make<Quad>(50, 50);
    hidden->setVisible(false);
    auto* b = parent.make<Quad>(20, 15);
    b->setPivot(5, 5);  // placed by its bounds, not its origin
    layoutVertical(parent, 4);
    EXPECT_EQ(a->bounds().y, 0);
    // The first child's height plus one gap, 10 + 4. The hidden child adds neither its height nor
    // a second gap.
    EXPECT_EQ(b->bounds().y, 14);
    layoutHorizontal(parent, 2);
    EXPECT_EQ(a->bounds().x, 0);
    // Width of the first child plus the gap, 30 + 2. The pivot of 5 doesn't shift the result,
    // since the visible edge is what gets placed.
    EXPECT_EQ(b->bounds().x, 32);
}

}  // namespace
}  // namespace pv
