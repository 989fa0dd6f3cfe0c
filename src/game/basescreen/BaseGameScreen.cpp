// The match screen's page: built once, bottom to top, and kept in step with
// the batting core after every tick and every display frame.
#include "game/basescreen/BaseGameScreen.hpp"

#include <algorithm>
#include <cmath>

#include "game/basescreen/BaseChaseScreen.hpp"
#include "game/basescreen/BaseEndScreen.hpp"
#include "game/basescreen/gameflow/PoolResultUpdate.hpp"
#include "game/basescreen/gameflow/QFResultUpdate.hpp"
#include "game/custom/Controls.hpp"
#include "game/custom/RadialQuad.hpp"
#include "game/data/StaticKeyEngine.hpp"
#include "game/data/UserData.hpp"
#include "game/util/Ball.hpp"
#include "game/util/Batsman.hpp"
#include "game/util/CommonMethods.hpp"
#include "game/util/CopyTransform.hpp"
#include "game/util/CupAnimation.hpp"
#include "game/util/TimingDial.hpp"
#include "game/pitch/RanScore.hpp"
#include "platform/display/AssetStore.hpp"
#include "platform/runtime/Application.hpp"

namespace pv::game {

namespace {

std::optional<Texture> tex(const std::string& name) {
    auto* assets = StaticKeyEngine::key.MAIN_ASSETMANAGER;
    return assets ? assets->getTexture(name) : std::nullopt;
}

std::vector<Texture> frames(const std::string& prefix) {
    auto* assets = StaticKeyEngine::key.MAIN_ASSETMANAGER;
    return assets ? assets->getTextures(prefix) : std::vector<Texture>{};
}

pitch::TextureSize sizeOf(const std::optional<Texture>& t, pitch::TextureSize fallback) {
    return t ? pitch::TextureSize{t->width(), t->height()} : fallback;
}

double stageHeight() { return std::max(480.0, StaticKeyEngine::key.LUMO_HEIGHT); }
double stageWidth() { return std::max(800.0, StaticKeyEngine::key.LUMO_WIDTH); }
// Where the display stage begins in the 800-wide canvas.
double stageLeft() { return (800 - stageWidth()) / 2; }

Random& pitchRandom() {
    // The run's one seeded source; a screen made without a runtime (never in
    // the game) still gets a fixed one.
    static Random fallback(1);
    Application* app = CommonMethods::fun.app();
    return app ? app->random() : fallback;
}

std::unique_ptr<pitch::Pitch> makePitch(bool multiPlayer) {
    const double h = stageHeight();
    Application* app = CommonMethods::fun.app();
    const int tick = pitch::PitchConfig::matchTickMs(app ? app->platform() : std::string{});
    pitch::PitchConfig config =
        multiPlayer ? pitch::PitchConfig::multiPlayerMatch(h, tick) : pitch::PitchConfig::match(h, tick, true);
    // The sizes of the art when the asset store is not loaded yet.
    pitch::PitchTextureSizes sizes;
    sizes.ball = sizeOf(tex("gamescreen/ball"), {48, 48});
    sizes.fielderFrame = sizeOf(tex("gamescreen/catch/catch0000"), {96, 128});
    return std::make_unique<pitch::Pitch>(pitchRandom(), config, sizes);
}

// Puts a picture's centre where `position` would put its top-left corner plus
// half its size, with the pivot at the centre (it scales about its middle).
template <class T>
void centrePivot(T* node, const std::string& anchor, double dx, double dy) {
    node->position(anchor, dx, dy);
    const double w = node->width(), h = node->height();
    node->setPivot(w / 2, h / 2);
    node->setPosition(node->x() + w / 2, node->y() + h / 2);
}

CustomTextField* textIn(Node& parent, const Rect& box, const std::string& text, const std::string& font, int size,
                        uint32_t colour, const char* name) {
    auto* t = parent.make<CustomTextField>(box.width, box.height, text, font, size, colour, true);
    t->name = name;
    t->setAutoScale(true);
    t->setTouchable(false);
    t->setPosition(box.x, box.y);
    return t;
}

// The seven run signs by zone index: picture and offset of its top-left from
// the bottom-right anchor.
struct SignPlace {
    const char* texture;
    double dx, dy;
};
constexpr SignPlace kSigns[] = {
    {"gamescreen/boundary/six/six0001", -16, -395},   {"gamescreen/boundary/four/four0001", -5, -317},
    {"gamescreen/boundary/three/three0001", -4, -240}, {"gamescreen/boundary/two/two0001", -5, -165},
    {"gamescreen/boundary/one/one0001", -15, -85},    {"gamescreen/boundary/win/win0001", 0, -288},
    {"gamescreen/boundary/loss/loss0001", -2, 0},
};

// Boxes of the score board and need board pictures, in their own units.
constexpr Rect kRunsBox{12, 10, 120, 40}, kOversBox{12, 56, 58, 28}, kTargetBox{74, 56, 58, 28};
constexpr Rect kVsBox{196, 18, 42, 28}, kStatusBox{144, 64, 144, 24};
constexpr double kLogo1X = 150, kLogo2X = 240, kLogoY = 8;
constexpr double kNeedSlotX[] = {54, 160, 266};
constexpr double kNeedSlotY = 10, kNeedSlotW = 54, kNeedSlotH = 36;
constexpr double kBoardX = 10, kBoardY = 8;

}  // namespace

BaseGameScreen::BaseGameScreen() : BaseGameScreen(false) {}

BaseGameScreen::BaseGameScreen(bool multiPlayer)
    : pitch_(makePitch(multiPlayer)),
      _targetScore(pitch_->scorecard()._targetScore),
      _totalBalls(pitch_->scorecard()._totalBalls),
      _ballsCnt(pitch_->scorecard()._ballsCnt),
      _score(pitch_->scorecard()._score),
      _totalWicket(pitch_->scorecard()._totalWicket),
      _wicketCnt(pitch_->scorecard()._wicketCnt),
      _total6s(pitch_->scorecard()._total6s),
      _total4s(pitch_->scorecard()._total4s),
      isMultiPlayer(multiPlayer),
      _total50s(pitch_->scorecard()._total50s),
      _total100s(pitch_->scorecard()._total100s),
      _cBatsmanBalls(pitch_->scorecard()._cBatsmanBalls),
      _highScore(pitch_->scorecard()._highScore) {
    name = "BaseGameScreen";
    tickMs_ = pitch_->config().tickMs;
}

BaseGameScreen::~BaseGameScreen() {
    // Children go first: the ball and batsman nodes read the core.
    removeChildren();
}

// ---------------------------------------------------------------- the page

void BaseGameScreen::build() {
    app_ = CommonMethods::fun.app();
    // The tick is fixed for the life of the screen, from the runtime it runs on.
    tickMs_ = pitch::PitchConfig::matchTickMs(app_ ? app_->platform() : std::string{});
    buildPitch();
    buildHud();
    buildControls();
    buildOverlays();
    pageBuilt_ = true;
    syncNodes();
    if (visible()) onShow();  // shown before it reached the stage
}

void BaseGameScreen::buildPitch() {
    const double H = stageHeight();
    _bgImg = make<CustomImage>(tex("gamescreen/cricket_bg"));
    _bgImg->name = "cricketBg";
    _bgImg->setTouchable(false);
    _bgImg->position(MultiAlign::BOTTOM_MIDDLE);

    _powerGlow = make<CustomQuad>(stageWidth(), H - 43, 0xFF00FF);
    _powerGlow->name = "powerGlow";
    _powerGlow->setAlpha(0.2);
    _powerGlow->setTouchable(false);
    _powerGlow->setPivot(0, H - 43);
    _powerGlow->setPosition(stageLeft(), H - 43);

    _centuryAni = make<CustomFrameClip>(frames("gamescreen/century/century000"), 5);
    _centuryAni->name = "centuryAni";
    _centuryAni->setTouchable(false);
    _centuryAni->position(MultiAlign::CENTER_MIDDLE, 0, -40);
    _centuryAni->setVisible(false);
    _centuryTxt = textIn(*this, {_centuryAni->x(), _centuryAni->y() + 50, 320, 120}, "", StaticKeyEngine::Font00222,
                         50, 0xFF0000, "centuryTxt");
    _centuryTxt->setVisible(false);

    auto* bar = make<CustomImage>(tex("gamescreen/bottom_bg"));
    bar->name = "bottomBg";
    bar->setTouchable(false);
    bar->setWidth(960);
    bar->position(MultiAlign::BOTTOM_MIDDLE);
    auto* plate = make<CustomImage>(tex("gamescreen/bottom_bg_over"));
    plate->name = "bottomBgOver";
    plate->setTouchable(false);
    plate->setWidth(600);
    plate->position(MultiAlign::BOTTOM_MIDDLE);

    // The stumps picture stands with its left edge at -40 and its foot at H - 85.
    _stickAni = make<CustomFrameClip>(frames("gamescreen/stick/stick00"), 24);
    _stickAni->name = "stickAni";
    _stickAni->setTouchable(false);
    _stickAni->setLoop(false);
    _stickAni->setPosition(-40, H - 85 - _stickAni->height());
    _stickQuad = make<CustomQuad>(pitch::kStumpsBoxWidth, pitch::kStumpsBoxHeight, 0x000000);
    _stickQuad->name = "stickQuad";
    _stickQuad->setAlpha(0);
    _stickQuad->setTouchable(false);

    _catcher = make<CustomFrameClip>(frames("gamescreen/catch/catch00"), 6);
    _catcher->name = "catcher";
    _catcher->setTouchable(false);
    _catcher->setLoop(false);
    _catcher->setVisible(false);

    _batsman = make<Batsman>(pitch_->batsman());

    for (size_t i = 0; i < std::size(kSigns); ++i) {
        const SignPlace& s = kSigns[i];
        auto* sign = make<CustomImage>(tex(s.texture));
        sign->name = std::string(pitch::kRunZones[i].name) + "Sign";
        sign->setTouchable(false);
        centrePivot(sign, MultiAlign::BOTTOM_RIGHT, s.dx, s.dy);
        _signs.push_back(sign);
    }
    for (size_t i = 0; i < pitch::kRunZones.size(); ++i) {
        const pitch::RunZone& z = pitch::kRunZones[i];
        auto* q = make<CustomQuad>(z.width, z.height, 0x000000);
        q->name = std::string(z.name);
        q->setAlpha(0);
        q->setTouchable(false);
        _runZones.push_back(q);
    }
}

void BaseGameScreen::buildHud() {
    _needBg = make<CustomImage>(tex(_needBgTexName));
    _needBg->name = "needBg";
    _needBg->setTouchable(false);
    _needBg->position(MultiAlign::BOTTOM_MIDDLE, 0, -2);
    const char* needNames[] = {"needRuns", "needBalls", "needWicket"};
    CustomTextField** needs[] = {&_needRuns, &_needBalls, &_needWicket};
    for (size_t i = 0; i < 3; ++i)
        *needs[i] = textIn(*this, {_needBg->x() + kNeedSlotX[i], _needBg->y() + kNeedSlotY, kNeedSlotW, kNeedSlotH},
                           "0", StaticKeyEngine::Vera, 24, 0xFFFFFF, needNames[i]);

    _startCntAni = make<CustomFrameClip>(frames("gamescreen/start/startCnt00"));
    _startCntAni->name = "startCntAni";
    _startCntAni->setTouchable(false);
    centrePivot(_startCntAni, MultiAlign::CENTER_MIDDLE, 0, 0);
    _startCntAni->setVisible(false);

    _outAni = make<CustomFrameClip>(frames("gamescreen/out/out00"), 12);
    _outAni->name = "outAni";
    _outAni->setTouchable(false);
    _outAni->setLoop(false);
    _outAni->position(MultiAlign::CENTER_MIDDLE, 0, -40);
    _outAni->setVisible(false);
    _outAni->onComplete = [this] { _outAni->setVisible(false); };

    _ball = make<Ball>(pitch_->ball());

    _scoreBg = make<CustomImage>(tex("gamescreen/score_board"));
    _scoreBg->name = "scoreBg";
    _scoreBg->setTouchable(false);
    _scoreBg->position(MultiAlign::TOP_LEFT, kBoardX, kBoardY);
    const double bx = _scoreBg->x(), by = _scoreBg->y();
    auto inBoard = [&](const Rect& r) { return Rect{bx + r.x, by + r.y, r.width, r.height}; };
    _runsTxt = textIn(*this, inBoard(kRunsBox), "0/0", StaticKeyEngine::Vera, 30, 0xFFFFFF, "runsTxt");
    _oversTxt = textIn(*this, inBoard(kOversBox), "0.0(1)", StaticKeyEngine::Vera, 16, 0xFFFFFF, "oversTxt");
    _targetTxt = textIn(*this, inBoard(kTargetBox), "0", StaticKeyEngine::Vera, 16, 0xFFE08A, "targetTxt");
    _cBatsmanTxt = textIn(*this, {bx + 4, by + 100, 200, 24}, "C.Batsman: 0*", StaticKeyEngine::Vera, 16, 0xFFFFFF,
                          "cBatsmanTxt");
    _cBatsmanTxt->setHAlign(HAlign::Left);

    _scoreBoardAni = make<CustomFrameClip>(frames("gamescreen/score_board_animation/frame00"), 9);
    _scoreBoardAni->name = "scoreBoardAni";
    _scoreBoardAni->setTouchable(false);
    _scoreBoardAni->setLoop(false);
    _scoreBoardAni->setPosition(bx + 306, by + 8);
    _scoreBoardAni->setVisible(false);

    _matchStatusTxt = textIn(*this, inBoard(kStatusBox), "League Match", StaticKeyEngine::Vera, 14, 0x0B1226,
                             "matchStatusTxt");
    _teamVsTxt = textIn(*this, inBoard(kVsBox), "Vs", StaticKeyEngine::Vera, 18, 0xFFFFFF, "teamVsTxt");
    _team1Img = make<CustomImage>(tex("kro_teams/team_logo_9"));
    _team1Img->name = "team1Img";
    _team1Img->setTouchable(false);
    _team1Img->setScale(0.5);
    _team1Img->setPosition(bx + kLogo1X, by + kLogoY);
    _team2Img = make<CustomImage>(tex("kro_teams/team_logo_9"));
    _team2Img->name = "team2Img";
    _team2Img->setTouchable(false);
    _team2Img->setScale(0.5);
    _team2Img->setPosition(bx + kLogo2X, by + kLogoY);

    _superBallImg = make<CustomImage>(tex("gamescreen/super_ball"));
    _superBallImg->name = "superBallImg";
    _superBallImg->setTouchable(false);
    _superBallImg->position(MultiAlign::BOTTOM_MIDDLE, 0, -2);
    _superBallImg->setVisible(false);
    _tieImg = make<CustomImage>(tex("gamescreen/tie"));
    _tieImg->name = "tieImg";
    _tieImg->setTouchable(false);
    _tieImg->setVisible(false);
}

void BaseGameScreen::buildControls() {
    auto& k = StaticKeyEngine::key;
    _batsmanLeftTab = make<CustomQuad>(k.DEFAULT_WIDTH, k.DEFAULT_HEIGHT, 0x000000);
    _batsmanLeftTab->name = "batsmanLeftTab";
    _batsmanLeftTab->setAlpha(0.01);
    _batsmanLeftTab->position(MultiAlign::BOTTOM_LEFT, 0, 0);

    auto toggle = [&](const char* up, const char* down, const char* name, double dx) -> CustomToggleButton* {
        auto u = tex(up), d = tex(down);
        if (!u || !d) return nullptr;
        auto* b = make<CustomToggleButton>(*u, *d);
        b->name = name;
        b->position(MultiAlign::TOP_RIGHT, dx, 10);
        return b;
    };
    // Left of the six sign, which stands in the top-right corner.
    _pauseBtn = toggle("gamescreen/pause_btn0001", "gamescreen/pause_btn0002", "pauseBtn", -76);
    _muteBtn = toggle("gamescreen/mute_btn0001", "gamescreen/mute_btn0002", "muteBtn", -136);

    auto* meter = make<CustomSprite>();
    meter->name = "powerMeter";
    // The picture takes the touches for the meter.
    meter->make<CustomImage>(tex("gamescreen/power_bg"))->name = "powerBg";
    if (auto fill = tex("gamescreen/power_fill")) {
        _powerFill = meter->make<RadialImage>(*fill);
        _powerFill->name = "powerFill";
        _powerFill->setTouchable(false);
    }
    // Small enough to leave the foot of the stumps in sight.
    meter->setScale(0.8);
    meter->position(MultiAlign::BOTTOM_LEFT, 10, -4);
    _powerMeter = meter;

    _timingDial = make<TimingDial>();
    _timingDial->position(MultiAlign::BOTTOM_RIGHT, -64, -4);
}

void BaseGameScreen::buildOverlays() {
    const double H = stageHeight();
    _cupAnimation = addChild(std::make_unique<CupAnimation>());

    _darkBg = make<CustomQuad>(stageWidth(), H, 0x000000);
    _darkBg->name = "darkBg";
    _darkBg->setAlpha(0.8);
    _darkBg->setPosition(stageLeft(), 0);
    _darkBg->setVisible(false);

    _reviewPanel = make<CustomSprite>();
    _reviewPanel->name = "reviewPanel";
    _reviewBg = _reviewPanel->make<CustomImage>(tex("gamescreen/review_bg"));
    _reviewBg->name = "reviewBg";
    auto button = [&](const char* label, const char* name, double x) -> CustomButton* {
        auto t = tex("btn");
        if (!t) return nullptr;
        auto* b = _reviewPanel->make<CustomButton>(*t);
        b->name = name;
        b->setWidth(120);
        b->setLabel(std::make_unique<TextField>(120, 40, label, StaticKeyEngine::VeraBMF, 20, 0xFFFFFF));
        b->setPosition(x, 168);
        return b;
    };
    _skipBtn = button("SKIP", "tSkipBtn", 70);
    _continueBtn = button("CONTINUE", "tContinueBtn", 230);
    _reviewPanel->position(MultiAlign::CENTER_MIDDLE);
    _reviewPanel->setVisible(false);

    _chaseScreen = addChild(std::make_unique<BaseChaseScreen>());
    _endScreen = addChild(std::make_unique<BaseEndScreen>());

    _pauseTxt = make<CustomTextField>(400, 80, "*GAME PAUSED*\nTap to continue", StaticKeyEngine::Vera, 24, 0xFFFFFF);
    _pauseTxt->name = "pauseTxt";
    _pauseTxt->setTouchable(false);
    _pauseTxt->position(MultiAlign::CENTER_MIDDLE);
    _pauseTxt->setVisible(false);
}

// Everything the core decides is copied, nothing is computed twice.
void BaseGameScreen::syncNodes() {
    if (!pageBuilt_) return;
    const pitch::Pitch& p = *pitch_;
    _ball->sync();
    _batsman->sync();
    const pitch::Fielder& f = p.fielder();
    copyTransform(*_catcher, f.transform());
    _catcher->setVisible(f.visible());
    if (f.atFrameZero() && (_catcher->currentFrame() != 0 || _catcher->playing())) _catcher->stop();
    copyTransform(*_stickQuad, p.stumpsBox());
    if (!p.stumpsDown() && (_stickAni->currentFrame() != 0 || _stickAni->playing())) _stickAni->stop();
    for (size_t i = 0; i < _runZones.size(); ++i) {
        copyTransform(*_runZones[i], p.zoneTransform(int(i)));
        _runZones[i]->setVisible(p.zoneInPlay(int(i)));
    }
    const double ratio = p.power().ratio();
    if (_powerFill && std::abs(_powerFill->ratio() - ratio) > 1e-12) _powerFill->setRatio(ratio);
    _powerGlow->setScaleY(p.power().glowScale());
    _timingDial->setNeedle(p.needleRotation());
    const std::string& batsman = p.scorecard().batsmanText;
    if (_cBatsmanTxt->text() != batsman) _cBatsmanTxt->setText(batsman);
}

// ---------------------------------------------------------------- score texts

void BaseGameScreen::updateScore() {
    if (!pageBuilt_) return;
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

CustomQuad* BaseGameScreen::zoneNode(int index) const {
    return index >= 0 && index < int(_runZones.size()) ? _runZones[size_t(index)] : nullptr;
}

CustomImage* BaseGameScreen::sign(int zone) const {
    return zone >= 0 && zone < int(_signs.size()) ? _signs[size_t(zone)] : nullptr;
}

CustomButton* BaseGameScreen::reviewButton(const std::string& n) const {
    return n == "tSkipBtn" ? _skipBtn : n == "tContinueBtn" ? _continueBtn : nullptr;
}

std::string BaseGameScreen::text(const CustomTextField* t) const { return t ? t->text() : std::string{}; }

int BaseGameScreen::ranScore(int min, int max) { return pitch::ranScore(pitchRandom(), min, max); }

void BaseGameScreen::gameCalculation() {
    const double best = UserData::key.HIGH_SCORE;
    // A damaged record must not turn into a huge best score.
    const int high = std::isfinite(best) ? int(std::clamp(best, -1e6, 1e6)) : 0;
    pitch_->scorecard().gameCalculation(high);
}

void BaseGameScreen::showChaseScreen(const std::string& t1N, const std::string& t2N) {
    if (!_chaseScreen) return;
    auto u = [](int v) { return uint32_t(std::max(0, v)); };
    _chaseScreen->updateData(t1N, t2N, u(_targetScore), u(_totalBalls), u(_totalWicket), _isExpertLevel);
    _chaseScreen->setVisible(true);
}

void BaseGameScreen::communicatorEvent(const std::string& eventStr) {
    if (eventStr == "CHASE_REMOVED") {
        startGameCountDown();
    } else if (eventStr == "CUP_ANIMATION_COMPLETED") {
        if (state_ == MatchState::Ending) later(kEndScreenDelay, [this] { showEndScreen(); });
    } else if (auto* host = hostOf(*this)) {
        host->communicatorEvent(eventStr);
    }
}

void BaseGameScreen::storeToSO(const std::string& dName, const nlohmann::json& dObj) {
    if (auto* host = hostOf(*this)) host->storeToSO(dName, dObj);
}

Node* BaseGameScreen::hostChain() const { return parent(); }

void BaseGameScreen::starHudVisible(bool v) {
    // The container's parent carries it out (the root).
    if (Node* container = hostChain())
        if (auto* root = hostOf(*container)) root->setStarHudVisible(v);
}

InningsFacts BaseGameScreen::inningsFacts() const {
    InningsFacts f = InningsFacts::from(pitch_->scorecard());
    f.isTestMatch = isTestMatch;
    f._tournamentState = _tournamentState;
    f._tournamentName = _tournamentName;
    f._currentTeamId = _currentTeamId;
    f._tableName = _tableName;
    return f;
}

void BaseGameScreen::updateCareerData() {
    _totalStarCollected = _career.updateCareerData(inningsFacts(), _totalStarCollected, hostOf(*this), showing());
}

void BaseGameScreen::finalUpdate() {
    updateCareerData();
    _career.reportSideScore(inningsFacts(), showing());
}

void BaseGameScreen::userScoreUpdateComplete() { _career.userScoreUpdateComplete(); }

void BaseGameScreen::currentBallResult(int) {}

}  // namespace pv::game
