/*
 * Drives modal dialogs with synthetic touches and keys on an 800 x 480 stage, then drives timed
 * notifications from a clock advanced by hand. The dialog tests share a fixture with a full-stage
 * quad under the dialog layer; counters on the quad and on the stage turn a touch that leaks past
 * a dialog into a nonzero number. Answers go into vectors that are compared whole, so a callback
 * that runs twice fails just as one that never runs. The notification tests use no fixture: each
 * owns its clock and looks at what was delivered after advancing it.
 */
#include <SDL_keycode.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/display/AssetStore.hpp"
#include "platform/display/FontLibrary.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/TextField.hpp"
#include "platform/runtime/Application.hpp"
#include "platform/ui/Dialogs.hpp"
#include "platform/ui/LocalNotifications.hpp"
#include "BuildPaths.hpp"

namespace pv {
namespace {

// The stage's tree owns the quad and the layer; below_ and layer_ are plain pointers into it and
// must not be used once their node has gone.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        fonts_ = std::make_unique<FontLibrary>();
        fonts_->addFontFile("Vera", std::filesystem::path(PV_SOURCE_ASSETS) / "fonts" / "Vera.ttf");
        fonts_->addFontFile("Vera-Bold", std::filesystem::path(PV_SOURCE_ASSETS) / "fonts" / "Vera-Bold.ttf");
        FontLibrary::setCurrent(fonts_.get());
        stage_ = std::make_unique<Stage>(800, 480);
        // Covers the whole stage and is made before the layer, so it lies underneath and catches a
        // touch at any point the layer lets through.
        below_ = stage_->make<Quad>(800, 480, 0x00FF00);
        below_->addEventListener("touch", [this](Event&) { ++touchesBelow_; });
        // Counts what bubbles up as well: a touch that lands on the dialog misses the quad but
        // could still climb to the stage.
        stage_->addEventListener("touch", [this](Event&) { ++touchesOnStage_; });
        layer_ = stage_->make<DialogLayer>();
    }
    void TearDown() override {
        // The stage goes first, so that no text node outlives the font library it was set with.
        stage_.reset();
        fonts_.reset();
    }

    // Bounds against nullptr are in stage coordinates, the ones touch() takes, so the result also
    // holds for a node under a shifted parent.
    Vec2 centreOf(Node* n) const {
        Rect b = n->boundsIn(nullptr);
        return {b.x + b.width / 2, b.y + b.height / 2};
    }
    // One finger pressed and lifted at the same point. A touch listener that does not look at the
    // phase runs twice for it, so the counters rise by 2 per tap.
    void tap(Vec2 p) {
        stage_->touch(1, TouchPhase::Began, p);
        stage_->touch(1, TouchPhase::Ended, p);
    }
    void tapButton(size_t i) {
        // A fatal assertion in a helper leaves just the helper: with a bad index the failure is
        // recorded, nothing is tapped, and the calling test runs on.
        ASSERT_NE(layer_->button(i), nullptr);
        tap(centreOf(layer_->button(i)));
    }
    // Appends to answers_, so a test that loops has to clear the vector before each round.
    std::function<void(bool)> record() {
        return [this](bool yes) { answers_.push_back(yes); };
    }
    // Every text shown under `n`, as a tree dump would list them.
    static void texts(const Node& n, std::vector<std::string>& out) {
        // Walks parent first, then children in order, so the list comes out in tree order; nodes
        // whose description has no "text" are passed over.
        nlohmann::json j;
        n.describe(j);
        if (j.contains("text")) out.push_back(j["text"]);
        for (auto& c : n.children()) texts(*c, out);
    }

    std::unique_ptr<FontLibrary> fonts_;
    std::unique_ptr<Stage> stage_;
    Quad* below_ = nullptr;
    DialogLayer* layer_ = nullptr;
    std::vector<bool> answers_;
    int touchesBelow_ = 0, touchesOnStage_ = 0;
};

TEST_F(DialogTest, TappingAButtonAnswers) {
    // The first pair spells out its type because the loop deduces the element type from it; the
    // braced second one then converts.
    for (auto [button, yes] : {std::pair{size_t(0), true}, {size_t(1), false}}) {
        answers_.clear();
        layer_->showYesNo("Confirm Exit", "Are you sure that you want exit from this app?", "Yes", "No", record());
        ASSERT_TRUE(layer_->isOpen());
        EXPECT_TRUE(layer_->visible());
        EXPECT_EQ(layer_->currentTitle(), "Confirm Exit");
        EXPECT_EQ(layer_->buttonCount(), 2u);
        tapButton(button);
        EXPECT_EQ(answers_, std::vector<bool>{yes});
        EXPECT_FALSE(layer_->isOpen());
        EXPECT_FALSE(layer_->visible());
        stage_->advanceTime(0);  // the old panel goes at the safe point
        EXPECT_EQ(touchesBelow_, 0);
        EXPECT_EQ(touchesOnStage_, 0);
    }
    // Closed, the layer lets touches through (both phases of the tap).
    tap({10, 10});
    EXPECT_EQ(touchesBelow_, 2);
}

TEST_F(DialogTest, ATouchThatSlidesOffTheButtonDoesNothing) {
    layer_->showYesNo("Confirm?", "Sure?", "Yes", "No", record());
    Vec2 yes = centreOf(layer_->button(0));
    stage_->touch(1, TouchPhase::Began, yes);
    // The press alone must not answer. The release decides, and 200 units lower it is off the
    // button, so the dialog stays open with no answer.
    stage_->touch(1, TouchPhase::Moved, {yes.x, yes.y + 200});
    stage_->touch(1, TouchPhase::Ended, {yes.x, yes.y + 200});
    EXPECT_TRUE(answers_.empty());
    EXPECT_TRUE(layer_->isOpen());
}

TEST_F(DialogTest, KeysAnswerAndGoNoFurther) {
    struct Case {
        int key;
        bool yes;
    };
    for (auto c :
         {Case{SDLK_RETURN, true}, Case{SDLK_KP_ENTER, true}, Case{keys::Back, false}, Case{SDLK_ESCAPE, false}}) {
        answers_.clear();
        layer_->showYesNo("Confirm?", "Are you sure want to back? Note: Game is running.", "Yes", "No", record());
        // key() returns true when the key was taken, which is how the caller learns that the game
        // should not act on it.
        EXPECT_TRUE(stage_->key(c.key)) << c.key;
        EXPECT_EQ(answers_, std::vector<bool>{c.yes}) << c.key;
        EXPECT_FALSE(layer_->isOpen());
    }
    // Closed, keys are the game's again.
    EXPECT_FALSE(stage_->key(keys::Back));
}

TEST_F(DialogTest, BackIsPreventedWhileADialogIsOpen) {
    int gameBacks = 0;
    // Stands in for the game's own Back handling, which ignores an event already prevented. The
    // first Back answers the dialog and leaves the count at 0; the second finds no dialog and
    // makes it 1.
    stage_->addEventListener("keyDown", [&](Event& e) {
        if (e.defaultPrevented()) return;
        if (e.keyCode == keys::Back) ++gameBacks;
    });
    layer_->showYesNo("Confirm?", "Back?", "Yes", "No", record());
    EXPECT_TRUE(stage_->key('a'));  // other keys are swallowed too, and change nothing
    EXPECT_TRUE(layer_->isOpen());
    EXPECT_TRUE(stage_->key(keys::Back));
    EXPECT_EQ(gameBacks, 0);
    EXPECT_EQ(answers_, std::vector<bool>{false});
    stage_->key(keys::Back);
    EXPECT_EQ(gameBacks, 1);
}

TEST_F(DialogTest, AChoiceNamesTheButtonChosenAndBackNamesNone) {
    std::vector<std::string> labels;
    // Called four times with the same labels, and each round ends differently: tapping button 1
    // gives "Skip", Return gives the first label "Next", and Back and dismiss() both give an empty
    // string. The callback thus runs once however the dialog closes.
    auto ask = [&] {
        layer_->showChoice("Training Session Result", "Perfect!", {"Next", "Skip"},
                           [&](const std::string& label) { labels.push_back(label); });
    };
    ask();
    EXPECT_EQ(layer_->buttonCount(), 2u);
    tapButton(1);
    ask();
    stage_->key(SDLK_RETURN);
    ask();
    EXPECT_TRUE(stage_->key(keys::Back));  // closed, and the game does not hear it
    EXPECT_FALSE(layer_->isOpen());
    ask();
    layer_->dismiss();
    EXPECT_EQ(labels, (std::vector<std::string>{"Skip", "Next", "", ""}));
    // Without labels it still offers one way out.
    layer_->showChoice("t", "x", {}, nullptr);
    EXPECT_EQ(layer_->buttonCount(), 1u);
    // Answers by index without a touch. The callback is null here, so closing has to work with
    // nobody to tell.
    layer_->press(0);
    EXPECT_FALSE(layer_->isOpen());
}

TEST_F(DialogTest, TheDimSheetSwallowsTouchesOutsideThePanel) {
    layer_->showYesNo("Confirm?", "Sure?", "Yes", "No", record());
    Node* panel = layer_->button(0)->parent();
    Rect p = panel->boundsIn(nullptr);
    // Two stage corners, a point 10 units left of the panel, and one on the panel itself near its
    // top left, away from the buttons. Bare panel has to swallow touches just as the sheet does.
    for (Vec2 at : {Vec2{5, 5}, Vec2{795, 475}, Vec2{p.x - 10, p.y + p.height / 2}, Vec2{p.x + 30, p.y + 10}}) {
        tap(at);
        EXPECT_TRUE(layer_->isOpen());
    }
    EXPECT_TRUE(answers_.empty());
    EXPECT_EQ(touchesBelow_, 0);
    EXPECT_EQ(touchesOnStage_, 0);
}

TEST_F(DialogTest, CoversTheStageFromAMovedParent) {
    auto* root = stage_->make<Node>();
    // A sheet placed at the layer's own origin would begin at x 26.5 and miss the tap at x 1. The
    // panel must likewise centre on the stage's 400, 240 and not on the parent.
    root->setX(26.5);
    auto* inner = root->make<DialogLayer>();
    bool closed = false;
    inner->showAlert("Internet Error", "Lost the connection.", "Continue", [&] { closed = true; });
    tap({1, 1});
    tap({799, 479});
    EXPECT_EQ(touchesBelow_, 0);
    Rect panel = inner->button(0)->parent()->boundsIn(nullptr);
    EXPECT_NEAR(panel.x + panel.width / 2, 400, 1);
    EXPECT_NEAR(panel.y + panel.height / 2, 240, 1);
    tap(centreOf(inner->button(0)));
    EXPECT_TRUE(closed);
}

TEST_F(DialogTest, DialogsWaitTheirTurn) {
    std::vector<std::string> order;
    layer_->showYesNo("First", "1", "Yes", "No", [&](bool) { order.push_back("First"); });
    layer_->showAlert("Second", "2", "Continue", [&] { order.push_back("Second"); });
    layer_->showYesNo("Third", "3", "Yes", "No", [&](bool) { order.push_back("Third"); });
    EXPECT_EQ(layer_->currentTitle(), "First");
    // Counts the dialogs waiting, without the one on show: three asked, two queued.
    EXPECT_EQ(layer_->queued(), 2u);
    tapButton(1);
    // The next dialog is up as soon as the tap returns, with no advanceTime() between.
    EXPECT_EQ(layer_->currentTitle(), "Second");
    EXPECT_EQ(layer_->currentText(), "2");
    EXPECT_EQ(layer_->buttonCount(), 1u);
    stage_->key(keys::Back);  // closing an alert is its answer
    EXPECT_EQ(layer_->currentTitle(), "Third");
    stage_->key(SDLK_RETURN);
    EXPECT_EQ(order, (std::vector<std::string>{"First", "Second", "Third"}));
    EXPECT_FALSE(layer_->isOpen());
}

TEST_F(DialogTest, AnAnswerMayOpenAnotherDialog) {
    // Just the follow-up is wired to record(), so the single true found in answers_ at the end
    // belongs to "Really?".
    layer_->showYesNo("Reset?", "Start again?", "Yes", "No", [this](bool yes) {
        if (yes) layer_->showYesNo("Really?", "All progress goes.", "Yes", "No", record());
    });
    layer_->showAlert("Later", "Queued before", "OK", nullptr);
    tapButton(0);
    EXPECT_EQ(layer_->currentTitle(), "Later");  // those already waiting come first
    stage_->key(SDLK_RETURN);
    EXPECT_EQ(layer_->currentTitle(), "Really?");
    tapButton(0);
    EXPECT_EQ(answers_, std::vector<bool>{true});
    EXPECT_FALSE(layer_->isOpen());

    // Alone, the follow-up shows at once.
    layer_->showAlert("Saved", "Done.", "OK", [this] { layer_->showAlert("Next", "More.", "OK", nullptr); });
    stage_->key(SDLK_RETURN);
    EXPECT_EQ(layer_->currentTitle(), "Next");
}

TEST_F(DialogTest, TheTreeShowsTheTextsAndTheLayerIsOnTop) {
    stage_->make<Quad>(10, 10);  // something added after the layer
    layer_->showYesNo("Confirm Exit", "Are you sure that you want exit from this app?", "Yes", "No", record());
    // The last child is drawn on top, so showing a dialog has to lift the layer above the quad
    // added after it.
    EXPECT_EQ(stage_->childAt(stage_->numChildren() - 1), layer_);
    std::vector<std::string> shown;
    texts(*layer_, shown);
    EXPECT_EQ(shown, (std::vector<std::string>{"Confirm Exit", "Are you sure that you want exit from this app?", "Yes",
                                               "No"}));
    // The panel fits the wrapped text and stays on the stage.
    Rect panel = layer_->button(0)->parent()->boundsIn(nullptr);
    EXPECT_GE(panel.x, 0);
    EXPECT_GE(panel.y, 0);
    EXPECT_LE(panel.bottom(), 480);
    EXPECT_GT(panel.height, 120);
}

TEST_F(DialogTest, AVeryLongTextStillLeavesTheButtonsOnScreen) {
    std::string text;
    // Makes 1500 characters. The test does not say what becomes of the text, just that the button
    // lies within the stage's height and can still be tapped.
    for (int i = 0; i < 300; ++i) text += "word ";
    layer_->showAlert("Terms", text, "OK", nullptr);
    Rect b = layer_->button(0)->boundsIn(nullptr);
    EXPECT_GE(b.y, 0);
    EXPECT_LE(b.bottom(), 480);
    tapButton(0);
    EXPECT_FALSE(layer_->isOpen());
}

TEST_F(DialogTest, AnAnswerMayRemoveTheLayer) {
    // The ownership that removeFromParent() hands back is dropped, so the layer goes while it is
    // still handling its own button, with another dialog queued. layer_ must not be touched after
    // the tap.
    layer_->showYesNo("Bye", "Leave?", "Yes", "No", [this](bool) { layer_->removeFromParent(); });
    layer_->showAlert("Never", "shown", "OK", nullptr);
    tapButton(0);
    stage_->advanceTime(0);
    EXPECT_FALSE(stage_->key(keys::Back));  // its key listener went with it
}

// ---- local notifications ----

TEST(LocalNotifications, FireWhenDueInTimeOrder) {
    Clock clock;
    LocalNotifications notes(clock);
    std::vector<int> fired;
    notes.onDelivered = [&](const LocalNotification& n) { fired.push_back(n.id); };
    EXPECT_FALSE(notes.registered());
    notes.registerForNotifications();
    EXPECT_TRUE(notes.registered());

    // schedule() takes a time on the clock and scheduleIn() a delay from now; with the clock still
    // at its start the two agree.
    notes.schedule(101, "Come back!", "Hey, Your free spin ready to tap.", 10, "Spin now");
    notes.scheduleIn(7, "Early", "", 5);
    notes.schedule(8, "Late", "", 20);
    ASSERT_EQ(notes.pending().size(), 3u);
    // Pending notes are kept by due time and not by order of scheduling: 7 at 5 s, 101 at 10 s, 8
    // at 20 s.
    EXPECT_EQ(notes.pending().front().id, 7);

    // 540 steps of 1/60 make 9 s, past the 5 s note and short of the 10 s one. The next 60 steps
    // bring the sum to 10 s, right where 101 is due.
    for (int i = 0; i < 60 * 9; ++i) clock.advance(1.0 / 60);
    EXPECT_EQ(fired, std::vector<int>{7});
    for (int i = 0; i < 60; ++i) clock.advance(1.0 / 60);
    EXPECT_EQ(fired, (std::vector<int>{7, 101}));
    EXPECT_EQ(notes.delivered().back().action, "Spin now");
    EXPECT_TRUE(notes.cancel(8));
    EXPECT_FALSE(notes.cancel(8));
    // Runs well past 20 s, when the cancelled note 8 would have fired.
    clock.advance(100);
    EXPECT_EQ(fired, (std::vector<int>{7, 101}));
    EXPECT_TRUE(notes.pending().empty());
}

TEST(LocalNotifications, RescheduleReplacesAndPastTimesFireAtTheNextTick) {
    Clock clock;
    LocalNotifications notes(clock);
    notes.schedule(101, "Come back!", "one", 10);
    notes.schedule(101, "Come back!", "two", 30);
    ASSERT_EQ(notes.pending().size(), 1u);
    EXPECT_EQ(notes.pending()[0].text, "two");
    // 12 s is past the first due time and short of the second, so a leftover of the replaced note
    // would show up here.
    clock.advance(12);
    EXPECT_TRUE(notes.delivered().empty());

    // The time -1 lies behind the clock, now at 12. The note is not dropped but goes out at the
    // next advance, however short.
    notes.schedule(5, "Now", "", -1);
    clock.advance(0.01);
    ASSERT_EQ(notes.delivered().size(), 1u);
    EXPECT_EQ(notes.delivered()[0].id, 5);
}

TEST(LocalNotifications, AHandlerMayScheduleAndTheClockMayOutliveThem) {
    Clock clock;
    {
        LocalNotifications notes(clock);
        // Adds to the schedule from inside a delivery. With a delay of 0 the new note is due at
        // once, and the 0.01 step below gives it a tick to go out in.
        notes.onDelivered = [&](const LocalNotification& n) {
            if (n.id == 1) notes.scheduleIn(2, "again", "", 0);
        };
        notes.schedule(1, "first", "", 1);
        clock.advance(1);
        clock.advance(0.01);
        EXPECT_EQ(notes.delivered().size(), 2u);
        // Still pending when the block ends, so the object is destroyed with work left on a clock
        // that lives on.
        notes.schedule(3, "never", "", 50);
    }
    clock.advance(100);  // the driver went with them
    EXPECT_EQ(clock.size(), 0u);
}

}  // namespace
}  // namespace pv
