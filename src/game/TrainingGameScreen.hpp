#pragma once
// The training innings that runs before the first match: a help picture, then
// two steps of one ball per attempt (step 1 asks for a six, step 2 for a four)
// on the pitch of the batting core in its training configuration
// (`PitchConfig::training`: 24-ms tick, stumps 5 further left and lower, power
// always on, the fielder smaller and standing still, uniform deliveries, the
// five scoring zones), each attempt judged in a dialog.
//
// The root makes it on "traing_screen" and forgets it once it has removed
// itself: finishing (both steps done; a signed-in player's first finish pays
// 100 stars and the "training" key, reported to the game server through the
// outbox) leads to the menu, skipping leads to the mode the menu parked in
// `GO_DIRECT_SKIP_PAGE` (or the menu). The back key only hides it; shown again
// it starts over at the help picture.
//
// Desktop keys while batting: Space swings; Left Shift or P held charges the
// power meter.
#include <string>
#include <utility>
#include <vector>

#include "game/TrainingRules.hpp"
#include "game/basescreen/Screen.hpp"
#include "game/pitch/Pitch.hpp"
#include "game/util/PitchDriver.hpp"
#include "game/util/PitchNodes.hpp"

namespace pv {
class Application;
}

namespace pv::game {

class CustomButton;
class CustomTextField;

class TrainingGameScreen : public Screen {
public:
    enum class Phase {
        Hidden,
        Help,       // the help picture over the dark layer
        Ready,      // a step's hints, waiting for Play
        Countdown,  // 4 s to the ball
        Batting,    // the ball of the attempt
        Verdict,    // the dialog is open (or was closed unanswered)
        Left,       // finished or skipped: about to go
    };

    static constexpr double kCountdownStep = 1.0;
    static constexpr int kCountdownSteps = 4;
    static constexpr double kSignStep = 0.2;
    static constexpr double kEffectVolume = 0.5;

    // The navigation string a skip leads to; empty means the menu. The menu
    // writes it at Play, the training only reads it.
    static inline std::string GO_DIRECT_SKIP_PAGE;

    TrainingGameScreen();
    ~TrainingGameScreen() override;

    // The same string as GO_DIRECT_SKIP_PAGE, reached through the screen.
    std::string& parkedMode = GO_DIRECT_SKIP_PAGE;

    // Finished or skipped: hides, removes itself (at the next safe point, so
    // it may be called from its own callbacks) and sends `target` to the root.
    void leave(const std::string& target);
    // Ends the attempt once the ball has left the field (the tick and a
    // catch's end call it).
    void removeBall();
    // The attempt's verdict in the dialog.
    void showResult();

    // ---- what the screen shows (tests, dumps) ----
    Phase phase() const { return phase_; }
    unsigned step() const { return _currentHintStep; }
    int score() const { return _score; }
    int requiredScore() const { return _requiredScore; }
    bool ballOut() const { return out_; }
    bool ticking() const { return driver_.ticking(); }
    int tickMs() const { return pitch_->config().tickMs; }
    const pitch::Pitch& pitchCore() const { return *pitch_; }
    pitch::Pitch& pitchCore() { return *pitch_; }
    const PitchNodes& nodes() const { return nodes_; }
    CustomButton* helpPicture() const { return _hintScreen; }
    CustomButton* skipButton() const { return _skipBtn; }
    CustomButton* playButton() const { return _playBtn; }
    CustomImage* titlePicture() const { return _trainTxt; }
    CustomQuad* darkLayer() const { return _darkBg; }
    CustomFrameClip* hintClip(int i) const { return i == 0 ? _hint1MC : _hint2MC; }
    CustomTextField* hintText(int i) const { return i == 0 ? _hintLeft : _hintRight; }
    CustomTextField* stepText() const { return _trainStepTxt; }

protected:
    void build() override;
    void onShow() override;
    void onHide() override;

private:
    void buildHelp();
    void buildHints();

    void onHelpTapped();
    void startStep();
    void runHintLoop();
    void onPlay();
    void startGameCountDown();
    void onCountdownStep();
    void onPitchEvent(const pitch::PitchEvent& e);
    void onAnswer(const TrainingVerdict& verdict, const std::string& label);
    void finish();
    void skip();

    void onTapArea(Event& e);
    void onMeter(Event& e);
    void onKeyDown(Event& e);
    void onKeyUp(Event& e);
    void swing();
    void sync() { nodes_.sync(*pitch_); }

    std::unique_ptr<pitch::Pitch> pitch_;
    PitchNodes nodes_;
    PitchDriver driver_{*pitch_, nodes_};

    unsigned _currentHintStep = 1;
    int _requiredScore = 6;
    int _score = 0;
    bool out_ = false;                  // the attempt's ball bowled or was caught
    pitch::ShirtColor _teamShirtColor;  // empty: the batsman keeps the art's colours

    CustomImage* _trainTxt = nullptr;
    CustomQuad* _darkBg = nullptr;
    CustomButton* _hintScreen = nullptr;
    CustomButton* _skipBtn = nullptr;
    CustomButton* _playBtn = nullptr;
    CustomFrameClip* _hint1MC = nullptr;
    CustomFrameClip* _hint2MC = nullptr;
    CustomTextField* _hintLeft = nullptr;
    CustomTextField* _hintRight = nullptr;
    CustomTextField* _trainStepTxt = nullptr;

    Phase phase_ = Phase::Hidden;
    bool built_ = false;
    int countdownStep_ = 0;
    Application* app_ = nullptr;
    CallGroup countdownGroup_;  // `_startTimer`
    CallGroup hintGroup_;       // the hint loop
    CallGroup skipTap_;         // the Skip button's listener, until the help is tapped
};

}  // namespace pv::game
