#pragma once
// The match screen that every mode specialises: the pitch drawn from the
// batting core (game/pitch/Pitch.hpp), the HUD, and the innings' flow around
// it: countdown, the gaps between deliveries, the super ball on a tie, the
// review paid by a rewarded video, pause and mute, and the innings' end with
// the career update, the trophy animation and the result screen.
//
// A mode subclasses it:
//   - constructor: `_tableName`, `_needBgTexName`, `isTestMatch`, white
//     `_teamShirtColor`...; the two-player screen uses the protected
//     constructor `BaseGameScreen(true)` (its deliveries and fielder heights
//     come from the server);
//   - `onShow()`: set `_isExpertLevel`, `_teamShirtColor` (and what its
//     `gameCalculation` needs), call `BaseGameScreen::onShow()`, then start the
//     innings with `showChaseScreen(...)` or `startGameCountDown()`;
//   - `gameCalculation()`: base first, then `_totalBalls`, `_targetScore`,
//     `_totalWicket` (and `_tournamentName`);
//   - `finalUpdate()`: `_tournamentState` / `_tournamentMsg` (and a preset
//     `_totalStarCollected`) before the base, its own mode data after.
//
// Everything a showing starts (the physics tick on the runtime's timers, the
// countdown, delayed steps, tweens, listeners, replies) is bound to the
// showing or removed on hide, so a hidden screen never plays on.
//
// Desktop keys while batting: Space swings; Left Shift or P held charges the
// power meter (the expert level needs both at once, which one mouse cannot do).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/ScreenHost.hpp"
#include "game/basescreen/CareerUpdate.hpp"
#include "game/basescreen/Screen.hpp"
#include "game/pitch/Pitch.hpp"
#include "game/util/PitchDriver.hpp"
#include "game/util/PitchNodes.hpp"

namespace pv {
class Application;
}

namespace pv::game {

class BaseChaseScreen;
class BaseEndScreen;
class CupAnimation;
class Ball;
class Batsman;
class TimingDial;
class RadialImage;
class CustomTextField;
class CustomToggleButton;
class CustomButton;
class PoolResultUpdate;
class QFResultUpdate;

class BaseGameScreen : public Screen, public ScreenHost {
    // What tests and dumps read (BaseGameScreenInspect.hpp).
    friend struct BaseGameScreenInspect;

public:
    // Where the innings stands (the pause lies over any of these).
    enum class MatchState {
        Hidden,
        Waiting,        // shown; the target card or the mode's own start
        Countdown,      // 4 s to the first ball (or to a replayed or super ball)
        Batting,        // deliveries and the gaps between them
        InningsOver,    // the second before the super ball or the end
        SuperBall,      // the tie announced, up to its countdown
        ReviewOffered,  // the last wicket fell and a video is ready
        ReviewPending,  // the video plays
        Ending,         // the trophy animation or the second before the result
        Result,         // the result screen
    };

    static constexpr double kCountdownStep = 1.0;  // s, four steps
    static constexpr int kCountdownSteps = 4;
    static constexpr double kNextBallGap = 2.0;
    static constexpr double kMilestonePause = 2.0;
    static constexpr double kInningsOverPause = 1.0;
    static constexpr double kEndScreenDelay = 1.0;
    // A review whose video the advertising service no longer shows is lost
    // after this long without a result.
    static constexpr double kReviewCheck = 2.0;

    BaseGameScreen();
    ~BaseGameScreen() override;

    // ---- what the overlays ask (ScreenHost) ----
    // "CHASE_REMOVED" starts the countdown, "CUP_ANIMATION_COMPLETED" the result
    // screen 1 s later; any other string goes to the container.
    using ScreenHost::communicatorEvent;
    void communicatorEvent(Navigation to) override;
    void storeToSO(const std::string& dName, const nlohmann::json& dObj) override;

    // Ends the delivery once the ball has left the field.
    void removeBall();

    // Where the innings stands.
    MatchState state() const { return _state; }

protected:
    // The two-player screen: the server's deliveries and fielder heights.
    explicit BaseGameScreen(bool multiPlayer);

    // What the two-player screen redraws of the pitch and the result screen.
    CustomFrameClip* fielderNode() const { return _nodes.fielder; }
    CustomImage* sign(int zone) const { return _nodes.sign(zone); }
    BaseEndScreen* endScreen() const { return _endScreen; }

    // The page, once, when the screen first reaches the stage (`onAddedToStage`).
    void build() override;
    // `visible` true: a new match; false: everything stops.
    void onShow() override;
    void onHide() override;

    virtual void showChaseScreen(const std::string& t1N, const std::string& t2N);
    int ranScore(int min, int max);
    virtual void gameCalculation();
    virtual void startGameCountDown();
    virtual void currentBallResult(int val);
    virtual void updateScore();
    virtual void showEndScreen(const std::string& result = "");
    virtual void finalUpdate();
    virtual void updateCareerData();
    virtual void userScoreUpdateComplete();

    // What the career update reads of this innings.
    InningsFacts inningsFacts() const;
    // The batting core (the two-player screen feeds it the server's plan).
    pitch::Pitch& pitch() { return *_pitch; }

private:
    // Declared first: the counters below live in its scorecard.
    std::unique_ptr<pitch::Pitch> _pitch;

protected:
    // ---- the match screen's fields, in their declared order ----
    // The career report (`uAmfphp`) and the side's score report (`amfphp`)
    // pending for this showing.
    CareerUpdate _career;
    CustomTextField* _runsTxt = nullptr;
    CustomTextField* _oversTxt = nullptr;
    CustomTextField* _targetTxt = nullptr;
    CustomImage* _team1Img = nullptr;
    CustomImage* _team2Img = nullptr;
    CustomTextField* _teamVsTxt = nullptr;
    CustomTextField* _matchStatusTxt = nullptr;
    CustomImage* _scoreBg = nullptr;
    int& _targetScore;
    int& _totalBalls;  // 0 in test and live: no limit
    int& _ballsCnt;
    int& _score;
    int& _totalWicket;
    int& _wicketCnt;
    int& _total6s;
    int& _total4s;
    std::string _tournamentState;  // "winner" plays the trophy; never reset here
    std::string _tournamentMsg;
    std::unique_ptr<PoolResultUpdate> _updatPoolResult;
    std::unique_ptr<QFResultUpdate> _updatQFResult;
    uint32_t _totalStarCollected = 0;
    CustomQuad* _darkBg = nullptr;
    CustomFrameClip* _scoreBoardAni = nullptr;
    CustomToggleButton* _pauseBtn = nullptr;
    CustomToggleButton* _muteBtn = nullptr;
    std::string _needBgTexName = "gamescreen/need_score_bg";
    CustomImage* _needBg = nullptr;
    CustomTextField* _needRuns = nullptr;
    CustomTextField* _needBalls = nullptr;
    CustomTextField* _needWicket = nullptr;
    int _currentTeamId = 0;
    std::string _tableName = "kro_2017";
    std::string _tournamentName = "kro_2over";
    bool isTestMatch = false;
    bool isMultiPlayer = false;
    CustomTextField* _cBatsmanTxt = nullptr;
    int& _total50s;
    int& _total100s;
    int& _cBatsmanBalls;
    int& _highScore;  // negative: not out
    bool _isExpertLevel = true;
    std::vector<int> _mpBallsArr;
    std::vector<double> _mpCatcherArr;
    pitch::ShirtColor _teamShirtColor;

private:
    // ---- page ----
    void buildPitch();
    void buildHud();
    void buildControls();
    void buildOverlays();
    void syncNodes();
    Node* hostChain() const;

    // ---- flow ----
    void restartCountdown(bool pop, bool superBall);
    void popCountdown(size_t frame, bool pop);
    void onCountdownStep();
    void onPitchEvent(const pitch::PitchEvent& e);
    void onDeliveryEnded(int milestone);
    void continueInnings();
    void addBallOne();
    void startSuperBall();
    void announceSuperBall();
    void gameCompleted();
    void callEndScreen();
    void onReviewButton(const std::string& name);
    void onVideoStatus(const nlohmann::json& data);
    void reviewWon();
    void reviewLost();
    void checkReview();
    void playSign(int zone);
    void playRunsCallout(int runs);
    void startCelebration(int milestone);
    void stopCelebration();
    void clearSuperBall();

    // ---- input ----
    void attachShowListeners();
    void onTapArea(Event& e);
    void onMeter(Event& e);
    void onKeyDown(Event& e);
    void onKeyUp(Event& e);
    bool keysPlay() const;
    void pauseGame();
    void resumeGame();
    void onDarkTouch(Event& e);
    // The dark layer goes just under `top` (the pause panel or the review panel).
    void darkLayerUnder(Node* top);
    void onMuteChange();
    void swing();
    void starHudVisible(bool v);
    // The score board and its texts; the result screen's star counter takes
    // its corner, and the result card shows the same numbers.
    void scoreBoardVisible(bool v);
    std::vector<Node*> _resultHidBoard;  // what the result screen hid

    // ---- nodes ----
    PitchNodes _nodes;                     // the drawn pitch, shared with the training
    PitchDriver _driver{*_pitch, _nodes};  // its tick, frames, events, pause and background
    CustomFrameClip* _centuryAni = nullptr;
    CustomTextField* _centuryTxt = nullptr;
    CustomImage* _superBallImg = nullptr;
    CustomImage* _tieImg = nullptr;
    CupAnimation* _cupAnimation = nullptr;
    CustomSprite* _reviewPanel = nullptr;
    CustomImage* _reviewBg = nullptr;
    CustomButton* _skipBtn = nullptr;
    CustomButton* _continueBtn = nullptr;
    BaseChaseScreen* _chaseScreen = nullptr;
    BaseEndScreen* _endScreen = nullptr;
    CustomSprite* _pausePanel = nullptr;
    CustomButton* _resumeBtn = nullptr;

    // ---- innings ----
    MatchState _state = MatchState::Hidden;
    bool _pageBuilt = false;
    bool _isSuperBall = false;     // started in this match (at most one)
    bool _videoAvailable = false;  // announced for this match
    bool _reviewPending = false;   // CONTINUE pressed, the video's result not in
    bool _finalized = false;       // finalUpdate ran in this showing
    int _finalUpdates = 0;
    int _countdownStep = 0;
    int _highScoreBeforeBall = 0;  // what a reviewed last wicket gives back
    Application* _app = nullptr;
    CallGroup _countdownGroup;  // the running countdown timer
    TaskId _runsCalloutEnd = 0;
};

}  // namespace pv::game
