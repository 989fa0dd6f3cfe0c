/*
 * Runs a two-player match at a server table, from the join panel to the result card. phase_ steers
 * it: Open, Joining, Seated, Starting, Batting, Waiting and Result, with Leaving, Closed and
 * Hidden beside that path. Server messages come as stage broadcasts into onSocketResponse, which
 * checks table and phase before it calls a handler; requests go out through send. The base class
 * plays the player's own balls, messages bring the opponent's, and each side has a Board. The
 * server names the winner, and waitForServer ends a silent wait through connectionLost.
 */
#include "game/multiplayer/GameScreen.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/basescreen/BaseEndScreen.hpp"
#include "game/basescreen/CareerUpdate.hpp"
#include "game/custom/Art.hpp"
#include "game/custom/Controls.hpp"
#include "game/custom/MaskedImageLoader.hpp"
#include "game/custom/ProfilePicture.hpp"
#include "game/data/EventName.hpp"
#include "game/data/GameEvents.hpp"
#include "game/data/StaticKeyEngine.hpp"
#include "game/data/UserData.hpp"
#include "game/multiplayer/MPAction.hpp"
#include "game/multiplayer/data/MPMatchData.hpp"
#include "game/pitch/PitchGeometry.hpp"
#include "game/services/GAtrack.hpp"
#include "game/services/ProfilePictures.hpp"
#include "game/util/CommonMethods.hpp"
#include "game/util/PitchNodes.hpp"
#include "game/util/TopAlert.hpp"
#include "platform/display/EventType.hpp"
#include "platform/display/Stage.hpp"
#include "platform/runtime/Application.hpp"

namespace pv::game::multiplayer {

namespace {

using nlohmann::json;

constexpr pitch::Rgb kWhite{255, 255, 255};
constexpr uint32_t kYellow = 0xFFCC00;
// A tileCode result is appended to this, so the code "4" loads gamescreen/mpScoreBoard/4. A new
// code needs a picture of that name.
constexpr const char* kTilePrefix = "gamescreen/mpScoreBoard/";

// The join panel, in its own units.
constexpr double kPanelW = 530, kPanelH = 335, kPanelButtonsY = 284;
// The board picture (340 x 110): picture slot, name, stars and score bands, tiles.
constexpr Rect kPictureSlot{8, 8, 94, 94};
constexpr Rect kNameBand{108, 9, 112, 26}, kStarBand{134, 41, 86, 26}, kScoreBand{108, 73, 112, 28};
constexpr double kTileX = 230, kTileY = 16, kTileSize = 26;
constexpr double kBoardW = 340, kBoardH = 110, kResultScale = 0.8;
// Between the boards, where "Vs" stands, and from the edges, at scale 1.
constexpr double kVsGap = 70, kEdgeGap = 8, kVsW = 60;
// The star counter stands at the top on the result screen: the boards stay below it.
constexpr double kCounterBottom = 46;
// The two-player need board (260 x 56): runs/wickets left, overs left right.
constexpr Rect kNeedLeft{12, 9, 112, 38}, kNeedRight{136, 9, 112, 38};

// Makes the empty text fields of the boards and the panel. They take no touches and shrink long
// text to the box; the name is what panelText searches by.
CustomTextField* label(Node& parent, const Rect& box, const std::string& font, double size, uint32_t colour,
                       const char* name, HAlign align = HAlign::Center) {
    auto* t = parent.make<CustomTextField>(box.width, box.height, "", font, int(size), colour, true);
    t->name = name;
    t->setTouchable(false);
    t->setAutoScale(true);
    t->setHAlign(align);
    t->setPosition(box.x, box.y);
    return t;
}

// Passes over a null field and an unchanged text, so the fill and score methods can call it
// freely.
void setText(CustomTextField* t, const std::string& s) {
    if (t && t->text() != s) t->setText(s);
}

// A whole number that fits an int, or nothing.
std::optional<int> integerOf(const json& j) {
    if (!j.is_number()) return std::nullopt;
    const double v = j.get<double>();
    // 3.0 passes and 3.5 does not. The bound of 1e9 keeps the cast below within int.
    if (!std::isfinite(v) || v != std::floor(v) || std::fabs(v) > 1e9) return std::nullopt;
    return int(v);
}

// Gives a reference into j, or to one shared null value when j is no object or lacks the key, so
// lookups can be nested without checks between them. j must outlive the result.
const json& member(const json& j, const std::string& key) {
    static const json none;
    if (!j.is_object()) return none;
    auto it = j.find(key);
    return it == j.end() ? none : *it;
}

// Ball `n` (from 1) of one player's balls: a map by ball number, or a list.
const json& ballOf(const json& balls, int n) {
    static const json none;
    // Ball 3 is the key "3" in a map but index 2 in a list.
    if (balls.is_object()) return member(balls, std::to_string(n));
    if (balls.is_array() && n >= 1 && size_t(n) <= balls.size()) return balls[size_t(n - 1)];
    return none;
}

// Takes codes made by tileCode; stoi throws on text that is no number.
int runsOf(const std::string& code) { return code == "-1" || code == "-2" ? 0 : std::stoi(code); }

// How many balls stand in a row from ball 1.
int ballsBowled(const json& balls) {
    // With entries for balls 1, 2 and 4 the count is 2, because ball 3 reads as "-2" and ends the
    // loop.
    int n = 0;
    while (n < GameScreen::kTiles && tileCode(ballOf(balls, n + 1)) != "-2") ++n;
    return n;
}

std::string pictureBase() {
    auto* app = CommonMethods::fun.app();
    return app ? app->options().setting("picture-base") : std::string{};
}

}  // namespace

std::string tileCode(const json& code) {
    const auto v = integerOf(code);
    if (!v) return "-2";
    switch (*v) {
        case -1:
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
        case 6:
            return std::to_string(*v);
        default:
            return "-2";
    }
}

GameScreen::GameScreen() : BaseGameScreen(true) {
    name = "GameScreen";
    _teamShirtColor = pitch::ShirtColor{kWhite, kWhite, kWhite};
    _tableName = "";
    _needBgTexName = "gamescreen/mp_score_bg";
}

// ---------------------------------------------------------------- the page

void GameScreen::build() {
    // The base class makes the nodes that are hidden, moved and resized below, so its build has to
    // run first.
    BaseGameScreen::build();  // its own show, if any, waits for the panel below
    for (Node* n : std::initializer_list<Node*>{_scoreBg, _runsTxt, _oversTxt, _targetTxt, _team1Img, _team2Img,
                                                _matchStatusTxt, _cBatsmanTxt, _pauseBtn, _muteBtn, _needWicket})
        if (n) n->setVisible(false);
    // The need board: runs "/" wickets on the left, overs left on the right.
    const double nx = _needBg->x(), ny = _needBg->y();
    // The boxes are relative to the backing picture, so both texts follow it: with the picture at
    // x 100, the runs start at 112.
    for (auto [t, box] : {std::pair{_needRuns, kNeedLeft}, std::pair{_needBalls, kNeedRight}}) {
        t->setSize(box.width, box.height);
        t->setFontSize(26);
        t->setTextColor(0xFFFFFF);
        t->setPosition(nx + box.x, ny + box.y);
    }
    // A scoring shot's callout plays near the middle, away from the boards.
    _scoreBoardAni->setPosition(pitchStageLeft() + pitchStageWidth() / 2 - 60, pitchStageHeight() / 2 - 90);
    // Both placement methods centre this 60 x 40 box with kVsW and the plain numbers 20 and 40, so
    // a new size must be changed there too.
    _teamVsTxt->setSize(kVsW, 40);
    _teamVsTxt->setFontSize(30);
    _teamVsTxt->setTextColor(0xFFFFFF);
    _teamVsTxt->setVisible(false);
    // The panel is made after the boards and therefore lies in front of them.
    buildBoards();
    buildPanel();
    // A show that came during the base build returned early from onShow for want of a panel; it is
    // made up for here.
    if (visible()) onShow();
}

// Builds one hidden board. Its children are placed in the board's own units, so the placement
// methods need to move and scale only the root. The Board returned refers to the nodes, while the
// display tree holds them.
GameScreen::Board GameScreen::makeBoard(const char* nodeName) {
    Board b;
    b.root = make<CustomSprite>();
    b.root->name = nodeName;
    b.root->setTouchable(false);
    auto* bg = b.root->make<CustomImage>(artTexture("gamescreen/mpScoreBoard/board"));
    bg->name = "board";
    b.picture = b.root->make<MaskedImageLoader>();
    b.picture->name = "picture";
    b.picture->setSize(kPictureSlot.width, kPictureSlot.height);
    b.picture->setPosition(kPictureSlot.x, kPictureSlot.y);
    // The packaged avatar until the player's own picture comes, or when it cannot.
    b.picture->setMask({0, 0, kPictureSlot.width, kPictureSlot.height}, 6);
    useDefaultAvatar(*b.picture);
    b.name = label(*b.root, kNameBand, StaticKeyEngine::Vera, 20, 0x000000, "name");
    auto* star = b.root->make<CustomImage>(artTexture("star"));
    star->name = "star";
    star->setScale(0.2);
    star->setPosition(kNameBand.x + 2, kStarBand.y + 1);
    b.stars = label(*b.root, kStarBand, StaticKeyEngine::Vera, 24, 0x000000, "stars", HAlign::Left);
    b.score = label(*b.root, kScoreBand, StaticKeyEngine::Font00222, 18, 0xFFFFFF, "score");
    for (int i = 0; i < kTiles; ++i) {
        auto* t = b.root->make<CustomImage>(artTexture(std::string(kTilePrefix) + "-2"));
        t->name = "tile" + std::to_string(i + 1);
        // With the pivot in the middle, a tile popped by setTile grows from its centre. The half
        // tile added to the position makes up for it. Tiles run down columns of three: i = 4, ball
        // 5, is column 1, row 1, counted from 0.
        t->setPivot(kTileSize / 2, kTileSize / 2);
        t->setPosition(kTileX + (i / 3) * kTileGap + kTileSize / 2, kTileY + (i % 3) * kTileGap + kTileSize / 2);
        b.tiles[size_t(i)] = t;
        // Mirrors the picture the tile shows; setTile compares against it before it changes the
        // texture.
        b.codes[size_t(i)] = "-2";
    }
    b.root->setVisible(false);
    return b;
}

void GameScreen::buildBoards() {
    _mySBoard = makeBoard("mySBoard");
    _oppSBoard = makeBoard("oppSBoard");
    // "Vs" in front of both.
    addChild(removeChild(_teamVsTxt));
}

void GameScreen::buildPanel() {
    panel_ = make<CustomSprite>();
    panel_->name = "joinPanel";
    panel_->setPosition(pitchStageLeft() + pitchStageWidth() / 2 - kPanelW / 2, pitchStageHeight() / 2 - kPanelH / 2);
    auto* box = panel_->make<CustomImage>(artTexture("level/curve_box"));
    box->name = "curveBox";
    box->setWidth(kPanelW);
    box->setHeight(kPanelH);
    auto* banner = panel_->make<CustomImage>(artTexture("chase/mp_join_screen"));
    banner->name = "joinBanner";
    banner->setPosition((kPanelW - banner->width()) / 2, 12);
    const std::string F = StaticKeyEngine::FlorencesansBlack;
    // Under the "1 VS 1" header: the table's name, the record, then the table's terms.
    titleTxt_ = label(*panel_, {15, 88, 500, 30}, F, 26, 0xFFFFFF, "title");
    recordTxt_ = label(*panel_, {15, 118, 500, 54}, F, 22, 0xFFFFFF, "record");
    recordTxt_->setIsHtml(true);
    entryTxt_ = label(*panel_, {40, 173, 225, 28}, F, 22, 0xFFFFFF, "entry", HAlign::Left);
    prizeTxt_ = label(*panel_, {275, 173, 225, 28}, F, 22, 0xFFFFFF, "prize", HAlign::Left);
    oversTxt_ = label(*panel_, {40, 201, 225, 28}, F, 22, 0xFFFFFF, "overs", HAlign::Left);
    playersTxt_ = label(*panel_, {275, 201, 225, 28}, F, 22, 0xFFFFFF, "players", HAlign::Left);
    statusTxt_ = label(*panel_, {40, 229, 460, 28}, F, 22, 0xFFFFFF, "status", HAlign::Left);
    auto button = [&](const char* text, const char* nodeName, double x) -> CustomButton* {
        auto t = artTexture("btn");
        if (!t) return nullptr;
        auto* b = panel_->make<CustomButton>(*t);
        b->name = nodeName;
        b->setWidth(120);
        b->setLabel(std::make_unique<TextField>(120, 40, text, StaticKeyEngine::VeraBMF, 20, 0xFFFFFF));
        b->setPosition(x, kPanelButtonsY);
        return b;
    };
    exitBtn_ = button("EXIT", "mpExitBtn", 95);
    // JOIN and LEAVE share one place, at x = 530 - 95 - 120 = 315, which mirrors EXIT at 95.
    // Joining hides the first, and the server's reply shows the second.
    joinBtn_ = button("JOIN", "mpJoinBtn", kPanelW - 95 - 120);
    leaveBtn_ = button("LEAVE", "mpLeaveBtn", kPanelW - 95 - 120);
    panel_->setVisible(false);
    // The hint also stands alone over the dark layer while the result is awaited.
    hintTxt_ = label(*this, {panel_->x() + 15, panel_->y() + 258, 500, 24}, F, 18, kYellow, "hint");
    // As a child of the screen it does not vanish with the panel, so each method that closes the
    // panel hides it separately.
    hintTxt_->setVisible(false);
}

void GameScreen::placeBoards(bool result) {
    if (result) placeBoardsOnResult();
    else placeBoardsOnPitch();
}

// Side by side from the top left, "Vs" between them, all left of the column
// the player watches on the right (the fielder at every height and the run
// signs); they shrink on a narrow stage rather than reach into it.
void GameScreen::placeBoardsOnPitch() {
    const double left = pitchStageLeft() + kEdgeGap;
    // Starts at the right edge of the pitch and is only ever pulled left, by the fielder and then
    // by each run sign.
    double column = pitchStageLeft() + pitchStageWidth();
    // The left edge is taken from the node's own space to this screen's, since the nodes may sit
    // under parents with other offsets and scales.
    auto clearOf = [&](Node* n) {
        if (n) column = std::min(column, globalToLocal(n->localToGlobal({n->localBounds().x, 0})).x);
    };
    // The fielder keeps one column at every height; before the first ball he
    // has not taken it yet, so it is worked out from where he will stand.
    if (Node* f = fielderNode(); f && f->parent()) {
        const pitch::Fielder& fielder = core().fielder();
        // The larger of the two configured scales is used, so the boards keep clear of the fielder
        // at his widest. Half the frame at that scale gives his left edge.
        const double scale = std::max(core().config().fielderScale, core().config().fielderPulseScale);
        const Vec2 centre = fielder.pointFor(scale, 0);
        const Vec2 edge{centre.x - fielder.frameRect().width * scale / 2, 0};
        column = std::min(column, globalToLocal(f->parent()->localToGlobal(edge)).x);
    }
    for (int zone : {pitch::zone::six, pitch::zone::four, pitch::zone::three, pitch::zone::two, pitch::zone::one})
        clearOf(sign(zone));
    const double room = column - kEdgeGap - left;
    // Two boards and the gap need 2 * 340 + 70 = 750 at full size, so a room of 600 gives 0.8.
    // Below 375 the scale stays at 0.5, and the pair may then pass the column.
    const double s = std::clamp(room / (2 * kBoardW + kVsGap), 0.5, 1.0);
    for (Board* b : {&_mySBoard, &_oppSBoard}) b->root->setScale(s);
    _mySBoard.root->setPosition(left, kEdgeGap);
    _oppSBoard.root->setPosition(left + (kBoardW + kVsGap) * s, kEdgeGap);
    _teamVsTxt->setScale(s);
    // At scale 1 the text starts 345 from the left, which centres its 60 units on 375, the middle
    // of the gap from 340 to 410.
    _teamVsTxt->setPosition(left + (kBoardW + kVsGap / 2 - kVsW / 2) * s, kEdgeGap + (kBoardH / 2 - 20) * s);
}

// In the result card's right column, which the top-player panel leaves empty
// after a two-player match: the player's board above the opponent's, "Vs"
// between, below the star counter and above the row of round buttons, at
// 0.8 where the column is tall enough and smaller where it is not.
void GameScreen::placeBoardsOnResult() {
    // Starting limits of the free column, which hold as they are for each node below that is
    // absent.
    double x0 = pitchStageLeft() + pitchStageWidth() / 2, x1 = pitchStageLeft() + pitchStageWidth() - kEdgeGap;
    double y0 = kCounterBottom, y1 = pitchStageHeight() / 2;
    // Two opposite corners are converted and then ordered, so a node under a negative scale still
    // gives a rectangle with positive sides.
    auto box = [&](const Node* n) {
        const Rect r = n->localBounds();
        const Vec2 a = globalToLocal(n->localToGlobal({r.x, r.y}));
        const Vec2 b = globalToLocal(n->localToGlobal({r.right(), r.bottom()}));
        return Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
    };
    // The star counter, which the result screen brings up at the top.
    const Node* top = this;
    while (top->parent()) top = top->parent();
    // The counter may be a child of the topmost node or lie one level deeper, so both places are
    // tried.
    for (const auto& c : top->children())
        for (const Node* n : {c.get(), c->getChildByName("StarHud")})
            if (n && n->name == "StarHud" && n->visible()) y0 = std::max(y0, box(n).bottom() + kEdgeGap);
    // Until the result screen exists, the starting limits apply. That is why gameEnd places the
    // boards a second time after showing the card.
    if (BaseEndScreen* end = endScreen()) {
        if (const Node* card = end->getChildByName("bg")) x0 = box(card).right() + kEdgeGap;
        // The topmost visible button sets the lower limit; hidden ones take no room.
        for (const char* buttonName : {"fbLikeBtn", "rateAppBtn", "twitterBtn", "facebookBtn"})
            if (CustomButton* b = end->button(buttonName); b && b->visible()) y1 = std::min(y1, box(b).y - kEdgeGap);
    }
    // The tightest limit wins. A column 255 wide and 261 high allows 255 / 340 = 0.75 and 261 /
    // 290 = 0.9, so the scale is 0.75. However small the column, it does not go below 0.4.
    const double s = std::clamp(std::min({kResultScale, (x1 - x0) / kBoardW, (y1 - y0) / (2 * kBoardH + kVsGap)}), 0.4,
                                kResultScale);
    const double w = kBoardW * s, h = kBoardH * s, gap = kVsGap * s;
    // When the boards are wider than the column, the offset would be negative and shift them over
    // the card; max keeps them at the column's edge instead.
    const double x = x0 + std::max(0.0, (x1 - x0 - w) / 2);
    const double y = y0 + std::max(0.0, (y1 - y0 - (2 * h + gap)) / 2);
    for (Board* b : {&_mySBoard, &_oppSBoard}) b->root->setScale(s);
    _mySBoard.root->setPosition(x, y);
    _oppSBoard.root->setPosition(x, y + h + gap);
    // "Vs" sized to the gap between them.
    const double vs = std::min(1.0, gap / 40);
    // At a board scale of 0.8 the gap is 56 and the text keeps its full size; at 0.4 the gap is 28
    // and the text shrinks to 0.7.
    _teamVsTxt->setScale(vs);
    _teamVsTxt->setPosition(x + w / 2 - kVsW / 2 * vs, y + h + (gap - 40 * vs) / 2);
}

void GameScreen::showBoards(bool on) {
    _mySBoard.root->setVisible(on);
    _oppSBoard.root->setVisible(on);
    _teamVsTxt->setVisible(on);
}

CustomTextField* GameScreen::panelText(const std::string& n) const {
    for (CustomTextField* t :
         {recordTxt_, titleTxt_, entryTxt_, prizeTxt_, oversTxt_, playersTxt_, statusTxt_, hintTxt_})
        if (t && t->name == n) return t;
    return nullptr;
}

CustomButton* GameScreen::panelButton(const std::string& n) const {
    return n == "mpExitBtn" ? exitBtn_ : n == "mpJoinBtn" ? joinBtn_ : n == "mpLeaveBtn" ? leaveBtn_ : nullptr;
}

void GameScreen::fillPanel() {
    const MPMatchData& d = MPMatchData::key;
    setText(recordTxt_, "Match Played:" + std::to_string(d.TOTAL_MATCH) +
                            "\n<font color='#30CC01'>W:" + std::to_string(d.TOTAL_WON) +
                            "</font> <font color='#E72E06'>L:" + std::to_string(d.TOTAL_LOSS) +
                            "</font> <font color='#FFCC00'>T:" + std::to_string(d.TOTAL_TIE) + "</font>");
    const auto t = d.table();
    // Without a table only the record is refreshed, and the other texts keep what they showed.
    if (!t) return;
    setText(titleTxt_, t->tableName);
    setText(entryTxt_, "Entry: " + std::to_string(t->entryPoints) + " stars");
    setText(prizeTxt_, "Prize: " + std::to_string(t->winPoints) + " stars");
    setText(oversTxt_, "Overs: " + oversText(t->noOfBalls));
    setText(playersTxt_, "Players: " + std::to_string(t->maxPlayer));
    updateTableStatus(t->status);
}

void GameScreen::setHint(const std::string& text) {
    setText(hintTxt_, text);
    hintTxt_->setVisible(true);
}

// "JOIN" is shown as OPEN. A status other than the two handled here leaves the last text and
// colour standing.
void GameScreen::updateTableStatus(const std::string& status) {
    if (status == "JOIN") {
        setText(statusTxt_, "Status: OPEN");
        statusTxt_->setTextColor(0xFFFFFF);
    } else if (status == "WAITING") {
        setText(statusTxt_, "Status: WAITING");
        statusTxt_->setTextColor(kYellow);
    }
}

// ---------------------------------------------------------------- show and hide

void GameScreen::onShow() {
    if (!panel_) return;  // the build shows it once the panel is there
    _isExpertLevel = true;
    BaseGameScreen::onShow();
    // The reset below is for a match that has not begun; in any other state, boards and phase stay
    // as they are.
    if (state() != MatchState::Waiting) return;
    // Makes an alert from an earlier showing stale: connectionLost notes this number and closes
    // the page only if it still matches when the alert is answered.
    ++generation_;
    auto& k = StaticKeyEngine::key;
    k.isMultiPlayerJoinScreen = true;
    k.isMultiPlayerRunning = false;
    // An alert opened just before the join screen would lead away from it.
    if (TopAlert::mc && TopAlert::mc->visible()) TopAlert::mc->closeAlert();
    // A verdict or a running wait left from an earlier match must not act on this one.
    earlyEnd_.reset();
    waitGroup_.cancelAll();
    _oppFBID.clear();
    _oppScore = _oppWicket = _oppBallCnt = 0;
    placeBoards(false);
    showBoards(false);
    for (Node* n : std::initializer_list<Node*>{_pauseBtn, _muteBtn, _needWicket})
        if (n) n->setVisible(false);
    for (Board* b : {&_mySBoard, &_oppSBoard})
        for (int i = 0; i < kTiles; ++i) {
            setTile(*b, i + 1, "-2", false);
            // A match of 6 balls shows tiles 1 to 6 and hides the rest.
            b->tiles[size_t(i)]->setVisible(i < _totalBalls);
        }

    panel_->setVisible(true);
    _darkBg->setVisible(true);
    exitBtn_->setVisible(true);
    joinBtn_->setVisible(true);
    leaveBtn_->setVisible(false);
    setHint("Click join to continue");
    fillPanel();
    // From here on server messages are heard, since onSocketResponse drops them while the phase is
    // Hidden.
    phase_ = Phase::Open;

    if (Stage* st = stage()) {
        listen(&st->broadcasts(), GameEvent::SOCKET_RESPONSE, [this](Event& e) { onSocketResponse(e.data); });
        for (CustomButton* b : {exitBtn_, joinBtn_, leaveBtn_}) {
            const std::string n = b->name;
            listen(b, EventType::TRIGGERED, [this, n](Event&) { onClickButtons(n); });
        }
    }
    // An interrupted match skips the join: resume closes the panel just filled and moves on to
    // Batting or Waiting. It comes last because the set-up above would wipe the boards and the
    // phase it restores.
    if (MPMatchData::key.interruptGame()) resume(member(MPMatchData::key.tableData, "interrupt"));
}

void GameScreen::onHide() {
    BaseGameScreen::onHide();
    // Raised on hiding as well, so that an alert answered after the player has left does not lead
    // away from the next page.
    ++generation_;
    phase_ = Phase::Hidden;
    auto& k = StaticKeyEngine::key;
    k.isMultiPlayerJoinScreen = false;
    k.isMultiPlayerRunning = false;
    waitGroup_.cancelAll();
    // Without a panel the build has not finished, and the nodes below may not exist.
    if (!panel_) return;
    panel_->setVisible(false);
    hintTxt_->setVisible(false);
    showBoards(false);
    _darkBg->setVisible(false);
}

void GameScreen::gameCalculation() {
    BaseGameScreen::gameCalculation();
    const auto t = MPMatchData::key.table();
    _targetScore = 0;
    // A table of 0 balls counts as 1, and one above kTiles is cut to it, since each ball needs a
    // tile. Without a table the match has 6 balls.
    _totalBalls = t ? std::clamp(t->noOfBalls, 1, kTiles) : 6;
    _totalWicket = 1;
}

void GameScreen::updateScore() {
    // The boards are made later than the two need texts, so the board's score field has a check of
    // its own below.
    if (!_needRuns || !_needBalls) return;
    setText(_needRuns, std::to_string(_score) + "/" + std::to_string(_wicketCnt));
    // Shows the balls left, not those bowled: 5 bowled out of 12 shows 7 balls, written as overs.
    setText(_needBalls, oversText(_totalBalls - _ballsCnt));
    if (_mySBoard.score) scoreText(_mySBoard, _score, _wicketCnt, _ballsCnt);
}

// ---------------------------------------------------------------- the player

void GameScreen::onClickButtons(const std::string& n) {
    if (n == "mpJoinBtn") {
        // A second tap finds the phase at Joining and sends nothing.
        if (phase_ != Phase::Open) return;
        setHint("Loading...");
        joinBtn_->setVisible(false);
        phase_ = Phase::Joining;
        send(MPAction::JOIN);
    } else if (n == "mpLeaveBtn" || n == "mpExitBtn") {
        // A seated player has to give the seat back, so LEAVE goes to the server first and onLeft
        // closes the page. EXIT does the same while LEAVE is showing. In the other phases before
        // the match the page closes at once, even while a LEAVE is unanswered, so a silent server
        // cannot hold the player. Once the match is starting, these buttons do nothing.
        if (phase_ == Phase::Seated && leaveBtn_->visible()) {
            setHint("Loading...");
            leaveBtn_->setVisible(false);
            phase_ = Phase::Leaving;
            send(MPAction::LEAVE);
        } else if (phase_ == Phase::Open || phase_ == Phase::Joining || phase_ == Phase::Seated ||
                   phase_ == Phase::Leaving) {
            closeGame();
        }
    }
}

void GameScreen::closeGame() { communicatorEvent(EventName::MENU_PAGE); }

std::string GameScreen::myId() const { return MPMatchData::key.fbId(); }

// Broadcasts a request for this table, or does nothing without a stage or a table. extra carries
// the action's own members and must be an object or null, since writing a member into any other
// JSON type throws.
void GameScreen::send(const std::string& action, const json& extra) {
    Stage* st = stage();
    const auto id = MPMatchData::key.tableId();
    if (!st || !id) return;
    // The lobby sends it with its members in the order the server reads them.
    json command = extra;
    // Written after the copy of extra, so these three win over members of the same name.
    command["action"] = action;
    command["fbId"] = myId();
    command["tableId"] = *id;
    st->broadcast(GameEvent::SOCKET_REQUEST, std::move(command));
}

void GameScreen::currentBallResult(int val) {
    // Runs first, because _ballsCnt is read below as the number of the ball just bowled.
    BaseGameScreen::currentBallResult(val);
    if (phase_ != Phase::Batting || _ballsCnt < 1 || _ballsCnt > kTiles) return;
    setTile(_mySBoard, _ballsCnt, tileCode(val), true);
    send(MPAction::PLAYER_SCORE, {{"ballNo", _ballsCnt}, {"score", val}});
}

void GameScreen::showEndScreen(const std::string& result) {
    // A call that names a result goes straight to the base class. An empty one means that only
    // this player's innings has ended.
    if (!result.empty()) {
        BaseGameScreen::showEndScreen(result);
        return;
    }
    // The innings is over: the server decides.
    if (phase_ != Phase::Batting) return;
    // Set before waitForServer, which notes the current phase, and before gameEnd can replace it
    // with Result.
    phase_ = Phase::Waiting;
    _darkBg->setVisible(true);
    setHint("Waiting for result...");
    // The wait starts now whatever came before; a verdict held from earlier
    // ends it at once.
    waitForServer(kVerdictWait);
    if (earlyEnd_) {
        // Taken out and cleared first, so the held verdict is used once.
        const json msg = std::move(*earlyEnd_);
        earlyEnd_.reset();
        gameEnd(msg);
    }
}

// Keeps one wait at a time: a new call cancels the one before. The wait is bound to the phase it
// began in, so one started in Starting does nothing if it fires in Batting. Set phase_ before
// calling this.
void GameScreen::waitForServer(double seconds) {
    waitGroup_.cancelAll();
    const Phase expected = phase_;
    delayedCall(seconds,
                [this, expected] {
                    if (phase_ == expected) connectionLost();
                },
                {showing(), waitGroup_.token()});
}

// ---------------------------------------------------------------- the server

namespace {

// Packs phases into a bit mask, one bit for each value: phases numbered 1 and 2 give binary 110,
// which is 6. Enum values must stay below 32 to fit.
constexpr uint32_t phases(std::initializer_list<GameScreen::Phase> in) {
    uint32_t mask = 0;
    for (GameScreen::Phase p : in) mask |= 1u << static_cast<unsigned>(p);
    return mask;
}

// Every bit is set, yet Hidden is still refused, because onSocketResponse tests for it before it
// looks at the mask.
constexpr uint32_t kAnyPhase = ~0u;
using P = GameScreen::Phase;
constexpr uint32_t kBeforeMatch = phases({P::Open, P::Joining, P::Seated, P::Leaving});

}  // namespace

// Built once, at the first call. A new server message needs a row here with the phases in which
// its handler may act; a message without a row, or outside its phases, is dropped silently.
const std::map<std::string, GameScreen::SocketHandler, std::less<>>& GameScreen::socketHandlers() {
    // Each message of this table, in the phases it belongs to.
    static const std::map<std::string, SocketHandler, std::less<>> handlers{
        {MPAction::SOCKET_CLOSED, {&GameScreen::onSocketClosed, kAnyPhase}},
        {MPAction::TABLE_UPDATE, {&GameScreen::onTableUpdate, kAnyPhase}},
        {MPAction::JOIN, {&GameScreen::onJoined, phases({P::Joining})}},
        {MPAction::LEAVE, {&GameScreen::onLeft, kBeforeMatch}},
        {MPAction::GAME_BEGIN, {&GameScreen::gameBegin, phases({P::Joining, P::Seated, P::Leaving})}},
        {MPAction::GAME_TIMER, {&GameScreen::gameTimer, phases({P::Starting})}},
        {MPAction::OPPONENT_SCORE_UPDATE, {&GameScreen::opponentBall, phases({P::Starting, P::Batting, P::Waiting})}},
        {MPAction::GAME_END, {&GameScreen::onVerdict, phases({P::Batting, P::Waiting})}},
    };
    return handlers;
}

void GameScreen::onSocketResponse(const json& msg) {
    if (!msg.is_object() || phase_ == Phase::Hidden) return;
    const auto id = MPMatchData::key.tableId();
    const json& tid = member(msg, "tableId");
    // Messages for another table, or while no table is chosen, are dropped. The id must be a JSON
    // integer: 12 can match, "12" and 12.0 cannot. This holds for SOCKET_CLOSED too.
    if (!id || !tid.is_number_integer() || tid.get<int64_t>() != *id) return;
    const json& a = member(msg, "action");
    if (!a.is_string()) return;
    const auto& handlers = socketHandlers();
    const auto found = handlers.find(a.get_ref<const std::string&>());
    if (found == handlers.end()) return;
    const SocketHandler& handler = found->second;
    // The mask guards against late and repeated messages: a JOIN reply that comes while the phase
    // is Open finds its bit unset and changes nothing.
    if (handler.phases & (1u << static_cast<unsigned>(phase_))) (this->*handler.take)(msg);
}

// Let through in every phase but Hidden; connectionLost itself decides whether there is a match to
// end.
void GameScreen::onSocketClosed(const json&) { connectionLost(); }

void GameScreen::onTableUpdate(const json& msg) {
    const json& s = member(msg, "status");
    if (s.is_string()) updateTableStatus(s.get<std::string>());
}

void GameScreen::onJoined(const json&) {
    phase_ = Phase::Seated;
    leaveBtn_->setVisible(true);
    setHint("Waiting for opponent!");
}

// Accepted in any phase before the match, so the server can also send the player away without a
// LEAVE of his own.
void GameScreen::onLeft(const json&) {
    joinBtn_->setVisible(true);
    setHint("Click join to continue");
    closeGame();
}

void GameScreen::onVerdict(const json& msg) {
    // A verdict that names no winner is no verdict: the wait goes on.
    if (!verdictWinners(msg)) return;
    // A verdict that comes while the player still bats is held, and showEndScreen uses it when the
    // innings ends. The first one held is kept and later ones are ignored.
    if (phase_ == Phase::Waiting) gameEnd(msg);
    else if (!earlyEnd_) earlyEnd_ = msg;
}

void GameScreen::takeArrays(const json& msg) {
    // Values that are no numbers leave the ball to the engine (0 type, no height).
    _mpBallsArr.clear();
    // Both lists are emptied even when the message brings none, so values from an earlier match do
    // not carry over.
    _mpCatcherArr.clear();
    // A bad entry still takes its place, so those after it stay with their ball: [1, "x", 3]
    // becomes 1, 0, 3.
    const json& balls = member(msg, "ballsArray");
    const json& heights = member(msg, "catcherArray");
    if (balls.is_array())
        for (size_t i = 0; i < balls.size() && i < size_t(kTiles); ++i)
            _mpBallsArr.push_back(integerOf(balls[i]).value_or(0));
    if (heights.is_array())
        for (size_t i = 0; i < heights.size() && i < size_t(kTiles); ++i)
            _mpCatcherArr.push_back(heights[i].is_number() ? heights[i].get<double>()
                                                           : std::numeric_limits<double>::quiet_NaN());
}

void GameScreen::gameBegin(const json& msg) {
    takeArrays(msg);
    panel_->setVisible(false);
    hintTxt_->setVisible(false);
    _darkBg->setVisible(false);
    StaticKeyEngine::key.isMultiPlayerRunning = true;
    // The phase comes before the wait, which notes it. GAME_TIMER, accepted only in Starting,
    // cancels that wait and begins the innings.
    phase_ = Phase::Starting;
    waitForServer(kStartWait);
}

void GameScreen::showPlayers(const json& msg) {
    const std::string me = myId();
    // The opponent is the listed id that is not the player's own. If there is none, it stays empty
    // and no picture is asked for on that board.
    _oppFBID.clear();
    const json& players = member(msg, "players");
    if (players.is_array())
        for (const json& p : players)
            if (p.is_string() && p.get<std::string>() != me) _oppFBID = p.get<std::string>();
    const json& names = member(msg, "playersName");
    const json& stars = member(msg, "playersStar");
    for (auto [b, id] : {std::pair{&_mySBoard, me}, std::pair{&_oppSBoard, _oppFBID}}) {
        const json& n = member(names, id);
        setText(b->name, n.is_string() ? n.get<std::string>() : std::string{});
        const auto s = wholeNumber(member(stars, id));
        setText(b->stars, s ? std::to_string(*s) : "0");
        if (!id.empty()) b->picture->setSource(profilePictureUrl(pictureBase(), id, "square", 100, 100));
        // Clears every tile of both boards, which is why resume draws its balls only after calling
        // this method.
        for (int i = 1; i <= kTiles; ++i) setTile(*b, i, "-2", false);
    }
    showBoards(true);
}

void GameScreen::gameTimer(const json& msg) {
    waitGroup_.cancelAll();
    UserData& u = UserData::key;
    const auto t = MPMatchData::key.table();
    // The fee is taken when play begins, not on joining, and the new balance is stored at once.
    // resume does not take it again. Without a table the fee is 0.
    const int64_t fee = t ? t->entryPoints : 0;
    u.AVAILABLE_STARS = MPMatchData::afterEntryFee(u.AVAILABLE_STARS, fee);
    storeToSO("userData", u.getDynamicData());
    showPlayers(msg);
    scoreText(_oppSBoard, 0, 0, 0);
    // currentBallResult and showEndScreen act on the player's innings only in Batting, so the
    // phase is set before the countdown starts.
    phase_ = Phase::Batting;
    startGameCountDown();
    services::GAtrack::track.setPage("GameBegin_MultiPlayer_" + std::to_string(fee));
    StaticKeyEngine::key.isMultiPlayerRunning = true;
}

void GameScreen::opponentBall(const json& msg) {
    const auto ball = integerOf(member(msg, "opponentPlayerBallNo"));
    if (!ball || *ball < 1 || *ball > _totalBalls) return;
    // A total that is missing or unfit leaves the last known one in place. The limits follow from
    // the board: one wicket and six runs for each of the kTiles balls.
    if (auto w = wholeNumber(member(msg, "opponentPlayerWicket"), kTiles)) _oppWicket = int(*w);
    if (auto r = wholeNumber(member(msg, "opponentPlayerTotalScore"), 6 * kTiles)) _oppScore = int(*r);
    // A message missed or repeated: the board is drawn again from the server's record.
    if (_oppBallCnt != *ball - 1 && !_oppFBID.empty())
        drawBalls(_oppSBoard, member(member(msg, "playersScore"), _oppFBID), *ball);
    // Updated after the comparison above, which finds gaps through it: with 2 held, ball 4 does
    // not follow on, so tiles 1 to 4 are drawn from playersScore.
    _oppBallCnt = *ball;
    // After a full redraw this sets the newest tile once more, for its pop; drawBalls sets tiles
    // without one.
    setTile(_oppSBoard, *ball, tileCode(member(msg, "opponentPlayerScore")), true);
    scoreText(_oppSBoard, _oppScore, _oppWicket, *ball);
    // The opponent is still playing: the wait for the verdict starts again.
    if (phase_ == Phase::Waiting) waitForServer(kVerdictWait);
}

// onVerdict asks this before it holds or passes on a verdict, and gameEnd before it shows one, so
// both keep the same rule. A single bad entry rejects the whole list.
std::optional<std::vector<std::string>> verdictWinners(const json& msg) {
    // One winner, or the two players of a tie; each a social id.
    const json& winner = member(msg, "winner");
    if (!winner.is_array() || winner.empty() || winner.size() > 2) return std::nullopt;
    std::vector<std::string> ids;
    for (const json& w : winner) {
        if (!w.is_string() || w.get_ref<const std::string&>().empty()) return std::nullopt;
        ids.push_back(w.get<std::string>());
    }
    return ids;
}

// Shows the server's verdict. The boards are redrawn from the message, the server's totals replace
// those counted here, and the winner list gives the word for the base class's card. The prize and
// the career totals follow once the card is up.
void GameScreen::gameEnd(const json& msg) {
    const auto found = verdictWinners(msg);
    // Without a winner there is no verdict to show: the wait runs out instead.
    if (!found) return;
    const std::vector<std::string>& winners = *found;
    const json& scores = member(msg, "playersScore");
    waitGroup_.cancelAll();
    const std::string me = myId();

    _darkBg->setVisible(false);
    hintTxt_->setVisible(false);
    placeBoards(true);
    showBoards(true);
    drawBalls(_mySBoard, member(scores, me), kTiles);
    drawBalls(_oppSBoard, member(scores, _oppFBID), kTiles);
    const json& totals = member(msg, "playersTotalScore");
    const json& wickets = member(msg, "playersWicket");
    // A number that is missing or unfit leaves the value this screen counted itself.
    auto take = [](const json& v, int& into, int64_t max) {
        if (auto n = wholeNumber(v, max)) into = int(*n);
    };
    take(member(totals, _oppFBID), _oppScore, 6 * kTiles);
    take(member(wickets, _oppFBID), _oppWicket, kTiles);
    take(member(totals, me), _score, 6 * kTiles);
    take(member(wickets, me), _wicketCnt, kTiles);
    scoreText(_mySBoard, _score, _wicketCnt, _totalBalls);
    scoreText(_oppSBoard, _oppScore, _oppWicket, _totalBalls);
    const json& stars = member(msg, "playersStar");
    for (auto [b, id] : {std::pair{&_mySBoard, me}, std::pair{&_oppSBoard, _oppFBID}})
        if (auto s = wholeNumber(member(stars, id))) setText(b->stars, std::to_string(*s));

    // Never more than the prize the table was joined for.
    const auto table = MPMatchData::key.table();
    const int64_t prize = table ? table->winPoints : 0;
    // At a table with a prize of 200, a winnerChip of 500 credits 200. Without a chip or a table
    // the credit is 0.
    const uint32_t chip = uint32_t(std::min(wholeNumber(member(msg, "winnerChip"), 1'000'000).value_or(0), prize));
    const int my = _score, opp = _oppScore;
    std::string word;
    // The winner list alone decides the word, and the scores only choose the wording: 30 against
    // 24 reads "You win by 6 runs", while level scores name the difference in wickets. Two ids
    // mean a tie.
    if (winners.size() >= 2) {
        word = "TIE";
        _tournamentMsg = "Match Tie";
    } else if (winners.front() == me) {
        word = "WIN";
        _tournamentMsg = my > opp ? "You win by " + std::to_string(my - opp) + " runs"
                                  : "You win by " + std::to_string(_oppWicket - _wicketCnt) + " wickets";
    } else {
        word = "LOSS";
        _tournamentMsg = my < opp ? "Opponent win by " + std::to_string(opp - my) + " runs"
                                  : "Opponent win by " + std::to_string(_wicketCnt - _oppWicket) + " wickets";
    }
    const bool credited = word != "LOSS";
    _totalStarCollected = credited ? chip : 0;
    // From here a repeated GAME_END or a late ball no longer passes the phase masks, and a closed
    // socket raises no alert over the result.
    phase_ = Phase::Result;
    BaseGameScreen::showEndScreen(word);
    placeBoards(true);  // beside the card now laid out
    showBoards(true);
    // Only now: the counter shows the balance without the prize first, and the
    // result screen's stars bring it up to date.
    if (credited) {
        UserData& u = UserData::key;
        // Added in 64 bits and capped at the 32-bit maximum, so a very large balance cannot wrap
        // round to a small one.
        u.AVAILABLE_STARS = uint32_t(std::min<uint64_t>(uint64_t(u.AVAILABLE_STARS) + chip, UINT32_MAX));
    }
    // Follows the credit because it stores the user data, which by now holds the new balance.
    updateMPScore(word == "WIN");
    StaticKeyEngine::key.isMultiPlayerRunning = false;
}

// Rebuilds an interrupted match from the server's record and goes on with the next ball. It stands
// in for GAME_BEGIN and GAME_TIMER, so it reads the arrays and fills the boards itself.
void GameScreen::resume(const json& interrupt) {
    StaticKeyEngine::key.isMultiPlayerRunning = true;
    takeArrays(interrupt);
    panel_->setVisible(false);
    hintTxt_->setVisible(false);
    _darkBg->setVisible(false);
    showPlayers(interrupt);
    const std::string me = myId();
    const json& scores = member(interrupt, "playersScore");
    const json& wickets = member(interrupt, "playersWicket");
    // Used as the number of balls already bowled: with 4 of 6, tiles 1 to 4 are drawn and two
    // balls are left. A missing value counts as 0, and one above the match's length is cut to it.
    const int n = std::clamp(integerOf(member(interrupt, "currentBallNo")).value_or(0), 0, _totalBalls);
    // The player's runs and balls as the server has them; the opponent's up to
    // the balls he has played, which may be more or fewer than the player's.
    const json& mine = member(scores, me);
    const json& theirs = member(scores, _oppFBID);
    // ballsBowled can count up to kTiles, which may be more than this match has.
    const int oppBalls = std::min(ballsBowled(theirs), _totalBalls);
    drawBalls(_mySBoard, mine, n);
    drawBalls(_oppSBoard, theirs, oppBalls);
    int runs = 0, oppRuns = 0;
    // The runs are added up from the single balls, not read from a total, so the score agrees with
    // the tiles just drawn.
    for (int i = 1; i <= n; ++i) runs += runsOf(tileCode(ballOf(mine, i)));
    for (int i = 1; i <= oppBalls; ++i) oppRuns += runsOf(tileCode(ballOf(theirs, i)));
    _ballsCnt = n;
    _score = runs;
    _wicketCnt = int(wholeNumber(member(wickets, me), n).value_or(0));
    _oppScore = oppRuns;
    _oppWicket = int(wholeNumber(member(wickets, _oppFBID), kTiles).value_or(0));
    _oppBallCnt = oppBalls;
    // Writes the player's own texts from the counters restored above; the opponent's board is not
    // its concern and is written next.
    updateScore();
    scoreText(_oppSBoard, _oppScore, _oppWicket, oppBalls);
    const auto t = MPMatchData::key.table();
    services::GAtrack::track.setPage("GameBegin_MultiPlayer_" + std::to_string(t ? t->entryPoints : 0));
    phase_ = Phase::Batting;
    if (n >= _totalBalls) {
        // Every ball was bowled before the break: only the verdict is left.
        phase_ = Phase::Waiting;
        _darkBg->setVisible(true);
        setHint("Waiting for result...");
        waitForServer(kVerdictWait);
        return;
    }
    startGameCountDown();
}

void GameScreen::connectionLost() {
    // Before the match there is no innings to break off, and after Result or Closed it is over, so
    // a closed socket passes without an alert. Setting Closed next also keeps a second loss from
    // raising a second alert.
    if (phase_ != Phase::Starting && phase_ != Phase::Batting && phase_ != Phase::Waiting) return;
    phase_ = Phase::Closed;
    waitGroup_.cancelAll();
    if (Stage* st = stage()) st->broadcast(GameEvent::GAME_PAUSE);
    services::GAtrack::track.setEvent("GamePage.pauseBtn", "Button");
    const uint64_t gen = generation_;
    CommonMethods::fun.displayNotification(kErrorTitle, kErrorText, [this, gen] {
        // Not from inside the message being handled, and not for a later showing.
        if (gen == generation_) later(0, [this] { closeGame(); });
    });
}

// ---------------------------------------------------------------- boards

void GameScreen::setTile(Board& b, int ballNo, const std::string& code, bool pop) {
    // Balls count from 1 and the arrays from 0. A number outside the board is ignored.
    if (ballNo < 1 || ballNo > kTiles || !b.tiles[size_t(ballNo - 1)]) return;
    CustomImage* t = b.tiles[size_t(ballNo - 1)];
    if (b.codes[size_t(ballNo - 1)] != code)
        if (auto tex = artTexture(kTilePrefix + code)) t->setTexture(*tex);
    b.codes[size_t(ballNo - 1)] = code;
    // A pop still running would go on changing the scale set below.
    t->cancelTweens();
    if (pop) {
        t->setScale(0);
        // A popped tile comes to rest at 1.1, slightly larger than the tiles drawn without a pop,
        // which stand at 1.
        t->tween(1.0, ease::inOutBack, {showing()}).scaleTo(1.1);
    } else {
        t->setScale(1);
    }
}

void GameScreen::drawBalls(Board& b, const json& balls, int upTo) {
    // A ball without an entry is drawn as "-2", and tiles beyond upTo keep what they show.
    for (int i = 1; i <= std::min(upTo, int(kTiles)); ++i) setTile(b, i, tileCode(ballOf(balls, i)), false);
}

void GameScreen::scoreText(Board& b, int runs, int wickets, int balls) {
    setText(b.score, std::to_string(runs) + "/" + std::to_string(wickets) + "(" + oversText(balls) + ")");
}

// ---------------------------------------------------------------- career

void GameScreen::updateMPScore(bool won) {
    UserData& r = UserData::key;
    InningsFacts f = inningsFacts();
    // A negative count adds nothing, so the career totals it guards cannot go down.
    auto pos = [](int v) { return std::max(0, v); };
    // Each wicket closes one batsman's innings, and the one still in counts if he has faced a
    // ball: 1 wicket and 3 balls faced by the current batsman make 2 innings.
    const int innings = pos(_wicketCnt) + (_cBatsmanBalls > 0 ? 1 : 0);
    r.TOTAL_RUNS += pos(_score);
    r.TOTAL_MATCH += 1;
    r.TOTAL_WICKET += pos(_wicketCnt);
    r.TOTAL_INNINGS += innings;
    r.TOTAL_BALL += pos(_ballsCnt);
    // Works on the record, so it follows the additions of runs, matches, wickets, innings and
    // balls.
    deriveCareerRates(r);
    // Compared without sign: a stored -50 stands until a score of 51 replaces it.
    if (std::abs(double(_highScore)) > std::abs(r.HIGH_SCORE)) r.HIGH_SCORE = _highScore;
    r.TOTAL_HUNDRED += pos(_total100s);
    r.TOTAL_FIFTIES += pos(_total50s);
    r.TOTAL_SIXES += pos(_total6s);
    r.TOTAL_FOURS += pos(_total4s);
    if (won) r.TOTAL_MATCHWON += 1;
    // Stored before the check below, so the match counts in the local record even when no report
    // goes out.
    storeToSO("userData", r.getDynamicData());
    // While an earlier career report is still pending, no second one is sent.
    if (_career.careerReportPending()) return;
    CareerOutcome o;
    o.stars = 0;
    o.innings = innings;
    o.won = won;
    o.trophyNow = false;
    _career.sendUserScore(userScoreArguments(r, f, o), showing());
}

}  // namespace pv::game::multiplayer
