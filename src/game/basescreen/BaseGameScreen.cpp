// The match screen's page: built once, bottom to top, and kept in step with
// the batting core after every tick and every display frame.
#include "game/basescreen/BaseGameScreen.hpp"

#include <algorithm>
#include <cmath>

#include "game/basescreen/BaseChaseScreen.hpp"
#include "game/basescreen/BaseEndScreen.hpp"
#include "game/basescreen/BaseGameScreenInspect.hpp"
#include "game/basescreen/gameflow/PoolResultUpdate.hpp"
#include "game/basescreen/gameflow/QFResultUpdate.hpp"
#include "game/custom/Art.hpp"
#include "game/custom/Controls.hpp"
#include "game/custom/RadialQuad.hpp"
#include "game/custom/Texts.hpp"
#include "game/data/StaticKeyEngine.hpp"
#include "game/data/UserData.hpp"
#include "game/util/Ball.hpp"
#include "game/util/Batsman.hpp"
#include "game/util/CommonMethods.hpp"
#include "game/util/CupAnimation.hpp"
#include "game/util/TimingDial.hpp"
#include "game/pitch/RanScore.hpp"
#include "platform/runtime/Application.hpp"

namespace pv::game {

namespace {

// Builds the batting core with settings for one of the two kinds of match. Without an application
// the platform is passed as an empty string; build works out the driver's tick by the same
// expression, and the two have to agree.
std::unique_ptr<pitch::Pitch> makePitch(bool multiPlayer) {
    const double h = pitchStageHeight();
    Application* app = CommonMethods::fun.app();
    const int tick = pitch::PitchConfig::matchTickMs(app ? app->platform() : std::string{});
    pitch::PitchConfig config =
        multiPlayer ? pitch::PitchConfig::multiPlayerMatch(h, tick) : pitch::PitchConfig::match(h, tick, true);
    return std::make_unique<pitch::Pitch>(pitchRandom(), config, pitchTextureSizes());
}

// The box is in the parent's coordinates, so a box measured on a picture must first be shifted by
// the picture's place, as buildHud does. Touches are switched off so that a text does not take a
// tap meant for what lies under it.
CustomTextField* textIn(Node& parent, const Rect& box, const std::string& text, const std::string& font, int size,
                        uint32_t colour, const char* name) {
    auto* t = parent.make<CustomTextField>(box.width, box.height, text, font, size, colour, true);
    t->name = name;
    t->setAutoScale(true);
    t->setTouchable(false);
    t->setPosition(box.x, box.y);
    return t;
}

// Boxes of the score board and need board pictures, in their own units.
constexpr Rect kRunsBox{12, 10, 120, 40}, kOversBox{12, 56, 58, 28}, kTargetBox{74, 56, 58, 28};
// The "Vs" box covers x 196 to 238 and so ends just before the second logo at 240.
constexpr Rect kVsBox{196, 18, 42, 28}, kStatusBox{144, 64, 144, 24};
constexpr double kLogo1X = 150, kLogo2X = 240, kLogoY = 8;
// Left edges of the three slots, 106 apart; at a width of 54 that leaves 52 between neighbours.
constexpr double kNeedSlotX[] = {54, 160, 266};
constexpr double kNeedSlotY = 10, kNeedSlotW = 54, kNeedSlotH = 36;
constexpr double kBoardX = 10, kBoardY = 8;

}  // namespace

BaseGameScreen::BaseGameScreen() : BaseGameScreen(false) {}

// The initialisers after _pitch go through it to the scorecard, so _pitch must be declared ahead
// of those members in the class: members are initialised in the order of their declaration,
// whatever the order written here.
BaseGameScreen::BaseGameScreen(bool multiPlayer)
    : _pitch(makePitch(multiPlayer)),
      _targetScore(_pitch->scorecard()._targetScore),
      _totalBalls(_pitch->scorecard()._totalBalls),
      _ballsCnt(_pitch->scorecard()._ballsCnt),
      _score(_pitch->scorecard()._score),
      _totalWicket(_pitch->scorecard()._totalWicket),
      _wicketCnt(_pitch->scorecard()._wicketCnt),
      _total6s(_pitch->scorecard()._total6s),
      _total4s(_pitch->scorecard()._total4s),
      isMultiPlayer(multiPlayer),
      _total50s(_pitch->scorecard()._total50s),
      _total100s(_pitch->scorecard()._total100s),
      _cBatsmanBalls(_pitch->scorecard()._cBatsmanBalls),
      _highScore(_pitch->scorecard()._highScore) {
    name = "BaseGameScreen";
    // The driver has to step with the tick the core was configured for. Both handlers capture
    // this, so they must not be called once the screen is gone.
    _driver.setTickMs(_pitch->config().tickMs);
    _driver.setHandlers([this](const pitch::PitchEvent& e) { onPitchEvent(e); }, [this] { syncNodes(); });
}

// This body runs before the members are destroyed, so _pitch still exists while the children are
// removed. Left to the base class, they would go only after _pitch had.
BaseGameScreen::~BaseGameScreen() {
    // Children go first: the ball and batsman nodes read the core.
    removeChildren();
}

// ---------------------------------------------------------------- the page

void BaseGameScreen::build() {
    _app = CommonMethods::fun.app();
    // The tick is fixed for the life of the screen, from the runtime it runs on.
    _driver.setTickMs(pitch::PitchConfig::matchTickMs(_app ? _app->platform() : std::string{}));
    // Children lie in the order in which they are added, so the four steps run from back to front:
    // pitch, score display, controls, overlays. Swapping them changes what covers what.
    buildPitch();
    buildHud();
    buildControls();
    buildOverlays();
    // Must be set before the call below, since syncNodes does nothing while the flag is false.
    // That first sync precedes onShow, so the nodes already match the core when the showing
    // starts.
    _pageBuilt = true;
    syncNodes();
    if (visible()) onShow();  // shown before it reached the stage
}

void BaseGameScreen::buildPitch() {
    _nodes.addBackground(*this);

    // The century clip and its text are added ahead of the actors and so lie behind them. Both are
    // made hidden.
    _centuryAni = make<CustomFrameClip>(artFrames("gamescreen/century/century000"), 5);
    _centuryAni->name = "centuryAni";
    _centuryAni->setTouchable(false);
    _centuryAni->position(MultiAlign::CENTER_MIDDLE, 0, -40);
    _centuryAni->setVisible(false);
    // Placed 50 below the clip's own y, read back from the clip, which is why the clip has to be
    // positioned first.
    _centuryTxt = textIn(*this, {_centuryAni->x(), _centuryAni->y() + 50, 320, 120}, "", StaticKeyEngine::Font00222, 50,
                         0xFF0000, "centuryTxt");
    _centuryTxt->setVisible(false);

    _nodes.addBottomBars(*this);
    _nodes.addActors(*this, *_pitch, PitchNodes::kMatchStumpsPicture);
    _nodes.addZones(*this);
}

void BaseGameScreen::buildHud() {
    _needBg = make<CustomImage>(artTexture(_needBgTexName));
    _needBg->name = "needBg";
    _needBg->setTouchable(false);
    _needBg->position(MultiAlign::BOTTOM_MIDDLE, 0, -2);
    const char* needNames[] = {"needRuns", "needBalls", "needWicket"};
    // Pointers to the members let one loop create all three texts. Each box is a slot shifted by
    // the board's position; the texts belong to the screen and not to the picture, so moving
    // _needBg alone would leave them behind.
    CustomTextField** needs[] = {&_needRuns, &_needBalls, &_needWicket};
    for (size_t i = 0; i < 3; ++i)
        *needs[i] = textIn(*this, {_needBg->x() + kNeedSlotX[i], _needBg->y() + kNeedSlotY, kNeedSlotW, kNeedSlotH},
                           "0", StaticKeyEngine::Vera, 24, 0xFFFFFF, needNames[i]);

    // Countdown, out sign and ball come between the two boards: over the need board, under the
    // score board.
    _nodes.addCountdown(*this);
    _nodes.addOut(*this);
    _nodes.addBall(*this, *_pitch);

    _scoreBg = make<CustomImage>(artTexture("gamescreen/score_board"));
    _scoreBg->name = "scoreBg";
    _scoreBg->setTouchable(false);
    _scoreBg->position(MultiAlign::TOP_LEFT, kBoardX, kBoardY);
    // Read only after position has placed the board, because everything drawn on it is measured
    // from this corner.
    const double bx = _scoreBg->x(), by = _scoreBg->y();
    auto inBoard = [&](const Rect& r) { return Rect{bx + r.x, by + r.y, r.width, r.height}; };
    _runsTxt = textIn(*this, inBoard(kRunsBox), "0/0", StaticKeyEngine::Vera, 30, 0xFFFFFF, "runsTxt");
    _oversTxt = textIn(*this, inBoard(kOversBox), "0.0(1)", StaticKeyEngine::Vera, 16, 0xFFFFFF, "oversTxt");
    _targetTxt = textIn(*this, inBoard(kTargetBox), "0", StaticKeyEngine::Vera, 16, 0xFFE08A, "targetTxt");
    // Sits below the board's own boxes, the lowest of which ends at 56 + 28 = 84. It is
    // left-aligned, so a longer text grows to the right only. syncNodes keeps it current, not
    // updateScore.
    _cBatsmanTxt =
        textIn(*this, {bx + 4, by + 100, 200, 24}, "C.Batsman: 0*", StaticKeyEngine::Vera, 16, 0xFFFFFF, "cBatsmanTxt");
    _cBatsmanTxt->setHAlign(HAlign::Left);

    _scoreBoardAni = make<CustomFrameClip>(artFrames("gamescreen/score_board_animation/frame00"), 9);
    _scoreBoardAni->name = "scoreBoardAni";
    _scoreBoardAni->setTouchable(false);
    // Without looping, the clip runs through its frames once and stops.
    _scoreBoardAni->setLoop(false);
    _scoreBoardAni->setPosition(bx + 306, by + 8);
    _scoreBoardAni->setVisible(false);

    _matchStatusTxt =
        textIn(*this, inBoard(kStatusBox), "League Match", StaticKeyEngine::Vera, 14, 0x0B1226, "matchStatusTxt");
    _teamVsTxt = textIn(*this, inBoard(kVsBox), "Vs", StaticKeyEngine::Vera, 18, 0xFFFFFF, "teamVsTxt");
    _team1Img = make<CustomImage>(artTexture("kro_teams/team_logo_9"));
    _team1Img->name = "team1Img";
    _team1Img->setTouchable(false);
    _team1Img->setScale(0.5);
    _team1Img->setPosition(bx + kLogo1X, by + kLogoY);
    _team2Img = make<CustomImage>(artTexture("kro_teams/team_logo_9"));
    _team2Img->name = "team2Img";
    _team2Img->setTouchable(false);
    _team2Img->setScale(0.5);
    _team2Img->setPosition(bx + kLogo2X, by + kLogoY);

    _superBallImg = make<CustomImage>(artTexture("gamescreen/super_ball"));
    _superBallImg->name = "superBallImg";
    _superBallImg->setTouchable(false);
    _superBallImg->position(MultiAlign::BOTTOM_MIDDLE, 0, -2);
    _superBallImg->setVisible(false);
    _tieImg = make<CustomImage>(artTexture("gamescreen/tie"));
    _tieImg->name = "tieImg";
    _tieImg->setTouchable(false);
    _tieImg->setVisible(false);
}

void BaseGameScreen::buildControls() {
    // The tap area goes in first, so the toggles, the meter and the dial lie over it, and a touch
    // on a toggle meets the toggle and not the area.
    _nodes.addTapArea(*this);
    auto toggle = [&](const char* up, const char* down, const char* nodeName, double dx) -> CustomToggleButton* {
        auto u = artTexture(up), d = artTexture(down);
        // A toggle needs both of its pictures. If either is absent no button is made and the
        // member is null, so code that uses _pauseBtn or _muteBtn has to test it.
        if (!u || !d) return nullptr;
        auto* b = make<CustomToggleButton>(*u, *d);
        b->name = nodeName;
        b->position(MultiAlign::TOP_RIGHT, dx, 10);
        return b;
    };
    // Left of the fielder's column (its centre 60 + its width left of the
    // canvas's right edge, from the stands down to the outfield), so that a
    // fielder placed high never stands behind them.
    _pauseBtn = toggle("gamescreen/pause_btn0001", "gamescreen/pause_btn0002", "pauseBtn", -206);
    _muteBtn = toggle("gamescreen/mute_btn0001", "gamescreen/mute_btn0002", "muteBtn", -266);
    _nodes.addMeterAndDial(*this);
}

void BaseGameScreen::buildOverlays() {
    const double H = pitchStageHeight();
    // addChild takes over the object, and the member only points to it; the chase and end screens
    // below are held the same way. None of these pointers may be deleted here.
    _cupAnimation = addChild(std::make_unique<CupAnimation>());

    // One dark layer serves the panels in turn, and darkLayerUnder moves it directly beneath the
    // one that needs it. It starts at pitchStageLeft() and not at 0, so that it covers the full
    // stage width.
    _darkBg = make<CustomQuad>(pitchStageWidth(), H, 0x000000);
    _darkBg->name = "darkBg";
    _darkBg->setAlpha(0.8);
    _darkBg->setPosition(pitchStageLeft(), 0);
    _darkBg->setVisible(false);

    _reviewPanel = make<CustomSprite>();
    _reviewPanel->name = "reviewPanel";
    _reviewBg = _reviewPanel->make<CustomImage>(artTexture("gamescreen/review_bg"));
    _reviewBg->name = "reviewBg";
    // x is the left edge inside the panel: at a width of 120 the two buttons cover 70 to 190 and
    // 230 to 350. The result is null when the button picture is absent.
    auto button = [&](const char* label, const char* nodeName, double x) -> CustomButton* {
        auto t = artTexture("btn");
        if (!t) return nullptr;
        auto* b = _reviewPanel->make<CustomButton>(*t);
        b->name = nodeName;
        b->setWidth(120);
        b->setLabel(std::make_unique<TextField>(120, 40, label, StaticKeyEngine::VeraBMF, 20, 0xFFFFFF));
        b->setPosition(x, 168);
        return b;
    };
    _skipBtn = button("SKIP", "tSkipBtn", 70);
    _continueBtn = button("CONTINUE", "tContinueBtn", 230);
    _reviewPanel->position(MultiAlign::CENTER_MIDDLE);
    _reviewPanel->setVisible(false);

    // Both screens come after the review panel and so lie over it, with the result screen above
    // the chase card.
    _chaseScreen = addChild(std::make_unique<BaseChaseScreen>());
    _endScreen = addChild(std::make_unique<BaseEndScreen>());

    // The pause lies over everything, the target card included (it is raised
    // with the dark layer when the game pauses). Only RESUME takes touches: a
    // tap anywhere else reaches the dark layer, which resumes too.
    _pausePanel = make<CustomSprite>();
    _pausePanel->name = "pausePanel";
    auto* pauseBg = _pausePanel->make<CustomImage>(artTexture("gamescreen/pause_bg"));
    pauseBg->name = "pauseBg";
    pauseBg->setTouchable(false);
    auto* hint =
        _pausePanel->make<CustomTextField>(220, 28, "Tap to continue", StaticKeyEngine::Bluefish, 18, 0xFFFFFF);
    hint->name = "pauseHint";
    hint->setTouchable(false);
    hint->setPosition(110, 92);
    if (auto t = artTexture("btn")) {
        _resumeBtn = _pausePanel->make<CustomButton>(*t);
        _resumeBtn->name = "resumeBtn";
        _resumeBtn->setWidth(160);
        _resumeBtn->setLabel(std::make_unique<TextField>(160, 40, "RESUME", StaticKeyEngine::VeraBMF, 22, 0xFFFFFF));
        // Centres the button on the picture: a background 440 wide would give (440 - 160) / 2 =
        // 140.
        _resumeBtn->setPosition((pauseBg->width() - 160) / 2, 134);
    }
    _pausePanel->position(MultiAlign::CENTER_MIDDLE);
    _pausePanel->setVisible(false);
}

// Puts the dark layer directly beneath top, which must be another child of this screen; if either
// is not a child, nothing moves.
void BaseGameScreen::darkLayerUnder(Node* top) {
    const int dark = childIndex(_darkBg), at = childIndex(top);
    if (dark < 0 || at < 0) return;
    // Taking the layer out shifts the nodes above it down by one. With dark at 2 and top at 5, top
    // drops to 4, the layer goes in at 4 and top ends at 5. With dark at 7 and top at 5, top does
    // not shift; the layer goes in at 5 and pushes top to 6.
    setChildIndex(_darkBg, size_t(dark > at ? at : at - 1));
}

// Everything the core decides is copied, nothing is computed twice.
void BaseGameScreen::syncNodes() {
    // The driver's handler may call this before the page exists, when there are no nodes to update
    // yet.
    if (!_pageBuilt) return;
    _nodes.sync(*_pitch);
    const std::string& batsman = _pitch->scorecard().batsmanText;
    // Set only when it differs, since this runs every frame and the text rarely changes.
    if (_cBatsmanTxt->text() != batsman) _cBatsmanTxt->setText(batsman);
}

// ---------------------------------------------------------------- score texts

void BaseGameScreen::updateScore() {
    // Overs are counted in sixes: 27 balls of 60 read "4.3(10)", four full overs and three balls,
    // with 33 balls still to come. Runs needed stop at 0, so a score of 53 against a target of 50
    // shows 0 and not -3.
    if (!_pageBuilt) return;
    // Leaves a text alone when it already reads the same, so frequent calls cost little.
    auto set = [](CustomTextField* t, const std::string& s) {
        if (t && t->text() != s) t->setText(s);
    };
    set(_runsTxt, std::to_string(_score) + "/" + std::to_string(_wicketCnt));
    set(_oversTxt, std::to_string(_ballsCnt / 6) + "." + std::to_string(_ballsCnt % 6) + "(" +
                       std::to_string(_totalBalls / 6) + ")");
    set(_needBalls, std::to_string(_totalBalls - _ballsCnt));
    set(_needWicket, std::to_string(_totalWicket - _wicketCnt));
    set(_needRuns, std::to_string(std::max(0, _targetScore - _score)));
}

// ---------------------------------------------------------------- small parts

CustomButton* BaseGameScreenInspect::reviewButton(const BaseGameScreen& s, const std::string& n) {
    // Null for any other name, and also for a button whose picture was absent in buildOverlays.
    return n == "tSkipBtn" ? s._skipBtn : n == "tContinueBtn" ? s._continueBtn : nullptr;
}

std::string BaseGameScreenInspect::text(const BaseGameScreen&, const CustomTextField* t) { return textOf(t); }

// Draws from pitchRandom(), the source handed to the core in makePitch, so each call here advances
// the sequence the core uses too.
int BaseGameScreen::ranScore(int min, int max) { return pitch::ranScore(pitchRandom(), min, max); }

void BaseGameScreen::gameCalculation() {
    // The record is held as a double, and converting one outside the range of int is undefined in
    // C++. NaN and the infinities become 0, the rest is limited to a million either way, and a
    // fraction is cut off: 2.5e9 gives 1000000, and 250.7 gives 250.
    const double best = UserData::key.HIGH_SCORE;
    // A damaged record must not turn into a huge best score.
    const int high = std::isfinite(best) ? int(std::clamp(best, -1e6, 1e6)) : 0;
    _pitch->scorecard().gameCalculation(high);
}

void BaseGameScreen::showChaseScreen(const std::string& t1N, const std::string& t2N) {
    if (!_chaseScreen) return;
    // Negative numbers become 0 before the conversion; otherwise -1 would turn into 4294967295 on
    // the card.
    auto u = [](int v) { return uint32_t(std::max(0, v)); };
    // Filled before it is made visible, so the card does not appear with the figures of an earlier
    // match.
    _chaseScreen->updateData(t1N, t2N, u(_targetScore), u(_totalBalls), u(_totalWicket), _isExpertLevel);
    _chaseScreen->setVisible(true);
}

void BaseGameScreen::communicatorEvent(Navigation to) {
    // Takes the two events that concern the match itself and hands the others up to the host. A
    // finished cup animation leads to the result screen only while the match is ending; in another
    // state the event is dropped here, not passed on.
    switch (to) {
        case Navigation::ChaseRemoved:
            startGameCountDown();
            break;
        case Navigation::CupAnimationCompleted:
            if (_state == MatchState::Ending) later(kEndScreenDelay, [this] { showEndScreen(); });
            break;
        default:
            if (auto* host = hostOf(*this)) host->communicatorEvent(to);
    }
}

void BaseGameScreen::storeToSO(const std::string& dName, const nlohmann::json& dObj) {
    // Passed up to the host; without one the data is not stored.
    if (auto* host = hostOf(*this)) host->storeToSO(dName, dObj);
}

// The node from which starHudVisible looks for the next host further up; null while the screen has
// no parent.
Node* BaseGameScreen::hostChain() const { return parent(); }

// The search starts at the parent, so that it finds the host above this screen's own container and
// not the container itself. If the chain breaks at either step, nothing happens.
void BaseGameScreen::starHudVisible(bool v) {
    // The container's parent carries it out (the root).
    if (Node* container = hostChain())
        if (auto* root = hostOf(*container)) root->setStarHudVisible(v);
}

InningsFacts BaseGameScreen::inningsFacts() const {
    // The score comes from the core's card, while the match and tournament details, which are set
    // on the screen, are added here. The result is returned by value and is a snapshot: callers
    // build a new one each time they need current facts.
    InningsFacts f = InningsFacts::from(_pitch->scorecard());
    f.isTestMatch = isTestMatch;
    f._tournamentState = _tournamentState;
    f._tournamentName = _tournamentName;
    f._currentTeamId = _currentTeamId;
    f._tableName = _tableName;
    return f;
}

void BaseGameScreen::updateCareerData() {
    // The star total goes in and the updated total comes back, so the result must be stored;
    // otherwise the next call would start from the old total.
    _totalStarCollected = _career.updateCareerData(inningsFacts(), _totalStarCollected, hostOf(*this), showing());
}

void BaseGameScreen::finalUpdate() {
    // The career is brought up to date before the side's score is reported, and each step takes
    // its own fresh snapshot of the facts.
    updateCareerData();
    _career.reportSideScore(inningsFacts(), showing());
}

void BaseGameScreen::userScoreUpdateComplete() { _career.userScoreUpdateComplete(); }

void BaseGameScreen::currentBallResult(int) {}

}  // namespace pv::game
