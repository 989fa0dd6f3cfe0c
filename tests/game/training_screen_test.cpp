// The training on a headless game: its page and steps, the verdicts, skipping
// and finishing with the reward, the back key, and where a skip leads.
#include <gtest/gtest.h>

#include "game/MenuScreen.hpp"
#include "game/basescreen/BaseMainScreen.hpp"
#include "game/custom/Controls.hpp"
#include "game/remoting/RemoteMethods.hpp"
#include "game/util/Ball.hpp"
#include "training_support.hpp"

using namespace pv;
using namespace pv::game;
using namespace pv::game::test;
using nlohmann::json;
using Phase = TrainingGameScreen::Phase;

namespace {

// Plays the training on a headless game, with TrainingShell supplying the opening, the taps, the
// aimed balls and the passing of time. A test opens the page, taps the help picture away and, in
// most cases, plays an attempt up to its verdict dialog. It answers by button index, 0 for the
// first button and 1 for Skip, and then checks the step, the record, the outbox and the page
// shown. Finishing or skipping removes the training from the root, while the back key only hides
// it. The player's record and the parked mode are shared state, so tests set them before the
// answer that depends on them.
const std::string kAdvice6 = "Use Power & Timing meter perfectly and Take 6 Runs";

class Training : public TrainingShell {
protected:
    // Both steps done; the dialog of step 2's success is open.
    void playBothSteps() {
        // The help picture must be showing, so a second call in the same test needs the training
        // opened again first.
        tapHelp();
        ASSERT_TRUE(attempt(Aim::Six));
        answer(0);  // Next
        // A failed ASSERT leaves only this helper, and the calling test goes on with its next
        // line.
        ASSERT_EQ(training->step(), 2u);
        ASSERT_TRUE(attempt(Aim::Four));
        // The step does not move while the dialog is open; the answer decides what follows.
        ASSERT_EQ(training->step(), 2u);
        ASSERT_EQ(verdict().substr(0, 8), "Congrats");
    }
    // Counts every updateUserScore entry in the outbox, whatever caused it, so a test using it
    // must not cause other score reports. An entry without a method reads as an empty string and
    // is passed over.
    size_t rewardReports() const {
        size_t n = 0;
        for (const json& r : outbox())
            if (r.value("method", "") == remoting::method::updateUserScore) ++n;
        return n;
    }
};

TEST_F(Training, ShowsTheHelpPictureFirstAndTheStepAfterATap) {
    startTraining();
    ASSERT_NE(training, nullptr);
    EXPECT_EQ(shown(), std::vector<std::string>{"TrainingGameScreen"});
    EXPECT_EQ(training->phase(), Phase::Help);
    EXPECT_TRUE(training->helpPicture()->visible());
    EXPECT_TRUE(training->darkLayer()->visible());
    EXPECT_TRUE(training->skipButton()->visible());
    EXPECT_FALSE(training->titlePicture()->visible());
    EXPECT_FALSE(training->playButton()->visible());
    EXPECT_FALSE(training->nodes().fielder->visible());
    EXPECT_TRUE(eventLogged("view TrainingScreen"));
    // Opening the page alone does not count as a running game.
    EXPECT_FALSE(StaticKeyEngine::key.isGameRunning);

    tapHelp();
    EXPECT_EQ(training->phase(), Phase::Ready);
    EXPECT_EQ(training->step(), 1u);
    EXPECT_EQ(training->requiredScore(), 6);
    EXPECT_FALSE(training->skipButton()->visible());
    EXPECT_FALSE(training->helpPicture()->visible());
    EXPECT_FALSE(training->darkLayer()->visible());
    EXPECT_TRUE(training->titlePicture()->visible());
    EXPECT_TRUE(training->playButton()->visible());
    EXPECT_EQ(training->stepText()->text(), "Hit & Take Six Runs");
    EXPECT_EQ(training->hintText(0)->text(), "Press & Hold\nwith high power");
    EXPECT_EQ(training->hintText(1)->text(), "Tap to hit\nwith perfect timing");
    EXPECT_TRUE(eventLogged("view TrainingScreen:1"));
    // The six sign blinks and stays yellow; no super-ball sign shows.
    seconds(1);
    EXPECT_EQ(training->nodes().sign(pitch::zone::six)->color(), PitchNodes::kYellow);
    EXPECT_EQ(training->nodes().sign(pitch::zone::four)->color(), PitchNodes::kWhite);
    EXPECT_FALSE(training->nodes().sign(pitch::zone::win)->visible());
    EXPECT_FALSE(training->nodes().sign(pitch::zone::loss)->visible());
}

TEST_F(Training, TheHintLoopRunsUntilPlay) {
    startTraining();
    tapHelp();
    CustomFrameClip* first = training->hintClip(0);
    CustomFrameClip* second = training->hintClip(1);
    EXPECT_TRUE(first->visible());
    EXPECT_FALSE(second->visible());
    seconds(1.9);
    // The first clip is near its end at 1.9 s, the second shows at 2.5 s, and at 3.5 s the first
    // has started over. Bounds are used in place of exact frames, so the check does not hang on a
    // single frame step.
    EXPECT_GE(first->currentFrame(), 16u);
    seconds(0.6);
    EXPECT_TRUE(second->visible());
    EXPECT_TRUE(first->visible());  // it stays shown throughout
    seconds(1.0);
    EXPECT_FALSE(second->visible());
    EXPECT_LE(first->currentFrame(), 5u);  // the first runs again
    tap(*app, *training->playButton());
    EXPECT_FALSE(first->visible());
    EXPECT_FALSE(second->visible());
    // The first clip handed over to the second within 2.5 s, so three seconds give a loop step
    // left waiting enough time to show a clip again.
    seconds(3);
    EXPECT_FALSE(first->visible());
}

TEST_F(Training, CountdownPlacesTheFielderAndBowlsOneBallAtTheTrainingTick) {
    startTraining();
    EXPECT_EQ(training->tickMs(), 24);  // on every system
    tapHelp();
    tap(*app, *training->playButton());
    EXPECT_EQ(training->phase(), Phase::Countdown);
    EXPECT_TRUE(training->ticking());
    CustomFrameClip* count = training->nodes().countdown;
    EXPECT_TRUE(count->visible());
    EXPECT_EQ(count->currentFrame(), 0u);
    EXPECT_DOUBLE_EQ(count->scaleX(), 1);  // no pop
    const pitch::Fielder& f = training->pitchCore().fielder();
    EXPECT_TRUE(f.visible());
    // The fielder is held by reference and changes with the game, so the position is copied now to
    // be compared after the countdown.
    const Vec2 placed{f.transform().x, f.transform().y};
    // Just past one second, so the countdown has surely moved to its second picture, while the
    // ball and the batting input are still held back.
    seconds(1.02);
    EXPECT_EQ(count->currentFrame(), 1u);
    EXPECT_DOUBLE_EQ(count->scaleX(), 1);
    EXPECT_FALSE(training->pitchCore().ball().visible());
    EXPECT_FALSE(training->nodes().battingInput());
    seconds(3);
    EXPECT_FALSE(count->visible());
    EXPECT_EQ(training->phase(), Phase::Batting);
    EXPECT_TRUE(training->pitchCore().ball().visible());
    EXPECT_TRUE(training->nodes().battingInput());
    // The fielder never moves during the attempt; it only pulses.
    EXPECT_EQ((Vec2{f.transform().x, f.transform().y}), placed);
    // About 4.02 s have passed, and 4020 / 24 gives some 167 ticks. The bound of 150 leaves room
    // for rounding but still catches a slower tick: 30 ms would give only about 134.
    EXPECT_GT(training->pitchCore().tickCount(), 150);  // 4 s at 24 ms
}

TEST_F(Training, GoingToTheBackgroundHoldsTheBallUntilTheGameIsBack) {
    startTraining();
    tapHelp();
    tap(*app, *training->playButton());
    // The ball shows only after the countdown of about four seconds, so the wait allows ten.
    ASSERT_TRUE(until([&] { return training->pitchCore().ball().visible(); }, 10));
    seconds(0.1);
    const pitch::BallFlight& ball = training->pitchCore().ball();
    app->deactivate();
    EXPECT_FALSE(training->ticking());
    // Position and tick count are copied because the ball reference goes on showing the live
    // state.
    const double x = ball.x();
    const long long ticks = training->pitchCore().tickCount();
    seconds(5);  // the runtime's timers run on; the display clock is stopped
    EXPECT_EQ(ball.x(), x);
    EXPECT_EQ(training->pitchCore().tickCount(), ticks);
    // The delivery is suspended, not ended: it stays in play and no verdict opens.
    EXPECT_TRUE(training->pitchCore().deliveryInPlay());
    EXPECT_FALSE(dialogOpen());

    app->activate();
    EXPECT_TRUE(training->ticking());
    // Some eight ticks of 24 ms, enough for the ball to move on from where it was held.
    seconds(0.2);
    EXPECT_NE(ball.x(), x);
}

TEST_F(Training, AFourInStepOneIsNotBadAtAllAndStepOneAgain) {
    startTraining();
    tapHelp();
    ASSERT_TRUE(attempt(Aim::Four));
    // The score is kept while the verdict is open and goes back to 0 with the answer, so the next
    // attempt starts clean.
    EXPECT_EQ(training->score(), 4);
    EXPECT_EQ(dialogs()->currentTitle(), "Training Session Result");
    EXPECT_EQ(verdict(), "Not bad at all\n" + kAdvice6);
    EXPECT_EQ(dialogs()->buttonCount(), 2u);
    EXPECT_TRUE(eventLogged("view TrainingFailed"));
    EXPECT_FALSE(training->nodes().battingInput());
    answer(0);  // Try Again
    EXPECT_EQ(training->step(), 1u);
    EXPECT_EQ(training->score(), 0);
    EXPECT_EQ(training->phase(), Phase::Ready);
    EXPECT_TRUE(training->playButton()->visible());
}

// One aimed ball of step 1 and the verdict text it must bring. The step that follows is not
// stored, as the test derives it from the aim.
struct AttemptCase {
    const char* name;
    Aim aim;
    std::string text;
};

// Training already brings the test base class, so only the parameter interface is added;
// TestWithParam would bring in a second one.
class TrainingAttempts : public Training, public ::testing::WithParamInterface<AttemptCase> {};

TEST_P(TrainingAttempts, VerdictOfStepOne) {
    startTraining();
    tapHelp();
    ASSERT_TRUE(attempt(GetParam().aim));
    EXPECT_EQ(verdict(), GetParam().text);
    answer(0);
    // Only the six leads on to step 2; each other aim in the table repeats step 1.
    EXPECT_EQ(training->step(), GetParam().aim == Aim::Six ? 2u : 1u);
}

// Bowled and caught share one text. A ball hit to no zone scores nothing and gets the bare advice,
// while a three counts as runs, though not the runs asked for.
INSTANTIATE_TEST_SUITE_P(Aims, TrainingAttempts,
                         ::testing::Values(AttemptCase{"Bowled", Aim::Bowled, "Sorry You loss the wicket\n" + kAdvice6},
                                           AttemptCase{"Caught", Aim::Caught, "Sorry You loss the wicket\n" + kAdvice6},
                                           AttemptCase{"NoZone", Aim::NoZone, kAdvice6},
                                           AttemptCase{"Three", Aim::Three, "Not bad at all\n" + kAdvice6},
                                           AttemptCase{
                                               "Six", Aim::Six,
                                               "Perfect!\nYou played well and you are going to practice next level"}),
                         [](const ::testing::TestParamInfo<AttemptCase>& i) { return std::string(i.param.name); });

TEST_F(Training, ASixInStepTwoFailsToo) {
    startTraining();
    tapHelp();
    ASSERT_TRUE(attempt(Aim::Six));
    answer(0);
    EXPECT_EQ(training->stepText()->text(), "Hit & Take Four Runs");
    EXPECT_EQ(training->hintText(0)->text(), "Press & Hold\nwith medium+ power");
    EXPECT_TRUE(eventLogged("view TrainingScreen:2"));
    // The same six that passed step 1 fails here, since the score has to match the four exactly.
    ASSERT_TRUE(attempt(Aim::Six));
    EXPECT_EQ(verdict(), "Not bad at all\nUse Power & Timing meter perfectly and Take 4 Runs");
    answer(0);
    EXPECT_EQ(training->step(), 2u);
}

TEST_F(Training, SkipOnTheHelpPictureLeadsToTheParkedModeWithoutPay) {
    startTraining();
    signIn();
    // The page was opened without Play, so the mode Play would have parked is set by hand.
    TrainingGameScreen::GO_DIRECT_SKIP_PAGE = EventName::GO_KRO19;
    tap(*app, *training->skipButton());
    EXPECT_EQ(UserData::key.SKIP_TRAIN, 1u);
    EXPECT_EQ(UserData::key.AVAILABLE_STARS, 0u);
    // The flag must reach the store as well as the record in memory. The default of 0 turns a
    // missing entry into a plain mismatch with 1.
    EXPECT_EQ(storedRecord().value().value("SKIP_TRAIN", 0), 1);
    EXPECT_TRUE(eventLogged("view TrainingSkiped"));
    EXPECT_EQ(root()->training(), nullptr);  // removed itself
    EXPECT_TRUE(root()->kro19()->visible());
    EXPECT_EQ(rewardReports(), 0u);
}

TEST_F(Training, SkipWithNothingParkedLeadsToTheMenu) {
    startTraining();
    tapHelp();
    ASSERT_TRUE(attempt(Aim::Bowled));
    answer(1);  // Skip
    EXPECT_EQ(root()->training(), nullptr);
    EXPECT_TRUE(root()->menu()->visible());
    EXPECT_EQ(UserData::key.SKIP_TRAIN, 1u);
}

TEST_F(Training, SkipAfterStepOnePaysNothing) {
    startTraining();
    signIn();
    // A different mode from the other skip test, which shows that the skip follows the parked name
    // and not one fixed page.
    TrainingGameScreen::GO_DIRECT_SKIP_PAGE = EventName::GO_TEST_MATCH;
    tapHelp();
    ASSERT_TRUE(attempt(Aim::Six));
    answer(1);  // Skip after "Perfect!"
    EXPECT_EQ(UserData::key.AVAILABLE_STARS, 0u);
    // Counting neither throws on a missing key, as at() would, nor adds one, as the index operator
    // would.
    EXPECT_EQ(UserData::key.TROPHY_DATA.count("training"), 0u);
    EXPECT_EQ(UserData::key.SKIP_TRAIN, 1u);
    EXPECT_TRUE(root()->testMatch()->visible());
    EXPECT_EQ(rewardReports(), 0u);
}

TEST_F(Training, SkipAfterStepTwoFinishesWithThePay) {
    startTraining();
    signIn();
    TrainingGameScreen::GO_DIRECT_SKIP_PAGE = EventName::GO_KRO19;
    playBothSteps();
    // After step 2's success the training is already won, so the second button finishes and pays
    // just like the first.
    answer(1);  // Skip after "Congrats!"
    EXPECT_EQ(UserData::key.AVAILABLE_STARS, 100u);
    EXPECT_TRUE(UserData::key.TROPHY_DATA.at("training"));
    EXPECT_TRUE(root()->menu()->visible());  // finishing leads to the menu, not the parked mode
    EXPECT_FALSE(root()->kro19()->visible());
    EXPECT_TRUE(eventLogged("view TrainingCompleted"));
    EXPECT_EQ(rewardReports(), 1u);
}

TEST_F(Training, ASignedInPlayerIsPaidOnceAndReportedOnce) {
    startTraining();
    signIn();
    // A value other than 0 is needed here, or the check of argument 10 could not tell a kept high
    // score from a wiped one.
    UserData::key.HIGH_SCORE = 42;
    playBothSteps();
    answer(0);  // Go
    EXPECT_EQ(UserData::key.AVAILABLE_STARS, 100u);
    EXPECT_EQ(UserData::key.SKIP_TRAIN, 1u);
    // Read from the store, so this shows that the pay was saved and not only added in memory.
    const json stored = storedRecord().value();
    EXPECT_EQ(stored["AVAILABLE_STARS"], 100);
    EXPECT_EQ(stored["TROPHY_DATA"]["training"], true);
    ASSERT_EQ(rewardReports(), 1u);
    // Index 0 is enough, because the reward is expected to be the first entry in the outbox.
    const json args = outbox()[0]["args"];
    EXPECT_EQ(args[0], "fb_train");
    EXPECT_EQ(args[10], 42);  // the career high score, not 0
    EXPECT_EQ(args[16], 100);
    // The menu's star counter shows the new balance.
    EXPECT_TRUE(root()->menu()->visible());
    EXPECT_EQ(root()->starHud()->shownCount(), "100");

    // Again, from the TRAINING button: nothing more.
    open();
    // The second run goes through both steps in full, so the stars and the report count stay the
    // same because of the record, not because the training was cut short.
    playBothSteps();
    answer(0);
    EXPECT_EQ(UserData::key.AVAILABLE_STARS, 100u);
    // The count covers both runs, so 1 means that the second run added no report.
    EXPECT_EQ(rewardReports(), 1u);
}

TEST_F(Training, APlayerNotSignedInOnlyGetsTheFlag) {
    startTraining();
    playBothSteps();
    answer(0);
    EXPECT_EQ(UserData::key.SKIP_TRAIN, 1u);
    EXPECT_EQ(UserData::key.AVAILABLE_STARS, 0u);
    EXPECT_TRUE(UserData::key.TROPHY_DATA.empty());
    EXPECT_EQ(storedRecord().value()["SKIP_TRAIN"], 1);
    EXPECT_EQ(rewardReports(), 0u);
    EXPECT_TRUE(root()->menu()->visible());
}

TEST_F(Training, BackKeyHidesItAndTheNextOpeningStartsAtTheHelpPicture) {
    startTraining();
    tapHelp();
    ASSERT_TRUE(attempt(Aim::Six));
    answer(0);
    ASSERT_EQ(training->step(), 2u);
    tap(*app, *training->playButton());
    // One second after Play is still inside the countdown, so the attempt is left before its ball
    // is bowled.
    seconds(1);
    app->pressKey(keys::Back);
    EXPECT_TRUE(root()->menu()->visible());
    EXPECT_EQ(root()->training(), training);  // hidden, not removed
    EXPECT_FALSE(training->visible());
    EXPECT_FALSE(training->ticking());
    EXPECT_EQ(UserData::key.SKIP_TRAIN, 0u);
    // Nothing of the abandoned attempt runs on.
    seconds(5);
    EXPECT_FALSE(training->pitchCore().ball().visible());
    EXPECT_FALSE(dialogOpen());

    // The hidden page is used again, not built anew, so opening it has to clear the old phase and
    // step itself.
    EXPECT_EQ(open(), training);
    EXPECT_EQ(training->phase(), Phase::Help);
    EXPECT_TRUE(training->helpPicture()->visible());
    tapHelp();
    // Step 2 had been reached before, and leaving by the back key does not keep that progress.
    EXPECT_EQ(training->step(), 1u);
}

TEST_F(Training, ADialogClosedByBackDoesNothingAndTheNextBackLeadsToTheMenu) {
    startTraining();
    tapHelp();
    ASSERT_TRUE(attempt(Aim::Four));
    app->pressKey(keys::Back);  // closes the dialog without a button
    EXPECT_FALSE(dialogOpen());
    EXPECT_TRUE(training->visible());
    // Closing the dialog chooses nothing: no step starts and no flag is set, so the page waits in
    // its verdict phase.
    EXPECT_EQ(training->phase(), Phase::Verdict);
    EXPECT_EQ(UserData::key.SKIP_TRAIN, 0u);
    // With no dialog left to take the key, the second press reaches the page, which hides and
    // stays in place for the next opening.
    app->pressKey(keys::Back);
    EXPECT_TRUE(root()->menu()->visible());
    EXPECT_EQ(root()->training(), training);
}

TEST_F(Training, WithoutDialogsTheFirstButtonIsTaken) {
    startTraining();
    // The layer is remembered because CommonMethods::fun is shared, and it has to be attached
    // again at the end.
    DialogLayer* layer = CommonMethods::fun.dialogs();
    CommonMethods::fun.attach(app.get(), nullptr);
    tapHelp();
    // No dialog can open here, so the ball is only thrown and the test itself waits for the phase
    // that follows the verdict.
    ASSERT_TRUE(throwBall(Aim::Four));
    EXPECT_TRUE(until([&] { return training->phase() == Phase::Ready; }, 5));
    EXPECT_EQ(training->step(), 1u);  // a failed step restarts at once
    ASSERT_TRUE(throwBall(Aim::Six));
    // The ready phase alone would also fit a repeated step 1, so the step is checked along with
    // it.
    EXPECT_TRUE(until([&] { return training->step() == 2u && training->phase() == Phase::Ready; }, 5));
    CommonMethods::fun.attach(app.get(), layer);
}

TEST_F(Training, TheBallIsWhiteAndTheBatsmanKeepsTheArtsColours) {
    startTraining();
    tapHelp();
    EXPECT_EQ(training->pitchCore().ball().tint(), pitch::BallFlight::kWhite);
    EXPECT_FALSE(training->pitchCore().batsman().bodyTint());
    EXPECT_FALSE(training->pitchCore().batsman().helmetTint());
    EXPECT_FALSE(training->pitchCore().batsman().collarTint());
}

TEST_F(Training, TheStumpsStandFiveLeftAndFiveLowerThanTheMatchs) {
    startTraining();
    // The stage height is read from the config, so the expected places below hold for whatever
    // height the headless game uses.
    const double H = training->pitchCore().config().stageHeight;
    EXPECT_EQ(training->nodes().stumpsBox->boundsIn(training), (Rect{48, H - 140, 6, 50}));
    const CustomFrameClip* clip = training->nodes().stumpsClip;
    EXPECT_DOUBLE_EQ(clip->x(), -45);
    // Position plus height gives the clip's far edge, so the check ties down where the stumps
    // stand without fixing the height of the picture.
    EXPECT_DOUBLE_EQ(clip->y() + clip->height(), H - 80);
}

}  // namespace
