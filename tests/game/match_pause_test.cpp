// Pause, mute and the desktop keys of the match screen.
#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include "match_support.hpp"
#include "game/basescreen/BaseGameScreenInspect.hpp"
#include "game/custom/Controls.hpp"
#include "game/custom/RadialQuad.hpp"
#include "game/data/StaticKeyEngine.hpp"
#include "game/util/SoundManager.hpp"

using namespace pv;
using namespace pv::game;
using namespace pv::game::test;
using S = BaseGameScreen::MatchState;

namespace {
// Pauses, resumes, mutes and plays the match by the inputs a player has: taps, touches, keys and
// leaving the application. Pausing stops the core's tick and mutes the sound, but the screen's own
// timers run on, so a ball can be released or a result can arrive during a pause. Several tests
// rest on that split and check both halves. The paused flag, the dark layer, the pause text, the
// button and the sound have to change together, whichever way a pause begins or ends.
class MatchPause : public MatchShell {
protected:
    // pressKey only puts a key down, so the release is sent to the stage as an event of its own.
    // Without it a held power key would stay held.
    void keyUp(int code) {
        Event up("keyUp");
        up.keyCode = code;
        app->stage().invokeListeners(up);
    }
    void touchDark(TouchPhase phase) {
        // Bounds taken against nullptr are in the coordinates that touches use; the point lies 20
        // units inside the layer's corner, away from the resume button.
        const Rect b = BaseGameScreenInspect::darkLayer(*match)->boundsIn(nullptr);
        app->touch(7, phase, {b.x + 20, b.y + 20});
    }
};
}  // namespace

TEST_F(MatchPause, PauseStopsOnlyTheTickAndTheStanceAndATouchResumes) {
    startMatchShell();
    addMatch();
    match->setVisible(true);
    // One second in, the countdown is still running, so the pause comes before the first ball.
    seconds(1);
    app->stage().broadcast("GAME_PAUSE");
    EXPECT_TRUE(BaseGameScreenInspect::paused(*match));
    EXPECT_FALSE(BaseGameScreenInspect::ticking(*match));
    EXPECT_TRUE(BaseGameScreenInspect::pauseText(*match)->visible());
    EXPECT_TRUE(BaseGameScreenInspect::darkLayer(*match)->visible());
    EXPECT_TRUE(BaseGameScreenInspect::pauseButton(*match)->isSelected());
    EXPECT_TRUE(SoundManager::key.muteState());

    // The countdown runs on: the first ball is released and waits, frozen.
    const long long ticks = BaseGameScreenInspect::pitchCore(*match).tickCount();
    // Long enough for the countdown to finish under the pause. The ball count goes to 1 while the
    // ball stays at x 810, where it is released, since moving it needs ticks.
    seconds(3.5);
    EXPECT_EQ(BaseGameScreenInspect::scorecard(*match)._ballsCnt, 1);
    EXPECT_EQ(BaseGameScreenInspect::pitchCore(*match).ball().x(), 810);
    EXPECT_EQ(BaseGameScreenInspect::pitchCore(*match).tickCount(), ticks);
    // The frame is read twice, half a second apart, to show that the stance stands still as well.
    const int frame = BaseGameScreenInspect::pitchCore(*match).batsman().currentFrame();
    seconds(0.5);
    EXPECT_EQ(BaseGameScreenInspect::pitchCore(*match).batsman().currentFrame(), frame);

    // A touch on the dark layer while the pause text shows resumes.
    touchDark(TouchPhase::Began);
    touchDark(TouchPhase::Ended);
    EXPECT_FALSE(BaseGameScreenInspect::paused(*match));
    EXPECT_TRUE(BaseGameScreenInspect::ticking(*match));
    EXPECT_FALSE(BaseGameScreenInspect::pauseText(*match)->visible());
    EXPECT_FALSE(BaseGameScreenInspect::darkLayer(*match)->visible());
    EXPECT_FALSE(BaseGameScreenInspect::pauseButton(*match)->isSelected());
    EXPECT_FALSE(SoundManager::key.muteState());
    // The waiting ball sets off only now, which shows that it was held by the pause and not lost.
    seconds(0.2);
    EXPECT_LT(BaseGameScreenInspect::pitchCore(*match).ball().x(), 810);
}

TEST_F(MatchPause, APauseOverTheTargetCardLiesAboveItAndHoldsItsTap) {
    // Back on the card, then "No": the match is paused under the question.
    startMatchShell();
    MatchSetup s;
    s.start = MatchSetup::Start::Card;
    addMatch(s);
    match->setVisible(true);
    ASSERT_TRUE(BaseGameScreenInspect::chaseScreen(*match)->visible());
    app->stage().broadcast("GAME_PAUSE");
    // A higher child index lies further in front. Both the text and the dark layer must be above
    // the card, or the card would take the tap meant for resuming.
    EXPECT_GT(match->childIndex(BaseGameScreenInspect::pauseText(*match)),
              match->childIndex(BaseGameScreenInspect::chaseScreen(*match)));
    EXPECT_GT(match->childIndex(BaseGameScreenInspect::darkLayer(*match)),
              match->childIndex(BaseGameScreenInspect::chaseScreen(*match)));

    // The first tap on the card only resumes; the card stays for the next.
    tap(*app, *BaseGameScreenInspect::chaseScreen(*match)->getChildByName("container"));
    EXPECT_FALSE(BaseGameScreenInspect::paused(*match));
    EXPECT_TRUE(BaseGameScreenInspect::chaseScreen(*match)->visible());
    EXPECT_EQ(match->state(), S::Waiting);
    tap(*app, *BaseGameScreenInspect::chaseScreen(*match)->getChildByName("container"));
    EXPECT_EQ(match->state(), S::Countdown);
}

TEST_F(MatchPause, ResumeOnThePausePanelResumesAndAReviewKeepsItsDarkLayerBelowIt) {
    startMatchShell();
    addMatch();
    match->setVisible(true);
    ASSERT_TRUE(untilBall());
    app->stage().broadcast("GAME_PAUSE");
    ASSERT_NE(BaseGameScreenInspect::resumeButton(*match), nullptr);
    tap(*app, *BaseGameScreenInspect::resumeButton(*match));
    EXPECT_FALSE(BaseGameScreenInspect::paused(*match));
    EXPECT_TRUE(BaseGameScreenInspect::ticking(*match));
    // Pausing raises the dark layer, as the test before shows. After resuming it has to be behind
    // the review panel again, or it would cover the review's buttons.
    EXPECT_LT(match->childIndex(BaseGameScreenInspect::darkLayer(*match)),
              match->childIndex(BaseGameScreenInspect::reviewPanel(*match)));
}

TEST_F(MatchPause, ThePauseToggleAndGoingToTheBackgroundBothPause) {
    startMatchShell();
    addMatch();
    match->setVisible(true);
    ASSERT_TRUE(untilBall());
    tap(*app, *BaseGameScreenInspect::pauseButton(*match));
    EXPECT_TRUE(BaseGameScreenInspect::paused(*match));
    EXPECT_TRUE(eventLogged("event GamePage.pauseBtn|Button"));
    // The touch going down is enough to resume; no release is sent here.
    touchDark(TouchPhase::Began);
    EXPECT_FALSE(BaseGameScreenInspect::paused(*match));

    // The root asks every running match to pause when the application leaves.
    app->deactivate();
    EXPECT_TRUE(BaseGameScreenInspect::paused(*match));
    app->activate();
    EXPECT_TRUE(BaseGameScreenInspect::paused(*match));  // until the player taps
    EXPECT_FALSE(BaseGameScreenInspect::ticking(*match));
}

TEST_F(MatchPause, AMatchLeftWhilePausedGivesTheSoundBackAndTheNextStartsUnpaused) {
    startMatchShell();
    addMatch();
    match->setVisible(true);
    ASSERT_TRUE(untilBall());
    app->stage().broadcast("GAME_PAUSE");
    match->setVisible(false);
    // The pause muted the sound, so hiding has to undo that, or the menu would stay silent after a
    // match left this way.
    EXPECT_FALSE(SoundManager::key.muteState());
    EXPECT_FALSE(StaticKeyEngine::key.isGameRunning);
    // The same object is shown again, so any pause state that was not cleared would still be in
    // it.
    match->setVisible(true);
    EXPECT_FALSE(BaseGameScreenInspect::paused(*match));
    EXPECT_FALSE(BaseGameScreenInspect::pauseButton(*match)->isSelected());
    EXPECT_FALSE(BaseGameScreenInspect::pauseText(*match)->visible());
    EXPECT_TRUE(BaseGameScreenInspect::ticking(*match));
    EXPECT_TRUE(StaticKeyEngine::key.isGameRunning);
}

TEST_F(MatchPause, TheResultScreenComesOutOfAPause) {
    startMatchShell();
    MatchSetup s;
    s.balls = 1, s.target = 100, s.wickets = 3;
    addMatch(s);
    match->setVisible(true);
    ASSERT_TRUE(play(Outcome::Dot));
    app->stage().broadcast("GAME_PAUSE");  // in the second before the end
    // The steps to the result are not ticks of the core and go on during the pause. The result
    // screen has to lift the pause itself, as its player has not resumed.
    ASSERT_TRUE(untilState(S::Result, 5));
    EXPECT_FALSE(BaseGameScreenInspect::paused(*match));
    EXPECT_FALSE(BaseGameScreenInspect::pauseText(*match)->visible());
    EXPECT_FALSE(SoundManager::key.muteState());
}

TEST_F(MatchPause, MuteIsThePlayersChoiceAndIsStored) {
    startMatchShell();
    addMatch();
    root()->setStarHudVisible(false);  // a container hides it for its match
    match->setVisible(true);
    EXPECT_FALSE(BaseGameScreenInspect::muteButton(*match)->isSelected());
    tap(*app, *BaseGameScreenInspect::muteButton(*match));
    EXPECT_TRUE(StaticKeyEngine::key.IS_MUTE);
    // One tap stores one value; the same count is checked again after the match has been hidden
    // and shown.
    ASSERT_EQ(host->stored.size(), 1u);
    EXPECT_EQ(host->stored[0].first, "isMute");
    EXPECT_EQ(host->stored[0].second, true);
    EXPECT_TRUE(eventLogged("event GamePage.muteBtn|Button"));
    match->setVisible(false);
    match->setVisible(true);
    // The button takes its state from the stored choice when the match opens, not from a click.
    EXPECT_TRUE(BaseGameScreenInspect::muteButton(*match)->isSelected());
    EXPECT_EQ(host->stored.size(), 1u);  // a match start is not a click
    // The flag is static and outlives this match, so it is put back for whatever runs next in the
    // process.
    StaticKeyEngine::key.IS_MUTE = false;
}

TEST_F(MatchPause, KeysHoldThePowerAndSwingOnlyWhileTheBatsmanMayPlay) {
    startMatchShell();
    addMatch();
    match->setVisible(true);
    app->pressKey(SDLK_SPACE);  // in the countdown: nothing
    EXPECT_EQ(BaseGameScreenInspect::pitchCore(*match).batsman().currentFrame(), 0);
    ASSERT_TRUE(untilBall());

    app->pressKey(SDLK_LSHIFT);
    seconds(0.8);
    const double held = BaseGameScreenInspect::pitchCore(*match).power().ratio();
    // The beginner's test below reads 0.2 on an untouched meter. Starting from there, 0.6 after
    // 0.8 seconds is a gain of 0.4, or 0.5 a second; the tolerance leaves room for whole steps.
    EXPECT_NEAR(held, 0.6, 0.02);
    EXPECT_NEAR(BaseGameScreenInspect::powerFill(*match)->ratio(), held, 1e-9);
    keyUp(SDLK_LSHIFT);
    seconds(0.5);
    // Letting go does not keep the power: the meter falls back while no key is held.
    EXPECT_LT(BaseGameScreenInspect::pitchCore(*match).power().ratio(), held);

    app->pressKey('p');
    seconds(0.2);
    EXPECT_GT(BaseGameScreenInspect::pitchCore(*match).power().ratio(), 0.2);
    keyUp('p');

    app->pressKey(SDLK_SPACE);
    seconds(0.1);
    // Frames up to kStanceEnd belong to the waiting stance, so a higher one proves that the swing
    // has begun.
    EXPECT_GT(BaseGameScreenInspect::pitchCore(*match).batsman().currentFrame(), pitch::Batsman::kStanceEnd);
}

TEST_F(MatchPause, TheBeginnerHasNoMeterAndATouchThereSwings) {
    startMatchShell();
    MatchSetup s;
    s.expert = false;
    addMatch(s);
    match->setVisible(true);
    EXPECT_FALSE(BaseGameScreenInspect::powerMeter(*match)->visible());
    EXPECT_FALSE(BaseGameScreenInspect::powerGlow(*match)->visible());
    ASSERT_TRUE(untilBall());
    EXPECT_FALSE(BaseGameScreenInspect::fielderNode(*match)->visible());
    // The hidden meter still has bounds, which gives the exact place where an expert would charge
    // the power.
    const Rect m = BaseGameScreenInspect::powerMeter(*match)->boundsIn(nullptr);
    app->touch(3, TouchPhase::Began, {m.x + m.width / 2, m.y + m.height / 2});
    app->touch(3, TouchPhase::Ended, {m.x + m.width / 2, m.y + m.height / 2});
    seconds(0.05);
    EXPECT_GT(BaseGameScreenInspect::pitchCore(*match).batsman().currentFrame(), pitch::Batsman::kStanceEnd);
    // The touch went to the bat alone: the power is still exactly at its resting value.
    EXPECT_DOUBLE_EQ(BaseGameScreenInspect::pitchCore(*match).power().ratio(), 0.2);
}
