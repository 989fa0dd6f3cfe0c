// The innings' flow of the match screen: show and hide, the countdown, the
// tick, what follows each delivery, the super ball, the review and the end.
#include <algorithm>
#include <cmath>

#include "game/basescreen/BaseChaseScreen.hpp"
#include "game/basescreen/BaseEndScreen.hpp"
#include "game/basescreen/BaseGameScreen.hpp"
#include "game/custom/Controls.hpp"
#include "game/data/StaticKeyEngine.hpp"
#include "game/services/AdLeader.hpp"
#include "game/services/GAtrack.hpp"
#include "game/util/Ball.hpp"
#include "game/util/CommonMethods.hpp"
#include "game/util/CupAnimation.hpp"
#include "game/util/TimingDial.hpp"
#include "game/util/SoundManager.hpp"
#include "platform/runtime/Application.hpp"

namespace pv::game {

namespace {
constexpr double kEffectVolume = 0.5;
// The largest 32-bit signed integer, so the background music in practice loops until stopBgSnd()
// ends it on hide or in callEndScreen().
constexpr int kMusicRepeats = 2147483647;

void effect(const char* sound) { SoundManager::key.playTempSnd(sound, kEffectVolume); }
}  // namespace

// ---------------------------------------------------------------- show and hide

void BaseGameScreen::onShow() {
    if (!_pageBuilt) return;  // the build shows it when it gets there
    auto& k = StaticKeyEngine::key;
    _state = MatchState::Waiting;
    // The level goes to the core before startMatch(), so the match starts with the setting the
    // mode chose ahead of calling this base method.
    _pitch->setExpertLevel(_isExpertLevel);
    _pitch->startMatch();
    _nodes.countdown->setVisible(false);
    k.isGameRunning = true;
    stopCelebration();
    _totalStarCollected = 0;
    _videoAvailable = false;
    _reviewPending = false;
    _finalized = false;
    _isSuperBall = false;
    _countdownStep = 0;
    // The toggles take the match's state before their listeners: this is not a click.
    if (_muteBtn) _muteBtn->setSelected(k.IS_MUTE);
    if (_pauseBtn) _pauseBtn->setSelected(false);
    attachShowListeners();
    _driver.start(*this, showing(), _app);
    services::AdLeader::ad.requestRewardVideo();

    _nodes.powerMeter->setVisible(_isExpertLevel);
    _nodes.powerGlow->setVisible(_isExpertLevel);
    clearSuperBall();
    // Signs go back to full scale and plain white, so an effect cut off when the last showing
    // ended leaves no trace in this match.
    for (CustomImage* s : _nodes.signs) {
        s->cancelTweens();
        s->setScale(1);
        s->setColor(PitchNodes::kWhite);
    }
    _nodes.setBattingInput(false);

    // The mode fills in its target, balls and wickets here. It has to come after startMatch(),
    // because those fields are references into the core's scorecard, and before the texts below,
    // which print them.
    gameCalculation();
    _pitch->batsman().setColor(_teamShirtColor);
    _targetTxt->setText(std::to_string(_targetScore));
    _pitch->scorecard().batsmanText = "C.Batsman: 0*";
    updateScore();
    syncNodes();
    SoundManager::key.playBgSnd("bg", kEffectVolume, kMusicRepeats);
}

void BaseGameScreen::onHide() {
    // The showing's token is gone already: every delayed step, tween, timer,
    // reply handler and listener bound to it is dropped.
    auto& k = StaticKeyEngine::key;
    // Set before anything is torn down: callEndScreen() and showEndScreen() both return at once in
    // the Hidden state. It also precedes the page check, because the steps after that check use
    // nodes that exist only once the page is built.
    _state = MatchState::Hidden;
    k.isGameRunning = false;
    if (!_pageBuilt) return;
    stopCelebration();
    // Read before the driver stops, since the sound decision further down depends on how the
    // showing stood and not on the stopped driver.
    const bool wasPaused = _driver.paused();
    _driver.stop();
    _countdownGroup.cancelAll();
    _pitch->stop();
    _nodes.stopAnimations();
    _scoreBoardAni->stop();
    _scoreBoardAni->setVisible(false);
    _cupAnimation->stop();
    SoundManager::key.stopBgSnd();
    // A pause silenced the sound; the menu must not stay silent (unless the
    // application is in the background, which silences it anyway).
    if (wasPaused && k.IS_STAGE_ACTIVE) SoundManager::key.muteState(false);
    _reviewPending = false;
    _pausePanel->setVisible(false);
    // Puts the dark layer back under the review panel in case a pause had moved it.
    // gameCompleted() only makes the layer visible and relies on it lying in the right place.
    darkLayerUnder(_reviewPanel);
    _darkBg->setVisible(false);
    _endScreen->setVisible(false);
    // Brings back what the result screen hid; when the innings was left before its result, the
    // list is empty and this does nothing.
    scoreBoardVisible(true);
    _reviewPanel->setVisible(false);
    _chaseScreen->setVisible(false);
    _career.dropReplies();
    syncNodes();
}

// Undoes announceSuperBall(). Sign indexes below zone::win are the ordinary run signs; those from
// zone::win upward belong to the super ball, so the two methods show opposite halves of the same
// array.
void BaseGameScreen::clearSuperBall() {
    _tieImg->cancelTweens();
    _tieImg->setVisible(false);
    _superBallImg->setVisible(false);
    for (int z = 0; z < int(_nodes.signs.size()); ++z) _nodes.signs[size_t(z)]->setVisible(z < pitch::zone::win);
    for (Node* n : {static_cast<Node*>(_needBg), static_cast<Node*>(_needRuns), static_cast<Node*>(_needBalls),
                    static_cast<Node*>(_needWicket)})
        n->setVisible(true);
    _pitch->setSuperBallZones(false);
}

// ---------------------------------------------------------------- countdown

void BaseGameScreen::startGameCountDown() {
    if (!visible() || !_pageBuilt) return;
    restartCountdown(true, false);
}

// Shared by three starts: the first ball (pop), a ball replayed after a review (no pop) and the
// super ball (no pop, superBall set). The flag pop affects the opening number alone; the later
// ones grow in regardless.
void BaseGameScreen::restartCountdown(bool pop, bool superBall) {
    // Needed for the replayed and the super ball as well as the first: gameCompleted() switches
    // the tick off before it offers a review.
    _driver.setTick(true);
    // A countdown still running would also raise _countdownStep and bring the first ball early.
    // Cancelling comes before token() is taken, so the new timer is not bound to the group's
    // cancelled calls.
    _countdownGroup.cancelAll();
    _countdownStep = 0;
    if (_app)
        _app->timers().delayedCall(
            kCountdownStep, [this] { onCountdownStep(); }, {showing(), _countdownGroup.token()}, this, kCountdownSteps);
    popCountdown(0, pop);
    // The plan is handed over again before the catcher is placed and before each ball, so server
    // data that has arrived in the two arrays since then is picked up.
    _pitch->setServerPlan(_mpBallsArr, _mpCatcherArr);
    _pitch->setCatcherPos(superBall, false);
    _state = MatchState::Countdown;
    syncNodes();
}

void BaseGameScreen::popCountdown(size_t frame, bool pop) {
    _nodes.countdown->cancelTweens();
    _nodes.countdown->setCurrentFrame(frame);
    _nodes.countdown->setVisible(true);
    _nodes.countdown->setScale(pop ? 0 : 1);
    // Half a second fits inside the one-second step, so a number reaches full size before the next
    // replaces it.
    if (pop) _nodes.countdown->tween(0.5, ease::linear, {showing()}).scaleTo(1);
}

void BaseGameScreen::onCountdownStep() {
    ++_countdownStep;
    // Frame 0 is already up when the timer starts. Steps 1, 2 and 3 show frames 1, 2 and 3 at
    // those seconds, and step 4 falls through to start the batting, four seconds in all.
    if (_countdownStep < kCountdownSteps) {
        popCountdown(size_t(_countdownStep), true);
        return;
    }
    _nodes.countdown->cancelTweens();
    _nodes.countdown->setVisible(false);
    _superBallImg->setVisible(false);
    // Input opens only now, so a tap during the numbers cannot swing; it stays open through the
    // gaps between deliveries until startSuperBall() or gameCompleted() closes it.
    _nodes.setBattingInput(true);
    _pitch->startStance();
    _state = MatchState::Batting;
    addBallOne();
}

// ---------------------------------------------------------------- deliveries

void BaseGameScreen::addBallOne() {
    // What a reviewed dismissal of this ball gives back.
    _highScoreBeforeBall = _highScore;
    _pitch->setServerPlan(_mpBallsArr, _mpCatcherArr);
    _pitch->addBallOne();
    _driver.drain();
}

void BaseGameScreen::removeBall() { _driver.removeBall(); }

void BaseGameScreen::onPitchEvent(const pitch::PitchEvent& e) {
    using T = pitch::PitchEventType;
    switch (e.type) {
        // Listed so the switch names them, but nothing happens here. A fifty or hundred is
        // celebrated later, when DeliveryEnded arrives with its milestone.
        case T::BallReleased:
        case T::BatsmanOut:
        case T::Fifty:
        case T::Hundred:
            break;
        case T::Hit:
            effect("hit");
            break;
        case T::TrailStarted:
            _nodes.ball->startTrail();
            break;
        case T::Bowled:
            _nodes.playBowled();
            effect("wicket");
            break;
        case T::Caught:
            _nodes.playCaught();
            effect("wicket");
            break;
        case T::ZoneReached:
            if (e.zone == pitch::zone::six) effect("six");
            playSign(e.zone);
            // The super ball is decided on the win and loss signs, so no run count is called out
            // for it.
            if (!_isSuperBall) playRunsCallout(e.value);
            break;
        case T::Result:
            currentBallResult(e.value);
            break;
        case T::DeliveryEnded:
            onDeliveryEnded(e.milestone);
            break;
    }
}

void BaseGameScreen::playSign(int zone) {
    if (zone == pitch::zone::win || zone == pitch::zone::loss) _nodes.pulseSign(zone, showing());
    else _nodes.flipSign(zone, showing());
}

// The clip holds ten frames per callout: 1 run plays 0 to 9, 4 runs 30 to 39, 6 runs 40 to 49. Any
// other value returns before touching the clip, so a callout already playing carries on.
void BaseGameScreen::playRunsCallout(int runs) {
    int first = 0;
    switch (runs) {
        case 1:
            first = 0;
            break;
        case 2:
            first = 10;
            break;
        case 3:
            first = 20;
            break;
        case 4:
            first = 30;
            break;
        case 6:
            first = 40;
            break;
        default:
            return;
    }
    // A new shot cuts off the one still playing.
    if (Clock* c = clock(); c && _runsCalloutEnd) c->cancel(_runsCalloutEnd);
    _scoreBoardAni->cancelTweens();
    _scoreBoardAni->setCurrentFrame(size_t(first));
    _scoreBoardAni->setVisible(true);
    CustomFrameClip* clip = _scoreBoardAni;
    // The tween yields fractions and the cast drops them: halfway through a four, 30 + 4.5 gives
    // 34.5 and shows frame 34. The frame is set only when the whole number changes.
    _scoreBoardAni->tween(1.0, ease::linear, {showing()}).animate(first, first + 9, [clip](double f) {
        const size_t n = size_t(f);
        if (clip->currentFrame() != n) clip->setCurrentFrame(n);
    });
    // The id is kept so the next shot can cancel this hide. Otherwise a callout started 0.6 s
    // after this one would vanish 0.4 s into its own run.
    _runsCalloutEnd = later(1.0, [this] { _scoreBoardAni->setVisible(false); });
}

void BaseGameScreen::onDeliveryEnded(int milestone) {
    updateScore();
    if (milestone > 0) {
        startCelebration(milestone);
        // The celebration's pause comes on top of the usual gap: after a fifty the next ball is 2
        // s + 2 s = 4 s away, against 2 s after an ordinary delivery.
        later(kMilestonePause, [this] { continueInnings(); });
    } else {
        continueInnings();
    }
}

void BaseGameScreen::startCelebration(int milestone) {
    _centuryAni->setCurrentFrame(0);
    _centuryAni->setVisible(true);
    _centuryAni->play();
    _centuryTxt->setText(std::to_string(milestone));
    _centuryTxt->setVisible(true);
}

void BaseGameScreen::stopCelebration() {
    _centuryAni->stop();
    _centuryAni->setVisible(false);
    _centuryTxt->setVisible(false);
}

// Decides what follows a delivery by asking afterDelivery() with the scorecard and the mode flags.
// Each outcome is a delayed step bound to the showing, so leaving the screen drops it.
void BaseGameScreen::continueInnings() {
    stopCelebration();
    switch (pitch::afterDelivery(_pitch->scorecard(), isTestMatch, isMultiPlayer, _isSuperBall)) {
        case pitch::InningsStep::NextBall:
            _state = MatchState::Batting;
            _pitch->setServerPlan(_mpBallsArr, _mpCatcherArr);
            _pitch->setCatcherPos(false, true);
            later(kNextBallGap, [this] { addBallOne(); });
            break;
        case pitch::InningsStep::SuperBall:
            _state = MatchState::InningsOver;
            // Raised as soon as the tie is known and lowered only in onShow(). The super ball's
            // own delivery therefore comes back through here with the flag set, which keeps a
            // match to one super ball.
            _isSuperBall = true;
            later(kInningsOverPause, [this] { startSuperBall(); });
            break;
        case pitch::InningsStep::End:
            _state = MatchState::InningsOver;
            // The last shot can carry the score past the target, for example 31 when chasing 28;
            // the runs still needed then read 0 rather than a number below it.
            if (!isTestMatch && !isMultiPlayer && _score > _targetScore) _needRuns->setText("0");
            later(kInningsOverPause, [this] { gameCompleted(); });
            break;
    }
    syncNodes();
}

// ---------------------------------------------------------------- super ball

void BaseGameScreen::startSuperBall() {
    _state = MatchState::SuperBall;
    _pitch->ball().updateColor(false);
    _nodes.setBattingInput(false);
    // Scale and pivot are reset first because an earlier super ball left the pivot at the centre,
    // and both the placement and the measured size need the plain image.
    _tieImg->cancelTweens();
    _tieImg->setScale(1);
    _tieImg->setPivot(0, 0);
    _tieImg->position(MultiAlign::BOTTOM_MIDDLE, 80, -170);
    const double w = _tieImg->width(), h = _tieImg->height();
    // Moves the pivot to the centre without shifting the picture, so it grows from its middle.
    // With a 200 by 60 image at (300, 400), the pivot becomes (100, 30) and the position (400,
    // 430).
    _tieImg->setPivot(w / 2, h / 2);
    _tieImg->setPosition(_tieImg->x() + w / 2, _tieImg->y() + h / 2);
    _tieImg->setScale(0);
    _tieImg->setVisible(true);
    _tieImg->tween(1.0, ease::outBack, {showing()}).scaleTo(1).onComplete([this] { announceSuperBall(); });
    syncNodes();
}

void BaseGameScreen::announceSuperBall() {
    _superBallImg->setVisible(true);
    for (int z = 0; z < int(_nodes.signs.size()); ++z) _nodes.signs[size_t(z)]->setVisible(z >= pitch::zone::win);
    for (Node* n : {static_cast<Node*>(_needBg), static_cast<Node*>(_needRuns), static_cast<Node*>(_needBalls),
                    static_cast<Node*>(_needWicket)})
        n->setVisible(false);
    _pitch->setSuperBallZones(true);
    _tieImg->tween(0.5, ease::linear, {showing()}).to(TweenProp::Y, _tieImg->y() + 198);
    restartCountdown(false, true);
}

// ---------------------------------------------------------------- the end

void BaseGameScreen::gameCompleted() {
    _driver.setTick(false);
    _pitch->restBatsman();
    _nodes.setBattingInput(false);
    // Only a side that is all out gets the offer, say 2 wickets down of 2. An innings ended by its
    // balls or by reaching the target goes straight to the end, as does a two-player match.
    if (_wicketCnt >= _totalWicket && _videoAvailable && !isMultiPlayer) {
        _state = MatchState::ReviewOffered;
        starHudVisible(true);
        _darkBg->setVisible(true);
        _reviewPanel->setVisible(true);
    } else {
        callEndScreen();
    }
    syncNodes();
}

void BaseGameScreen::onReviewButton(const std::string& button) {
    // A second press, or one arriving after the choice is made, finds another state and is
    // ignored.
    if (_state != MatchState::ReviewOffered) return;
    starHudVisible(false);
    // While the game is paused the dark layer also serves the pause panel, so it must stay.
    if (!_driver.paused()) _darkBg->setVisible(false);
    _reviewPanel->setVisible(false);
    services::GAtrack::track.setEvent("ThirdUmpirePage." + button, "Button");
    if (button == "tSkipBtn") {
        callEndScreen();
        return;
    }
    // These are set before showRewards(), because onVideoStatus() drops a result that arrives
    // while _reviewPending is false. Clearing _videoAvailable means another last wicket brings no
    // offer unless a video is announced again.
    _videoAvailable = false;
    _reviewPending = true;
    _state = MatchState::ReviewPending;
    later(kReviewCheck, [this] { checkReview(); });
    // The result may come at once (no video to show).
    services::AdLeader::ad.showRewards();
}

void BaseGameScreen::checkReview() {
    if (!_reviewPending) return;
    // The service shows nothing and says nothing: the review is lost rather
    // than left waiting for ever.
    if (!services::AdLeader::ad.showing()) {
        _reviewPending = false;
        reviewLost();
        return;
    }
    // Looks again every 2 s while the video runs. With a 15 s video the checks up to 14 s just
    // wait, and once the result is in, the next check finds nothing pending and stops.
    later(kReviewCheck, [this] { checkReview(); });
}

void BaseGameScreen::onVideoStatus(const nlohmann::json& data) {
    // Only the video this screen asked for counts, and only once.
    if (!_reviewPending) return;
    _reviewPending = false;
    // The type tests run before the value is read, so a reply of an unexpected shape counts as a
    // lost review instead of throwing.
    const bool success = data.is_object() && data.contains("result") && data["result"].is_string() &&
                         data["result"].get<std::string>() == "success";
    if (success) reviewWon();
    else reviewLost();
}

void BaseGameScreen::reviewWon() {
    pitch::Scorecard& card = _pitch->scorecard();
    // Takes back the ball and the wicket but leaves the runs: 11 balls and 2 wickets become 10 and
    // 1. afterDelivery() then judges the replayed ball on those counts, and max() keeps them from
    // dropping below zero.
    _ballsCnt = std::max(0, _ballsCnt - 1);
    _wicketCnt = std::max(0, _wicketCnt - 1);
    // Not out after all: his best is a not-out score again.
    _highScore = _highScoreBeforeBall;
    card.batsmanText = "C.Batsman: " + std::to_string(card._cBatsmanScore) + "*";
    updateScore();
    restartCountdown(false, false);
    // The countdown's number stays in sight under the verdict.
    if (_nodes.countdown) CommonMethods::fun.onShowToast("Umpire Decision: it's is NO BALL", *_nodes.countdown);
    else CommonMethods::fun.onShowToast("Umpire Decision: it's is NO BALL");
}

void BaseGameScreen::reviewLost() {
    CommonMethods::fun.onShowToast("Umpire Decision: it's is OUT");
    callEndScreen();
}

void BaseGameScreen::callEndScreen() {
    // Once per showing: a late reply or a second path never ends an innings twice.
    if (_finalized || _state == MatchState::Hidden) return;
    // Set before finalUpdate(), which modes override, so a call that leads back here during the
    // update returns at once.
    _finalized = true;
    _state = MatchState::Ending;
    SoundManager::key.stopBgSnd();
    ++_finalUpdates;
    // Must run before the test below, since modes set _tournamentState inside their finalUpdate().
    finalUpdate();
    if (_tournamentState == "winner") {
        effect("ending");
        // No delayed step is set on this path: the result screen follows when the animation
        // reports CUP_ANIMATION_COMPLETED.
        _cupAnimation->play(CupAnimation::cupName(_tournamentName));
    } else {
        later(kEndScreenDelay, [this] { showEndScreen(); });
    }
}

void BaseGameScreen::showEndScreen(const std::string& result) {
    if (_state == MatchState::Hidden || _state == MatchState::Result) return;
    // Resumes first, so the result screen does not open on a paused driver.
    if (_driver.paused()) resumeGame();
    _pitch->fielder().stopTweens();
    const std::string runs = std::to_string(_score);
    std::string word, category, page;
    if (isMultiPlayer) {
        word = result;
        category = "MultiPlayer-S:" + runs;
        page = "EndScreen_MultiPlayer";
    } else if (isTestMatch) {
        word = "ScoreBoard";
        category = "TestMatch-S:" + runs;
        page = "EndScreen_TestMatch";
    } else {
        // Reaching the target is enough: with a target of 30, a score of 30 is a WIN and 29 a
        // LOSS. The passed-in result is used only for two-player matches.
        word = _targetScore <= _score ? "WIN" : "LOSS";
        category =
            "R:" + word + "-S:" + runs + "-TS:" + std::to_string(_targetScore) + "-TB:" + std::to_string(_totalBalls);
        page = "EndScreen_" + _tournamentState + ":" + word;
    }
    services::GAtrack::track.setEvent(category, "EndGameData");
    services::GAtrack::track.setPage(page);
    // Negative values become 0 before the cast; -1 would otherwise turn into 4294967295 on the
    // card.
    auto u = [](int v) { return uint32_t(std::max(0, v)); };
    _endScreen->updateData(word, u(_score), u(_ballsCnt), u(_total6s), u(_total4s), _totalStarCollected,
                           _tournamentState, _tournamentMsg);
    starHudVisible(true);
    scoreBoardVisible(false);
    _state = MatchState::Result;
    _endScreen->setVisible(true);
    syncNodes();
}

void BaseGameScreen::scoreBoardVisible(bool v) {
    // Only what the result screen hid comes back: a mode that never shows
    // parts of the board (an open innings, the two-player boards) keeps them hidden.
    if (v) {
        for (Node* n : _resultHidBoard) n->setVisible(true);
        _resultHidBoard.clear();
        return;
    }
    for (Node* n : std::initializer_list<Node*>{_scoreBg, _runsTxt, _oversTxt, _targetTxt, _cBatsmanTxt,
                                                _matchStatusTxt, _teamVsTxt, _team1Img, _team2Img})
        if (n && n->visible()) {
            n->setVisible(false);
            _resultHidBoard.push_back(n);
        }
}

}  // namespace pv::game
