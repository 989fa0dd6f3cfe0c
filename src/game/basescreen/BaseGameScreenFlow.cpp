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
constexpr int kMusicRepeats = 2147483647;

void effect(const char* sound) { SoundManager::key.playTempSnd(sound, kEffectVolume); }
}  // namespace

// ---------------------------------------------------------------- show and hide

void BaseGameScreen::onShow() {
    if (!pageBuilt_) return;  // the build shows it when it gets there
    auto& k = StaticKeyEngine::key;
    state_ = MatchState::Waiting;
    pitch_->setExpertLevel(_isExpertLevel);
    pitch_->startMatch();
    nodes_.countdown->setVisible(false);
    k.isGameRunning = true;
    stopCelebration();
    _totalStarCollected = 0;
    _videoAvailable = false;
    reviewPending_ = false;
    finalized_ = false;
    _isSuperBall = false;
    countdownStep_ = 0;
    // The toggles take the match's state before their listeners: this is not a click.
    if (_muteBtn) _muteBtn->setSelected(k.IS_MUTE);
    if (_pauseBtn) _pauseBtn->setSelected(false);
    attachShowListeners();
    driver_.start(*this, showing(), app_);
    services::AdLeader::ad.requestRewardVideo();

    nodes_.powerMeter->setVisible(_isExpertLevel);
    nodes_.powerGlow->setVisible(_isExpertLevel);
    clearSuperBall();
    for (CustomImage* s : nodes_.signs) {
        s->cancelTweens();
        s->setScale(1);
        s->setColor(PitchNodes::kWhite);
    }
    nodes_.setBattingInput(false);

    gameCalculation();
    pitch_->batsman().setColor(_teamShirtColor);
    _targetTxt->setText(std::to_string(_targetScore));
    pitch_->scorecard().batsmanText = "C.Batsman: 0*";
    updateScore();
    syncNodes();
    SoundManager::key.playBgSnd("bg", kEffectVolume, kMusicRepeats);
}

void BaseGameScreen::onHide() {
    // The showing's token is gone already: every delayed step, tween, timer,
    // reply handler and listener bound to it is dropped.
    auto& k = StaticKeyEngine::key;
    state_ = MatchState::Hidden;
    k.isGameRunning = false;
    if (!pageBuilt_) return;
    stopCelebration();
    const bool wasPaused = driver_.paused();
    driver_.stop();
    countdownGroup_.cancelAll();
    pitch_->stop();
    nodes_.stopAnimations();
    _scoreBoardAni->stop();
    _scoreBoardAni->setVisible(false);
    _cupAnimation->stop();
    SoundManager::key.stopBgSnd();
    // A pause silenced the sound; the menu must not stay silent (unless the
    // application is in the background, which silences it anyway).
    if (wasPaused && k.IS_STAGE_ACTIVE) SoundManager::key.muteState(false);
    reviewPending_ = false;
    _pausePanel->setVisible(false);
    darkLayerUnder(_reviewPanel);
    _darkBg->setVisible(false);
    _endScreen->setVisible(false);
    scoreBoardVisible(true);
    _reviewPanel->setVisible(false);
    _chaseScreen->setVisible(false);
    _career.dropReplies();
    syncNodes();
}

void BaseGameScreen::clearSuperBall() {
    _tieImg->cancelTweens();
    _tieImg->setVisible(false);
    _superBallImg->setVisible(false);
    for (int z = 0; z < int(nodes_.signs.size()); ++z) nodes_.signs[size_t(z)]->setVisible(z < pitch::zone::win);
    for (Node* n : {static_cast<Node*>(_needBg), static_cast<Node*>(_needRuns), static_cast<Node*>(_needBalls),
                    static_cast<Node*>(_needWicket)})
        n->setVisible(true);
    pitch_->setSuperBallZones(false);
}

// ---------------------------------------------------------------- countdown

void BaseGameScreen::startGameCountDown() {
    if (!visible() || !pageBuilt_) return;
    restartCountdown(true, false);
}

void BaseGameScreen::restartCountdown(bool pop, bool superBall) {
    driver_.setTick(true);
    countdownGroup_.cancelAll();
    countdownStep_ = 0;
    if (app_)
        app_->timers().delayedCall(kCountdownStep, [this] { onCountdownStep(); },
                                   {showing(), countdownGroup_.token()}, this, kCountdownSteps);
    popCountdown(0, pop);
    pitch_->setServerPlan(_mpBallsArr, _mpCatcherArr);
    pitch_->setCatcherPos(superBall, false);
    state_ = MatchState::Countdown;
    syncNodes();
}

void BaseGameScreen::popCountdown(size_t frame, bool pop) {
    nodes_.countdown->cancelTweens();
    nodes_.countdown->setCurrentFrame(frame);
    nodes_.countdown->setVisible(true);
    nodes_.countdown->setScale(pop ? 0 : 1);
    if (pop) nodes_.countdown->tween(0.5, ease::linear, {showing()}).scaleTo(1);
}

void BaseGameScreen::onCountdownStep() {
    ++countdownStep_;
    if (countdownStep_ < kCountdownSteps) {
        popCountdown(size_t(countdownStep_), true);
        return;
    }
    nodes_.countdown->cancelTweens();
    nodes_.countdown->setVisible(false);
    _superBallImg->setVisible(false);
    nodes_.setBattingInput(true);
    pitch_->startStance();
    state_ = MatchState::Batting;
    addBallOne();
}

// ---------------------------------------------------------------- deliveries

void BaseGameScreen::addBallOne() {
    // What a reviewed dismissal of this ball gives back.
    highScoreBeforeBall_ = _highScore;
    pitch_->setServerPlan(_mpBallsArr, _mpCatcherArr);
    pitch_->addBallOne();
    driver_.drain();
}

void BaseGameScreen::removeBall() { driver_.removeBall(); }

void BaseGameScreen::onPitchEvent(const pitch::PitchEvent& e) {
    using T = pitch::PitchEventType;
    switch (e.type) {
        case T::BallReleased:
        case T::BatsmanOut:
        case T::Fifty:
        case T::Hundred:
            break;
        case T::Hit: effect("hit"); break;
        case T::TrailStarted: nodes_.ball->startTrail(); break;
        case T::Bowled:
            nodes_.playBowled();
            effect("wicket");
            break;
        case T::Caught:
            nodes_.playCaught();
            effect("wicket");
            break;
        case T::ZoneReached:
            if (e.zone == pitch::zone::six) effect("six");
            playSign(e.zone);
            if (!_isSuperBall) playRunsCallout(e.value);
            break;
        case T::Result: currentBallResult(e.value); break;
        case T::DeliveryEnded: onDeliveryEnded(e.milestone); break;
    }
}

void BaseGameScreen::playSign(int zone) {
    if (zone == pitch::zone::win || zone == pitch::zone::loss) nodes_.pulseSign(zone, showing());
    else nodes_.flipSign(zone, showing());
}

void BaseGameScreen::playRunsCallout(int runs) {
    int first = 0;
    switch (runs) {
        case 1: first = 0; break;
        case 2: first = 10; break;
        case 3: first = 20; break;
        case 4: first = 30; break;
        case 6: first = 40; break;
        default: return;
    }
    // A new shot cuts off the one still playing.
    if (Clock* c = clock(); c && runsCalloutEnd_) c->cancel(runsCalloutEnd_);
    _scoreBoardAni->cancelTweens();
    _scoreBoardAni->setCurrentFrame(size_t(first));
    _scoreBoardAni->setVisible(true);
    CustomFrameClip* clip = _scoreBoardAni;
    _scoreBoardAni->tween(1.0, ease::linear, {showing()}).animate(first, first + 9, [clip](double f) {
        const size_t n = size_t(f);
        if (clip->currentFrame() != n) clip->setCurrentFrame(n);
    });
    runsCalloutEnd_ = later(1.0, [this] { _scoreBoardAni->setVisible(false); });
}

void BaseGameScreen::onDeliveryEnded(int milestone) {
    updateScore();
    if (milestone > 0) {
        startCelebration(milestone);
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

void BaseGameScreen::continueInnings() {
    stopCelebration();
    switch (pitch::afterDelivery(pitch_->scorecard(), isTestMatch, isMultiPlayer, _isSuperBall)) {
        case pitch::InningsStep::NextBall:
            state_ = MatchState::Batting;
            pitch_->setServerPlan(_mpBallsArr, _mpCatcherArr);
            pitch_->setCatcherPos(false, true);
            later(kNextBallGap, [this] { addBallOne(); });
            break;
        case pitch::InningsStep::SuperBall:
            state_ = MatchState::InningsOver;
            _isSuperBall = true;
            later(kInningsOverPause, [this] { startSuperBall(); });
            break;
        case pitch::InningsStep::End:
            state_ = MatchState::InningsOver;
            if (!isTestMatch && !isMultiPlayer && _score > _targetScore) _needRuns->setText("0");
            later(kInningsOverPause, [this] { gameCompleted(); });
            break;
    }
    syncNodes();
}

// ---------------------------------------------------------------- super ball

void BaseGameScreen::startSuperBall() {
    state_ = MatchState::SuperBall;
    pitch_->ball().updateColor(false);
    nodes_.setBattingInput(false);
    _tieImg->cancelTweens();
    _tieImg->setScale(1);
    _tieImg->setPivot(0, 0);
    _tieImg->position(MultiAlign::BOTTOM_MIDDLE, 80, -170);
    const double w = _tieImg->width(), h = _tieImg->height();
    _tieImg->setPivot(w / 2, h / 2);
    _tieImg->setPosition(_tieImg->x() + w / 2, _tieImg->y() + h / 2);
    _tieImg->setScale(0);
    _tieImg->setVisible(true);
    _tieImg->tween(1.0, ease::outBack, {showing()}).scaleTo(1).onComplete([this] { announceSuperBall(); });
    syncNodes();
}

void BaseGameScreen::announceSuperBall() {
    _superBallImg->setVisible(true);
    for (int z = 0; z < int(nodes_.signs.size()); ++z) nodes_.signs[size_t(z)]->setVisible(z >= pitch::zone::win);
    for (Node* n : {static_cast<Node*>(_needBg), static_cast<Node*>(_needRuns), static_cast<Node*>(_needBalls),
                    static_cast<Node*>(_needWicket)})
        n->setVisible(false);
    pitch_->setSuperBallZones(true);
    _tieImg->tween(0.5, ease::linear, {showing()}).to(TweenProp::Y, _tieImg->y() + 198);
    restartCountdown(false, true);
}

// ---------------------------------------------------------------- the end

void BaseGameScreen::gameCompleted() {
    driver_.setTick(false);
    pitch_->restBatsman();
    nodes_.setBattingInput(false);
    if (_wicketCnt >= _totalWicket && _videoAvailable && !isMultiPlayer) {
        state_ = MatchState::ReviewOffered;
        starHudVisible(true);
        _darkBg->setVisible(true);
        _reviewPanel->setVisible(true);
    } else {
        callEndScreen();
    }
    syncNodes();
}

void BaseGameScreen::onReviewButton(const std::string& button) {
    if (state_ != MatchState::ReviewOffered) return;
    starHudVisible(false);
    if (!driver_.paused()) _darkBg->setVisible(false);
    _reviewPanel->setVisible(false);
    services::GAtrack::track.setEvent("ThirdUmpirePage." + button, "Button");
    if (button == "tSkipBtn") {
        callEndScreen();
        return;
    }
    _videoAvailable = false;
    reviewPending_ = true;
    state_ = MatchState::ReviewPending;
    later(kReviewCheck, [this] { checkReview(); });
    // The result may come at once (no video to show).
    services::AdLeader::ad.showRewards();
}

void BaseGameScreen::checkReview() {
    if (!reviewPending_) return;
    // The service shows nothing and says nothing: the review is lost rather
    // than left waiting for ever.
    if (!services::AdLeader::ad.showing()) {
        reviewPending_ = false;
        reviewLost();
        return;
    }
    later(kReviewCheck, [this] { checkReview(); });
}

void BaseGameScreen::onVideoStatus(const nlohmann::json& data) {
    // Only the video this screen asked for counts, and only once.
    if (!reviewPending_) return;
    reviewPending_ = false;
    const bool success = data.is_object() && data.contains("result") && data["result"].is_string() &&
                         data["result"].get<std::string>() == "success";
    if (success) reviewWon();
    else reviewLost();
}

void BaseGameScreen::reviewWon() {
    pitch::Scorecard& card = pitch_->scorecard();
    _ballsCnt = std::max(0, _ballsCnt - 1);
    _wicketCnt = std::max(0, _wicketCnt - 1);
    // Not out after all: his best is a not-out score again.
    _highScore = highScoreBeforeBall_;
    card.batsmanText = "C.Batsman: " + std::to_string(card._cBatsmanScore) + "*";
    updateScore();
    restartCountdown(false, false);
    // The countdown's number stays in sight under the verdict.
    if (nodes_.countdown) CommonMethods::fun.onShowToast("Umpire Decision: it's is NO BALL", *nodes_.countdown);
    else CommonMethods::fun.onShowToast("Umpire Decision: it's is NO BALL");
}

void BaseGameScreen::reviewLost() {
    CommonMethods::fun.onShowToast("Umpire Decision: it's is OUT");
    callEndScreen();
}

void BaseGameScreen::callEndScreen() {
    // Once per showing: a late reply or a second path never ends an innings twice.
    if (finalized_ || state_ == MatchState::Hidden) return;
    finalized_ = true;
    state_ = MatchState::Ending;
    SoundManager::key.stopBgSnd();
    ++finalUpdates_;
    finalUpdate();
    if (_tournamentState == "winner") {
        effect("ending");
        _cupAnimation->play(CupAnimation::cupName(_tournamentName));
    } else {
        later(kEndScreenDelay, [this] { showEndScreen(); });
    }
}

void BaseGameScreen::showEndScreen(const std::string& result) {
    if (state_ == MatchState::Hidden || state_ == MatchState::Result) return;
    if (driver_.paused()) resumeGame();
    pitch_->fielder().stopTweens();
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
        word = _targetScore <= _score ? "WIN" : "LOSS";
        category = "R:" + word + "-S:" + runs + "-TS:" + std::to_string(_targetScore) +
                   "-TB:" + std::to_string(_totalBalls);
        page = "EndScreen_" + _tournamentState + ":" + word;
    }
    services::GAtrack::track.setEvent(category, "EndGameData");
    services::GAtrack::track.setPage(page);
    auto u = [](int v) { return uint32_t(std::max(0, v)); };
    _endScreen->updateData(word, u(_score), u(_ballsCnt), u(_total6s), u(_total4s), _totalStarCollected,
                           _tournamentState, _tournamentMsg);
    starHudVisible(true);
    scoreBoardVisible(false);
    state_ = MatchState::Result;
    _endScreen->setVisible(true);
    syncNodes();
}

void BaseGameScreen::scoreBoardVisible(bool v) {
    // Only what the result screen hid comes back: a mode that never shows
    // parts of the board (an open innings, the two-player boards) keeps them hidden.
    if (v) {
        for (Node* n : resultHidBoard_) n->setVisible(true);
        resultHidBoard_.clear();
        return;
    }
    for (Node* n : std::initializer_list<Node*>{_scoreBg, _runsTxt, _oversTxt, _targetTxt, _cBatsmanTxt,
                                                _matchStatusTxt, _teamVsTxt, _team1Img, _team2Img})
        if (n && n->visible()) {
            n->setVisible(false);
            resultHidBoard_.push_back(n);
        }
}

}  // namespace pv::game
