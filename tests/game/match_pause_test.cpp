// Pause, mute and the desktop keys of the match screen.
#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include "match_support.hpp"
#include "game/custom/Controls.hpp"
#include "game/custom/RadialQuad.hpp"
#include "game/data/StaticKeyEngine.hpp"
#include "game/util/SoundManager.hpp"

using namespace pv;
using namespace pv::game;
using namespace pv::game::test;
using S = BaseGameScreen::MatchState;

namespace {
class MatchPause : public MatchShell {
protected:
    void keyUp(int code) {
        Event up("keyUp");
        up.keyCode = code;
        app->stage().invokeListeners(up);
    }
    void touchDark(TouchPhase phase) {
        const Rect b = match->darkLayer()->boundsIn(nullptr);
        app->touch(7, phase, {b.x + 20, b.y + 20});
    }
};
}  // namespace

TEST_F(MatchPause, PauseStopsOnlyTheTickAndTheStanceAndATouchResumes) {
    startMatchShell();
    addMatch();
    match->setVisible(true);
    seconds(1);
    app->stage().broadcast("GAME_PAUSE");
    EXPECT_TRUE(match->paused());
    EXPECT_FALSE(match->ticking());
    EXPECT_TRUE(match->pauseText()->visible());
    EXPECT_TRUE(match->darkLayer()->visible());
    EXPECT_TRUE(match->pauseButton()->isSelected());
    EXPECT_TRUE(SoundManager::key.muteState());

    // The countdown runs on: the first ball is released and waits, frozen.
    const long long ticks = match->pitchCore().tickCount();
    seconds(3.5);
    EXPECT_EQ(match->scorecard()._ballsCnt, 1);
    EXPECT_EQ(match->pitchCore().ball().x(), 810);
    EXPECT_EQ(match->pitchCore().tickCount(), ticks);
    const int frame = match->pitchCore().batsman().currentFrame();
    seconds(0.5);
    EXPECT_EQ(match->pitchCore().batsman().currentFrame(), frame);

    // A touch on the dark layer while the pause text shows resumes.
    touchDark(TouchPhase::Began);
    touchDark(TouchPhase::Ended);
    EXPECT_FALSE(match->paused());
    EXPECT_TRUE(match->ticking());
    EXPECT_FALSE(match->pauseText()->visible());
    EXPECT_FALSE(match->darkLayer()->visible());
    EXPECT_FALSE(match->pauseButton()->isSelected());
    EXPECT_FALSE(SoundManager::key.muteState());
    seconds(0.2);
    EXPECT_LT(match->pitchCore().ball().x(), 810);
}

TEST_F(MatchPause, APauseOverTheTargetCardLiesAboveItAndHoldsItsTap) {
    // Back on the card, then "No": the match is paused under the question.
    startMatchShell();
    MatchSetup s;
    s.start = MatchSetup::Start::Card;
    addMatch(s);
    match->setVisible(true);
    ASSERT_TRUE(match->chaseScreen()->visible());
    app->stage().broadcast("GAME_PAUSE");
    EXPECT_GT(match->childIndex(match->pauseText()), match->childIndex(match->chaseScreen()));
    EXPECT_GT(match->childIndex(match->darkLayer()), match->childIndex(match->chaseScreen()));

    // The first tap on the card only resumes; the card stays for the next.
    tap(*app, *match->chaseScreen()->getChildByName("container"));
    EXPECT_FALSE(match->paused());
    EXPECT_TRUE(match->chaseScreen()->visible());
    EXPECT_EQ(match->state(), S::Waiting);
    tap(*app, *match->chaseScreen()->getChildByName("container"));
    EXPECT_EQ(match->state(), S::Countdown);
}

TEST_F(MatchPause, ResumeOnThePausePanelResumesAndAReviewKeepsItsDarkLayerBelowIt) {
    startMatchShell();
    addMatch();
    match->setVisible(true);
    ASSERT_TRUE(untilBall());
    app->stage().broadcast("GAME_PAUSE");
    ASSERT_NE(match->resumeButton(), nullptr);
    tap(*app, *match->resumeButton());
    EXPECT_FALSE(match->paused());
    EXPECT_TRUE(match->ticking());
    EXPECT_LT(match->childIndex(match->darkLayer()), match->childIndex(match->reviewPanel()));
}

TEST_F(MatchPause, ThePauseToggleAndGoingToTheBackgroundBothPause) {
    startMatchShell();
    addMatch();
    match->setVisible(true);
    ASSERT_TRUE(untilBall());
    tap(*app, *match->pauseButton());
    EXPECT_TRUE(match->paused());
    EXPECT_TRUE(eventLogged("event GamePage.pauseBtn|Button"));
    touchDark(TouchPhase::Began);
    EXPECT_FALSE(match->paused());

    // The root asks every running match to pause when the application leaves.
    app->deactivate();
    EXPECT_TRUE(match->paused());
    app->activate();
    EXPECT_TRUE(match->paused());  // until the player taps
    EXPECT_FALSE(match->ticking());
}

TEST_F(MatchPause, AMatchLeftWhilePausedGivesTheSoundBackAndTheNextStartsUnpaused) {
    startMatchShell();
    addMatch();
    match->setVisible(true);
    ASSERT_TRUE(untilBall());
    app->stage().broadcast("GAME_PAUSE");
    match->setVisible(false);
    EXPECT_FALSE(SoundManager::key.muteState());
    EXPECT_FALSE(StaticKeyEngine::key.isGameRunning);
    match->setVisible(true);
    EXPECT_FALSE(match->paused());
    EXPECT_FALSE(match->pauseButton()->isSelected());
    EXPECT_FALSE(match->pauseText()->visible());
    EXPECT_TRUE(match->ticking());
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
    ASSERT_TRUE(untilState(S::Result, 5));
    EXPECT_FALSE(match->paused());
    EXPECT_FALSE(match->pauseText()->visible());
    EXPECT_FALSE(SoundManager::key.muteState());
}

TEST_F(MatchPause, MuteIsThePlayersChoiceAndIsStored) {
    startMatchShell();
    addMatch();
    root()->setStarHudVisible(false);  // a container hides it for its match
    match->setVisible(true);
    EXPECT_FALSE(match->muteButton()->isSelected());
    tap(*app, *match->muteButton());
    EXPECT_TRUE(StaticKeyEngine::key.IS_MUTE);
    ASSERT_EQ(host->stored.size(), 1u);
    EXPECT_EQ(host->stored[0].first, "isMute");
    EXPECT_EQ(host->stored[0].second, true);
    EXPECT_TRUE(eventLogged("event GamePage.muteBtn|Button"));
    match->setVisible(false);
    match->setVisible(true);
    EXPECT_TRUE(match->muteButton()->isSelected());
    EXPECT_EQ(host->stored.size(), 1u);  // a match start is not a click
    StaticKeyEngine::key.IS_MUTE = false;
}

TEST_F(MatchPause, KeysHoldThePowerAndSwingOnlyWhileTheBatsmanMayPlay) {
    startMatchShell();
    addMatch();
    match->setVisible(true);
    app->pressKey(SDLK_SPACE);  // in the countdown: nothing
    EXPECT_EQ(match->pitchCore().batsman().currentFrame(), 0);
    ASSERT_TRUE(untilBall());

    app->pressKey(SDLK_LSHIFT);
    seconds(0.8);
    const double held = match->pitchCore().power().ratio();
    EXPECT_NEAR(held, 0.6, 0.02);
    EXPECT_NEAR(match->powerFill()->ratio(), held, 1e-9);
    keyUp(SDLK_LSHIFT);
    seconds(0.5);
    EXPECT_LT(match->pitchCore().power().ratio(), held);

    app->pressKey('p');
    seconds(0.2);
    EXPECT_GT(match->pitchCore().power().ratio(), 0.2);
    keyUp('p');

    app->pressKey(SDLK_SPACE);
    seconds(0.1);
    EXPECT_GT(match->pitchCore().batsman().currentFrame(), pitch::Batsman::kStanceEnd);
}

TEST_F(MatchPause, TheBeginnerHasNoMeterAndATouchThereSwings) {
    startMatchShell();
    MatchSetup s;
    s.expert = false;
    addMatch(s);
    match->setVisible(true);
    EXPECT_FALSE(match->powerMeter()->visible());
    EXPECT_FALSE(match->powerGlow()->visible());
    ASSERT_TRUE(untilBall());
    EXPECT_FALSE(match->fielderNode()->visible());
    const Rect m = match->powerMeter()->boundsIn(nullptr);
    app->touch(3, TouchPhase::Began, {m.x + m.width / 2, m.y + m.height / 2});
    app->touch(3, TouchPhase::Ended, {m.x + m.width / 2, m.y + m.height / 2});
    seconds(0.05);
    EXPECT_GT(match->pitchCore().batsman().currentFrame(), pitch::Batsman::kStanceEnd);
    EXPECT_DOUBLE_EQ(match->pitchCore().power().ratio(), 0.2);
}
