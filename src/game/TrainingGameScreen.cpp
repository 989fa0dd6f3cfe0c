/*
 * Runs the training as a chain of phases, where most handlers first check `phase_` and ignore
 * calls that come at the wrong time. Taps and keys go to the batting core `pitch_`, `driver_`
 * ticks it and hands its events to `onPitchEvent`, and `sync` copies the core's state to the
 * nodes. The end of a delivery opens the verdict, whose answer starts a step again, starts the
 * next one or leaves through `finish` or `skip`. Tokens tie listeners, tweens and timers to the
 * current showing, so hiding the screen drops them.
 */
#include "game/TrainingGameScreen.hpp"

#include <SDL_keycode.h>

#include "game/ScreenHost.hpp"
#include "game/basescreen/ScoreReports.hpp"
#include "game/custom/Art.hpp"
#include "game/custom/Controls.hpp"
#include "game/data/EventName.hpp"
#include "game/data/StaticKeyEngine.hpp"
#include "game/data/UserData.hpp"
#include "game/remoting/RemoteMethods.hpp"
#include "game/services/GAtrack.hpp"
#include "game/util/Ball.hpp"
#include "game/util/CommonMethods.hpp"
#include "game/util/SoundManager.hpp"
#include "game/util/TimingDial.hpp"
#include "platform/display/EventType.hpp"
#include "platform/display/Stage.hpp"
#include "platform/runtime/Application.hpp"
#include "platform/ui/Dialogs.hpp"

namespace pv::game {

namespace {
// The largest 32-bit signed integer, so in practice the music runs until `onHide` stops it.
constexpr int kMusicRepeats = 2147483647;
constexpr uint32_t kYellow = PitchNodes::kYellow, kWhite = PitchNodes::kWhite;
constexpr const char* kDialogTitle = "Training Session Result";
constexpr const char* kSkipLabel = "Skip";

void effect(const char* sound) { SoundManager::key.playTempSnd(sound, TrainingGameScreen::kEffectVolume); }

// Accepts null because the buttons are made only when their texture is found, so callers can pass
// any node without checking it first.
void show(Node* n, bool v) {
    if (n) n->setVisible(v);
}

bool isSwingKey(int code) { return code == SDLK_SPACE; }
bool isPowerKey(int code) { return code == SDLK_LSHIFT || code == SDLK_p; }

// Makes an empty text that takes no touches. `startStep` fills in the words, which depend on the
// step.
CustomTextField* text(Node& parent, double w, double h, int size, uint32_t colour, const char* name) {
    auto* t = parent.make<CustomTextField>(w, h, "", StaticKeyEngine::Font00222, size, colour);
    t->name = name;
    t->setTouchable(false);
    t->setAutoScale(true);
    return t;
}
}  // namespace

// `pitch_` is declared before `nodes_` and `driver_` in the class, and `driver_` is built from
// `*pitch_`. Members are initialised in the order of their declaration, so moving `pitch_` below
// the driver would have the driver bind to a core that does not exist yet.
TrainingGameScreen::TrainingGameScreen()
    : pitch_(std::make_unique<pitch::Pitch>(pitchRandom(), pitch::PitchConfig::training(pitchStageHeight()),
                                            pitchTextureSizes())) {
    name = "TrainingGameScreen";
    driver_.setTickMs(pitch_->config().tickMs);
    driver_.setHandlers([this](const pitch::PitchEvent& e) { onPitchEvent(e); }, [this] { sync(); });
}

// The members, `pitch_` among them, are destroyed before the base class that holds the children.
// Without this call the nodes would outlive the core they read.
TrainingGameScreen::~TrainingGameScreen() {
    // Children go first: the ball and batsman nodes read the core.
    removeChildren();
}

// ---------------------------------------------------------------- the page

void TrainingGameScreen::build() {
    app_ = CommonMethods::fun.app();
    // The order of these calls is the drawing order, since later children lie over earlier ones.
    // The hints follow the pitch, and the help comes last so that its dark layer covers everything
    // else.
    nodes_.addBackground(*this);
    nodes_.addBottomBars(*this);
    nodes_.addActors(*this, *pitch_, {-45, -80});
    nodes_.addZones(*this);
    // Only the five scoring zones are ever in play here.
    for (int z = pitch::zone::win; z < int(nodes_.signs.size()); ++z) nodes_.signs[size_t(z)]->setVisible(false);
    nodes_.addCountdown(*this);
    nodes_.addOut(*this);
    nodes_.addBall(*this, *pitch_);
    nodes_.addTapArea(*this);
    nodes_.addMeterAndDial(*this);
    buildHints();
    buildHelp();
    // Set before the `onShow` below, which returns at once while this is false.
    built_ = true;
    sync();
    if (visible()) onShow();  // shown before it reached the stage
}

void TrainingGameScreen::buildHints() {
    _trainTxt = make<CustomImage>(artTexture("gamescreen/training_txt"));
    _trainTxt->name = "trainTxt";
    _trainTxt->setTouchable(false);
    _trainTxt->position(MultiAlign::TOP_MIDDLE, 0, 10);

    // The hands press the top of the power meter and of the dial, the first
    // mirrored; the fingertip lies at (45, 38) of the picture, so the whole
    // hand stays on the screen.
    _hint1MC = make<CustomFrameClip>(artFrames("gamescreen/hint/touch_hint00"));
    _hint1MC->name = "hint1MC";
    _hint1MC->setTouchable(false);
    // A mirrored picture extends to the left of its x, so the clip's width is added to the margin.
    // With a width of 100, for example, x is 125 and the hand covers 25 to 125.
    _hint1MC->setScaleX(-1);
    _hint1MC->position(MultiAlign::BOTTOM_LEFT, 25 + _hint1MC->width(), 0);
    _hint2MC = make<CustomFrameClip>(artFrames("gamescreen/hint/touch_hint00"));
    _hint2MC->name = "hint2MC";
    _hint2MC->setTouchable(false);
    _hint2MC->position(MultiAlign::BOTTOM_RIGHT, -65, 0);

    // Above the meter, left of the batsman; above the dial.
    _hintLeft = text(*this, 136, 44, 16, kYellow, "hintLeft");
    _hintLeft->position(MultiAlign::BOTTOM_LEFT, 0, -160);
    _hintRight = text(*this, 170, 44, 16, kYellow, "hintRight");
    _hintRight->position(MultiAlign::BOTTOM_RIGHT, -84, -122);
    _trainStepTxt = text(*this, 300, 30, 20, kWhite, "trainStepTxt");
    _trainStepTxt->position(MultiAlign::BOTTOM_MIDDLE, 0, -8);

    // Without the texture there is no button and `_playBtn` stays null, which `show` tolerates.
    if (auto play = artTexture("play_btn")) {
        _playBtn = make<CustomButton>(*play);
        _playBtn->name = "playBtn";
        _playBtn->position(MultiAlign::BOTTOM_MIDDLE, 0, -44);
    }
}

// Builds the layer of the Help phase: a dark sheet over the whole stage, the help picture and the
// Skip button, in that order so that the sheet lies under the other two.
void TrainingGameScreen::buildHelp() {
    _darkBg = make<CustomQuad>(pitchStageWidth(), pitchStageHeight(), 0x000000);
    _darkBg->name = "darkBg";
    _darkBg->setAlpha(0.7);
    _darkBg->setPosition(pitchStageLeft(), 0);

    if (auto help = artTexture("training_help")) {
        _hintScreen = make<CustomButton>(*help);
        _hintScreen->name = "hintScreen";
        // The whole picture acts as a button, and a scale of 1 keeps it from shrinking when
        // pressed.
        _hintScreen->setPressedScale(1);
        _hintScreen->position(MultiAlign::CENTER_MIDDLE, 0, -20);
    }
    if (auto btn = artTexture("btn")) {
        _skipBtn = make<CustomButton>(*btn);
        _skipBtn->name = "tSkipBtn";
        _skipBtn->setWidth(120);
        _skipBtn->setLabel(std::make_unique<TextField>(120, 40, "SKIP", StaticKeyEngine::VeraBMF, 20, kWhite));
        _skipBtn->position(MultiAlign::BOTTOM_MIDDLE, 0, -14);
    }
}

// ---------------------------------------------------------------- listeners

// ---------------------------------------------------------------- show and hide

void TrainingGameScreen::onShow() {
    if (!built_) return;  // the build shows it when it gets there
    // Each showing starts at the help picture, whatever phase the last one ended in, so everything
    // that belongs to later phases is hidden below before the listeners are added.
    phase_ = Phase::Help;
    pitch_->startMatch();
    for (Node* n : {static_cast<Node*>(_playBtn), static_cast<Node*>(_trainStepTxt),
                    static_cast<Node*>(nodes_.countdown), static_cast<Node*>(_trainTxt), static_cast<Node*>(_hintLeft),
                    static_cast<Node*>(_hintRight), static_cast<Node*>(_hint1MC), static_cast<Node*>(_hint2MC)})
        show(n, false);
    nodes_.setBattingInput(false);
    show(_hintScreen, true);
    show(_darkBg, true);

    listen(_hintScreen, EventType::TRIGGERED, [this](Event&) { onHelpTapped(); });
    listen(_playBtn, EventType::TRIGGERED, [this](Event&) { onPlay(); });
    // Registered with its own group instead of through `listen`, so that `onHelpTapped` can drop
    // this one listener while the others go on. For the same reason `onHide` has to cancel the
    // group itself.
    if (_skipBtn)
        _skipBtn->addEventListener(
            EventType::TRIGGERED, [this](Event&) { skip(); }, skipTap_.token());
    // The tap area and the dial share one handler, so a press on either of them counts as a
    // batting touch.
    listen(nodes_.tapArea, EventType::TOUCH, [this](Event& e) { onTapArea(e); });
    listen(nodes_.dial, EventType::TOUCH, [this](Event& e) { onTapArea(e); });
    listen(nodes_.powerMeter, EventType::TOUCH, [this](Event& e) { onMeter(e); });
    if (Stage* st = stage()) {
        listen(st, EventType::KEY_DOWN, [this](Event& e) { onKeyDown(e); });
        listen(st, EventType::KEY_UP, [this](Event& e) { onKeyUp(e); });
    }
    show(_skipBtn, true);
    // The driver starts with the showing, but `startGameCountDown` is what turns its tick on.
    driver_.start(*this, showing(), app_);
    sync();
    services::GAtrack::track.setPage("TrainingScreen");
    SoundManager::key.playBgSnd("bg", kEffectVolume, kMusicRepeats);
}

void TrainingGameScreen::onHide() {
    // The showing's token is gone already: the hint loop, the signs' tweens,
    // the dialog's answer and the listeners are dropped with it.
    phase_ = Phase::Hidden;
    // The screen can be hidden before it was built, and then the nodes used below do not exist.
    if (!built_) return;
    skipTap_.cancelAll();
    driver_.stop();
    countdownGroup_.cancelAll();
    hintGroup_.cancelAll();
    pitch_->stop();
    nodes_.stopAnimations();
    nodes_.setBattingInput(false);
    show(_skipBtn, false);
    SoundManager::key.stopBgSnd();
    sync();
}

// ---------------------------------------------------------------- steps

void TrainingGameScreen::onHelpTapped() {
    // A second tap, or one that arrives after the step has begun, must not reset the pitch again.
    if (phase_ != Phase::Help) return;
    // From here on only the verdict's "Skip", finishing or the back key leave.
    show(_skipBtn, false);
    skipTap_.cancelAll();
    show(_hintScreen, false);
    show(_darkBg, false);
    show(_trainTxt, true);
    // A clean pitch: fielder small and hidden, meter at rest, white ball, the
    // five scoring zones.
    pitch_->startMatch();
    // Zones from `pitch::zone::win` upwards were hidden by `build` and stay hidden. Only the signs
    // below that index are shown.
    for (int z = 0; z < pitch::zone::win; ++z) show(nodes_.sign(z), true);
    pitch_->batsman().setColor(_teamShirtColor);
    _currentHintStep = 1;
    startStep();
}

// Prepares one attempt at the current step. It runs for a new step and for a repeated one alike,
// so it resets everything the last ball left behind: score, wicket, batsman, fielder and sign
// colours. Batting input stays off until the countdown has ended.
void TrainingGameScreen::startStep() {
    phase_ = Phase::Ready;
    pitch_->hideFielder();
    _score = 0;
    out_ = false;
    pitch_->restBatsman();
    nodes_.setBattingInput(false);
    const bool six = _currentHintStep == 1;
    // Step 1 gives 6 and the six sign, any other step gives 4 and the four sign. `finish` is
    // called before a step 3 could get here.
    _requiredScore = six ? 6 : 4;
    _hintLeft->setText(six ? "Press & Hold\nwith high power" : "Press & Hold\nwith medium+ power");
    _trainStepTxt->setText(six ? "Hit & Take Six Runs" : "Hit & Take Four Runs");
    // The sign of the runs asked for blinks yellow twice and stays yellow.
    const int target = six ? pitch::zone::six : pitch::zone::four;
    for (int z = 0; z < pitch::zone::win; ++z) {
        CustomImage* s = nodes_.sign(z);
        if (!s) continue;
        // A blink or pulse from the last attempt may still be running. It is stopped before the
        // scale and colour are reset, or it would go on changing them.
        s->cancelTweens();
        s->setScale(1);
        s->setColor(kWhite);
        if (z == target)
            s->tween(kSignStep, ease::linear, {showing()}).repeat(2).reverse().animate(0, 1, [s](double v) {
                s->setColor(lerpColour(kWhite, kYellow, v));
            });
    }
    services::GAtrack::track.setPage("TrainingScreen:" + std::to_string(_currentHintStep));
    for (Node* n : {static_cast<Node*>(_playBtn), static_cast<Node*>(_trainStepTxt), static_cast<Node*>(_hintLeft),
                    static_cast<Node*>(_hintRight)})
        show(n, true);
    _hintRight->setText("Tap to hit\nwith perfect timing");
    // Starts the hands from the beginning, also when the last attempt left them hidden.
    runHintLoop();
    sync();
}

// Plays the two hands in turn: the left clip for 2 seconds, then the right one for 1 second, then
// this method calls itself again. Each pass cancels the group first and takes a new token, so two
// loops can't run side by side, and one `cancelAll` elsewhere ends the chain at either clip.
void TrainingGameScreen::runHintLoop() {
    hintGroup_.cancelAll();
    if (!_hint1MC || !_hint2MC) return;
    const Token loop = hintGroup_.token();
    _hint2MC->setVisible(false);
    _hint1MC->setCurrentFrame(0);
    _hint1MC->setVisible(true);
    CustomFrameClip* first = _hint1MC;
    CustomFrameClip* second = _hint2MC;
    auto frameSetter = [](CustomFrameClip* clip) {
        return [clip](double f) {
            // The tween gives fractions, which are cut down to a frame index: 1 second into the
            // first clip the value is 9, so frame 9 shows. An index past the last frame is ignored
            // and the clip keeps the frame it has.
            const size_t n = size_t(f);
            if (clip->currentFrame() != n && n < clip->numFrames()) clip->setCurrentFrame(n);
        };
    };
    _hint1MC->tween(2.0, ease::linear, {showing(), loop})
        .animate(0, 18, frameSetter(first))
        .onComplete([this, loop, second, frameSetter] {
            second->setCurrentFrame(0);
            second->setVisible(true);
            second->tween(1.0, ease::linear, {showing(), loop}).animate(0, 10, frameSetter(second)).onComplete([this] {
                runHintLoop();
            });
        });
}

void TrainingGameScreen::onPlay() {
    // Play counts only while a step is waiting. A second press during the countdown would
    // otherwise start it again.
    if (phase_ != Phase::Ready) return;
    show(_playBtn, false);
    show(_hint1MC, false);
    show(_hint2MC, false);
    hintGroup_.cancelAll();
    startGameCountDown();
}

void TrainingGameScreen::startGameCountDown() {
    phase_ = Phase::Countdown;
    // The core ticks from the start of the countdown, although the ball is added only at its end.
    driver_.setTick(true);
    countdownGroup_.cancelAll();
    countdownStep_ = 0;
    if (app_)
        app_->timers().delayedCall(
            kCountdownStep, [this] { onCountdownStep(); }, {showing(), countdownGroup_.token()}, this, kCountdownSteps);
    // Each second shows the next frame, without the match's pop.
    if (CustomFrameClip* c = nodes_.countdown) {
        c->cancelTweens();
        c->setScale(1);
        c->setCurrentFrame(0);
        c->setVisible(true);
    }
    pitch_->setCatcherPos();
    sync();
}

void TrainingGameScreen::onCountdownStep() {
    // The call comes once a second. With four steps, calls 1 to 3 show frames 1 to 3, frame 0
    // having been set at the start, and call 4 hides the clip and brings the ball.
    ++countdownStep_;
    CustomFrameClip* c = nodes_.countdown;
    if (countdownStep_ < kCountdownSteps) {
        if (c && size_t(countdownStep_) < c->numFrames()) c->setCurrentFrame(size_t(countdownStep_));
        return;
    }
    show(c, false);
    nodes_.setBattingInput(true);
    pitch_->startStance();
    // The phase changes before the ball is added and the events are drained, because `showResult`
    // turns away any delivery that ends outside Batting.
    phase_ = Phase::Batting;
    pitch_->addBallOne();
    driver_.drain();
}

// ---------------------------------------------------------------- the pitch's events

void TrainingGameScreen::removeBall() { driver_.removeBall(); }

// Turns the core's events into sounds, animations and the two values the verdict needs. `_score`
// and `out_` are only noted here, and DeliveryEnded, the event that closes the attempt, has them
// judged.
void TrainingGameScreen::onPitchEvent(const pitch::PitchEvent& e) {
    using T = pitch::PitchEventType;
    switch (e.type) {
        case T::Hit:
            effect("hit");
            break;
        case T::TrailStarted:
            if (nodes_.ball) nodes_.ball->startTrail();
            break;
        case T::Bowled:
            out_ = true;
            nodes_.playBowled();
            effect("wicket");
            break;
        case T::Caught:
            out_ = true;
            nodes_.playCaught();
            effect("wicket");
            break;
        case T::ZoneReached:
            // The last zone reached decides the score. When no zone is reached, it stays at the 0
            // that `startStep` set.
            _score = e.value;
            if (e.zone == pitch::zone::six) effect("six");
            nodes_.pulseSign(e.zone, showing());
            break;
        case T::DeliveryEnded:
            // Input is closed before the dialog opens, so a late tap can't swing at a ball that is
            // already judged.
            nodes_.setBattingInput(false);
            sync();
            showResult();
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------- verdict

void TrainingGameScreen::showResult() {
    // This method is public, and the check lets each attempt be judged only once: the first call
    // moves the phase on and later ones return.
    if (phase_ != Phase::Batting) return;
    phase_ = Phase::Verdict;
    const TrainingVerdict v = trainingVerdict(_currentHintStep, _score, _requiredScore, out_);
    // The view is empty for a passed step, so only failed attempts are tracked here.
    if (!v.screenView.empty()) services::GAtrack::track.setPage(v.screenView);
    DialogLayer* dialogs = CommonMethods::fun.dialogs();
    // With no dialog layer the first button is taken as pressed: a passed step moves on and a
    // failed one is tried again.
    if (!dialogs) {
        onAnswer(v, v.firstButton);
        return;
    }
    // The handler holds its own copy of the verdict, because the answer comes after this method
    // has returned. It also keeps the token of this showing, so an answer given after the screen
    // was hidden is ignored.
    dialogs->showChoice(kDialogTitle, v.text, {v.firstButton, kSkipLabel},
                        [this, alive = showing(), v](const std::string& label) {
                            if (!alive.expired()) onAnswer(v, label);
                        });
}

void TrainingGameScreen::onAnswer(const TrainingVerdict& v, const std::string& label) {
    if (phase_ != Phase::Verdict) return;
    if (label == v.firstButton) {
        // A six in step 1 gives `nextStep` 2, a miss gives the same step again, and a four in step
        // 2 gives 3, which finishes.
        _currentHintStep = v.nextStep;
        if (_currentHintStep >= 3) finish();
        else startStep();
    } else if (label == kSkipLabel) {
        // Skip on the last verdict still counts as finishing, so a player who has completed both
        // steps gets the same reward with either button.
        if (v.nextStep >= 3) {
            _currentHintStep = 3;
            finish();
        } else {
            skip();
        }
    }
    // Closed without a button: nothing (the back key still leads to the menu).
}

// ---------------------------------------------------------------- leaving

void TrainingGameScreen::finish() {
    UserData& record = UserData::key;
    // This has to run first: the report sent below is made from the record with the stars and the
    // trophy already added.
    const TrainingPay pay = finishTraining(record);
    // The outbox outlives this screen: it keeps the report until the server
    // has it, and shows the network toast if the first try fails.
    if (pay == TrainingPay::Reward)
        ScoreReports::key.send(remoting::method::updateUserScore, trainingRewardArgs(record));
    if (pay != TrainingPay::Nothing)
        if (auto* host = hostOf(*this)) host->storeToSO("userData", record.getDynamicData());
    services::GAtrack::track.setPage("TrainingCompleted");
    leave(EventName::MENU_PAGE);
}

void TrainingGameScreen::skip() {
    // The record is stored only if the skip changed it. A player who skipped or finished before
    // causes no write.
    if (skipTraining(UserData::key))
        if (auto* host = hostOf(*this)) host->storeToSO("userData", UserData::key.getDynamicData());
    services::GAtrack::track.setPage("TrainingSkiped");
    leave(GO_DIRECT_SKIP_PAGE.empty() ? std::string(EventName::MENU_PAGE) : GO_DIRECT_SKIP_PAGE);
}

void TrainingGameScreen::leave(const std::string& target) {
    // Makes leaving a one-time act, so the root gets a single navigation event even if two paths
    // lead here.
    if (phase_ == Phase::Left) return;
    // Looked up while the screen is still in place, since the host is needed after the removal has
    // been requested.
    ScreenHost* host = hostOf(*this);
    setVisible(false);
    // Set after hiding, because `onHide` sets the phase to Hidden and would overwrite it.
    phase_ = Phase::Left;
    // Deleted at the next safe point: this may be the screen's own callback.
    destroyLater();
    if (host) host->communicatorEvent(target);
}

// ---------------------------------------------------------------- input

void TrainingGameScreen::swing() {
    pitch_->swing();
    sync();
}

// The node helper decides what the touch means to the core. The `sync` afterwards shows the result
// at once instead of at the next tick.
void TrainingGameScreen::onTapArea(Event& e) {
    nodes_.battingTouch(*pitch_, e);
    sync();
}

void TrainingGameScreen::onMeter(Event& e) {
    PitchNodes::meterTouch(*pitch_, e);
    sync();
}

void TrainingGameScreen::onKeyDown(Event& e) {
    if (e.defaultPrevented()) return;  // an open dialog took it
    if (isSwingKey(e.keyCode)) {
        // Space obeys the same switch as batting touches, so it does nothing before the ball comes
        // or after it is judged.
        if (nodes_.battingInput()) swing();
    } else if (isPowerKey(e.keyCode) && phase_ != Phase::Help) {
        pitch_->powerBegan();
        sync();
    }
}

void TrainingGameScreen::onKeyUp(Event& e) {
    // A release always counts: the meter must not keep charging.
    if (isPowerKey(e.keyCode)) {
        // Unlike the key press, this has no check of phase or of an open dialog.
        pitch_->powerEnded();
        sync();
    }
}

}  // namespace pv::game
