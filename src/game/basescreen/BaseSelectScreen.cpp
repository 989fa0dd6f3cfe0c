/*
 * Builds the team grid and the bottom row of choices, resets them on each showing and hands the
 * result to the mode's record. `setTeams` has to run before the build, which makes one tile per
 * team and lays the grid out once strip, band and highlight exist. Taps change only
 * `_currentTeamId` and `_totalOver`, while the skill is read from the toggle itself. Play goes to
 * the mode's `onSelectPlay`, which can use `playPool` to fill the record, store it and ask for the
 * next page.
 */
#include "game/basescreen/BaseSelectScreen.hpp"

#include <algorithm>

#include "game/basescreen/sub/PoolRecord.hpp"
#include "game/basescreen/sub/TeamTable.hpp"
#include "game/custom/Art.hpp"
#include "game/data/EventName.hpp"
#include "game/data/StaticKeyEngine.hpp"
#include "platform/display/EventType.hpp"

namespace pv::game {

namespace {
// A tile: the logo with the short name under it.
constexpr double kLogoSize = 90;
constexpr double kNameX = -5, kNameY = 90, kNameW = 100, kNameH = 20;
// 90 + 20 = 110, the tile's height before scaling, used for the grid's height and to centre the
// highlight.
constexpr double kTileHeight = kNameY + kNameH;
// The strip stands this far around the grid; the band reaches 5 into it.
constexpr double kStripPadY = 14, kBandOverlap = 5;
// The bottom row, left to right, centred on the bottom bar.
constexpr double kBarHeight = 60;
// The label ends at 8 + 112 = 120, 4 before the first button, and the buttons follow 76 apart. The
// skill label likewise ends at 482, 4 before the toggle.
constexpr double kOverTxtX = 8, kOverTxtW = 112;
constexpr double kOverBtnX[] = {124, 200, 276};
constexpr double kSkillTxtX = 352, kSkillTxtW = 130;
constexpr double kSkillX = 486;
constexpr double kPlayDx = -10;
constexpr const char* kOverNames[] = {"over2", "over5", "over10"};
// Row i belongs to `kOverNames[i]` and to the i-th pointer in the build, normal picture first, so
// the three lists have to keep the same order.
constexpr const char* kOverPictures[][2] = {{"selection/2over_normal_btn", "selection/2over_selected_btn"},
                                            {"selection/5over_normal_btn", "selection/5over_selected_btn"},
                                            {"selection/10over_normal_btn", "selection/10over_selected_btn"}};

// The fallback keeps the bottom row on the canvas when no height is set: 480 puts its middle at
// 450, while 0 would put it at -30.
double canvasHeight() {
    const double h = StaticKeyEngine::key.LUMO_HEIGHT;
    return h > 0 ? h : 480;
}

CustomTextField* label(Node& parent, const std::string& text, double w, double h, const char* font, int size,
                       uint32_t colour, bool bold) {
    auto* t = parent.make<CustomTextField>(w, h, text, font, size, colour, bold);
    t->setTouchable(false);
    t->setAutoScale(true);
    return t;
}
}  // namespace

BaseSelectScreen::BaseSelectScreen() { name = "SelectScreen"; }

// Null for an unknown name, and also for a button whose picture was not found, so callers test the
// result.
CustomButton* BaseSelectScreen::overButton(const std::string& overName) const {
    if (overName == "over2") return _over2Btn;
    if (overName == "over5") return _over5Btn;
    if (overName == "over10") return _over10Btn;
    return nullptr;
}

void BaseSelectScreen::setTeams(std::string logoFolder, std::vector<std::string> names, std::vector<int> flagIds,
                                unsigned columns, unsigned distance) {
    // Counted before the move below takes the names away. The names alone set the number of tiles;
    // a shorter `flagIds` is allowed, as `teamSpr` then falls back to the id.
    _totalTeamCnt = unsigned(names.size());
    _logoFolder = std::move(logoFolder);
    _teamNames = std::move(names);
    _teamFlagIds = std::move(flagIds);
    _displayTeamColumn = columns;
    _displayTeamXSpace = distance;
}

void BaseSelectScreen::build() {
    const double H = canvasHeight();
    // The band darkens the sky across the whole screen, not only over the canvas.
    const Rect screen = screenArea();
    // The height of 100 is provisional; `layTiles` sets the real one once it knows where the strip
    // stands.
    band_ = make<CustomQuad>(screen.width, 100, 0x000000);
    band_->setX(screen.x);
    band_->name = "topBand";
    band_->setAlpha(0.7);
    band_->setTouchable(false);

    auto* logo = make<CustomImage>(artTexture("logo"));
    logo->name = "logo";
    logo->setTouchable(false);
    logo->setScale(0.8);
    logo->position(MultiAlign::TOP_LEFT, 10, 8);

    auto* glass = make<CustomImage>(artTexture("menu/glass_curve"));
    glass->name = "titleBack";
    glass->setTouchable(false);
    glass->setWidth(420);
    glass->setHeight(58);
    glass->position(MultiAlign::TOP_RIGHT, -10, 18);
    auto* bar = make<CustomImage>(artTexture("selection/red_bar"));
    bar->name = "titleBar";
    bar->setTouchable(false);
    bar->setWidth(360);
    bar->setHeight(44);
    bar->setPosition(glass->x() + 40, glass->y() + 7);
    _title = label(*this, "Select Your Team", 340, 40, StaticKeyEngine::BluefishBMF, 30, 0xFFFFFF, false);
    _title->name = "title";
    _title->setPosition(bar->x() + 10, bar->y() + 2);

    strip_ = make<CustomImage>(artTexture("menu/strip_01"));
    strip_->name = "strip";
    strip_->setTouchable(false);

    _teamContainer = make<CustomSprite>();
    _teamContainer->name = "teamContainer";
    // Made before the tiles so that it lies behind them in the container.
    _teamSelectBG = _teamContainer->make<CustomImage>(artTexture("selection/team_highlight"));
    _teamSelectBG->name = "teamHighlight";
    _teamSelectBG->setTouchable(false);
    _teamSelectBG->setVisible(false);
    // Ids start at 1, leaving 0 free to mean that no team is chosen.
    for (unsigned k = 0; k < _totalTeamCnt; ++k) _teamsArr.push_back(teamSpr(k + 1));
    layTiles(_displayTeamColumn, _displayTeamXSpace, 1);

    auto* bottom = make<CustomImage>(artTexture("buttom_hud"));
    bottom->name = "bottomBar";
    bottom->setTouchable(false);
    bottom->setWidth(800);
    bottom->setHeight(kBarHeight);
    bottom->position(MultiAlign::BOTTOM_MIDDLE);
    const double rowMid = H - kBarHeight / 2;

    _overTxt = label(*this, "CHOOSE OVERS", kOverTxtW, 40, StaticKeyEngine::Vera, 15, 0xFFFFFF, true);
    _overTxt->name = "overTxt";
    _overTxt->setPosition(kOverTxtX, rowMid - 20);
    CustomButton** overs[] = {&_over2Btn, &_over5Btn, &_over10Btn};
    for (size_t i = 0; i < 3; ++i) {
        auto up = artTexture(kOverPictures[i][0]), chosen = artTexture(kOverPictures[i][1]);
        // Without its normal picture a button is left out and its pointer stays null, which is why
        // later uses test for it.
        if (!up) continue;
        auto* b = make<CustomButton>(*up);
        b->name = kOverNames[i];
        // The chosen overs are the disabled button, in its selected picture.
        if (chosen) b->setDisabledSkin(std::make_unique<Image>(*chosen));
        b->setDisabledAlpha(1);
        b->setPosition(kOverBtnX[i], rowMid - b->skinHeight() / 2);
        *overs[i] = b;
    }

    _skillTxt = label(*this, "CHOOSE BATSMAN SKILL", kSkillTxtW, 40, StaticKeyEngine::Vera, 14, 0xFFFFFF, true);
    _skillTxt->name = "skillTxt";
    _skillTxt->setWordWrap(true);
    _skillTxt->setPosition(kSkillTxtX, rowMid - 20);
    auto beginner = artTexture("selection/begginer_btn"), expert = artTexture("selection/expert_btn");
    if (beginner && expert) {
        _skillCB = make<CustomToggleButton>(*beginner, *expert);
        _skillCB->name = "skillCB";
        _skillCB->setPosition(kSkillX, rowMid - _skillCB->skinHeight() / 2);
        // Made after the toggle, so it lies on top and covers it while blinking; the same position
        // and scale make the two pictures coincide.
        _modeAni = make<CustomFrameClip>(std::vector<Texture>{*beginner, *expert}, kHintFps);
        _modeAni->name = "modeAni";
        _modeAni->setTouchable(false);  // taps reach the toggle under it
        _modeAni->setLoop(true);
        _modeAni->setPosition(_skillCB->x(), _skillCB->y());
        _modeAni->setScale(_skillCB->scaleX());
        _modeAni->setVisible(false);
    }

    if (auto play = artTexture("play_btn")) {
        _playBtn = make<CustomButton>(*play);
        _playBtn->name = "playBtn";
        // Centres the button in the bar's height: one 40 high is raised (60 - 40) / 2 = 10 from
        // the bottom edge.
        _playBtn->position(MultiAlign::BOTTOM_RIGHT, kPlayDx, -(kBarHeight - _playBtn->skinHeight()) / 2);
        _playBtn->setVisible(false);
    }
    if (visible()) onShow();  // shown before it reached the stage
}

// The tile's name is its id as text. It is what a tap stores in `_currentTeamId` and what
// `chosenTeamId` turns back into a number, so it has to stay purely digits.
CustomSprite* BaseSelectScreen::teamSpr(unsigned id) {
    auto* tile = _teamContainer->make<CustomSprite>();
    tile->name = std::to_string(id);
    const size_t i = id - 1;
    const int logo = i < _teamFlagIds.size() ? _teamFlagIds[i] : int(id);
    auto* pic = tile->make<CustomImage>(artTexture(teamLogoName(_logoFolder, logo)));
    pic->name = "logo";
    // Scales by width alone, so a picture 180 wide is halved. The test for a width above 0 avoids
    // dividing by zero.
    if (pic->width() != kLogoSize && pic->width() > 0) pic->setScale(kLogoSize / pic->width());
    auto* nameText = label(*tile, i < _teamNames.size() ? _teamNames[i] : std::string{}, kNameW, kNameH,
                           StaticKeyEngine::Vera, 14, 0xFFFFFF, true);
    nameText->name = "teamName";
    nameText->setPosition(kNameX, kNameY);
    return tile;
}

// Tiles fill the rows from the left. With 8 teams, 4 columns and a distance of 180 at scale 1, the
// tile at index 5 goes to column 1, row 1, at (180, 120). The call does nothing before the build
// has made the container, or for 0 columns, which would divide by zero.
void BaseSelectScreen::layTiles(unsigned columns, unsigned distance, double tileScale) {
    if (!_teamContainer || columns == 0) return;
    tileScale_ = tileScale;
    _teamSelectBG->setScale(tileScale);
    for (size_t k = 0; k < _teamsArr.size(); ++k) {
        _teamsArr[k]->setScale(tileScale);
        _teamsArr[k]->setPosition(double(k % columns) * distance, double(k / columns) * kRowDistance);
    }
    // Rounds up, so 8 tiles in 4 columns make (8 + 3) / 4 = 2 rows and 9 make 3. For the 8 tiles
    // the grid is 3 * 180 + 90 = 630 wide and 120 + 110 = 230 high. Fewer tiles than columns
    // narrow it, so a single short row is still centred.
    const size_t rows = (_teamsArr.size() + columns - 1) / columns;
    const double w = double(std::min<size_t>(columns, _teamsArr.size()) - 1) * distance + kLogoSize * tileScale;
    const double h = double(rows > 0 ? rows - 1 : 0) * kRowDistance + kTileHeight * tileScale;
    const Vec2 p = MultiAlign::getMultiPos(MultiAlign::CENTER_MIDDLE, w, h);
    _teamContainer->setPosition(p.x, p.y + 10);

    // The strip follows the grid's height: 230 gives 230 + 2 * 14 = 258. The band is sized after
    // it because it reads the strip's position.
    strip_->setWidth(800 - 2 * 10);
    strip_->setHeight(h + 2 * kStripPadY);
    strip_->setPosition(10, p.y + 10 - kStripPadY);
    band_->setHeight(strip_->y() + kBandOverlap);
    // A new layout moves the tiles, so a highlight already showing has to follow the chosen one.
    if (_teamSelectBG->visible())
        for (CustomSprite* t : _teamsArr)
            if (t->name == _currentTeamId) placeHighlight(*t);
}

// Tile and highlight share the container's coordinates, so the tile's position can be used
// directly. A highlight 110 wide around a logo of 90 starts (90 - 110) / 2 = 10 to the left of the
// tile.
void BaseSelectScreen::placeHighlight(const CustomSprite& tile) {
    // Centred on the tile's logo and name.
    const double hw = _teamSelectBG->width(), hh = _teamSelectBG->height();
    _teamSelectBG->setPosition(tile.x() + (kLogoSize * tileScale_ - hw) / 2,
                               tile.y() + (kTileHeight * tileScale_ - hh) / 2);
}

void BaseSelectScreen::onShow() {
    if (!_teamContainer) return;  // the build shows it when it gets there
    // Before the toggle's listener: this reset does not end the hint.
    if (_skillCB) _skillCB->setSelected(false);

    listen(_skillCB, EventType::CHANGE, [this](Event&) { onChange(); });
    listen(_playBtn, EventType::TRIGGERED, [this](Event&) { onSelectPlay(); });
    for (CustomButton* b : {_over2Btn, _over5Btn, _over10Btn})
        if (b) listen(b, EventType::TRIGGERED, [this, b](Event&) { onSelectOver(b->name); });
    // Only the end of a touch picks a team; pressing or moving on a tile does nothing yet.
    for (CustomSprite* tile : _teamsArr)
        listen(tile, EventType::TOUCH, [this, tile](Event& e) {
            if (e.touch && e.touch->phase == TouchPhase::Ended) onTeamSelect(tile);
        });

    // Back to the page's starting state. The one disabled overs button has to match `_totalOver`,
    // because `onSelectOver` uses that name to find the button it must enable again.
    _currentTeamId.clear();
    _teamSelectBG->setVisible(false);
    _totalOver = "over2";
    if (_over2Btn) _over2Btn->setEnabled(false);
    if (_over5Btn) _over5Btn->setEnabled(true);
    if (_over10Btn) _over10Btn->setEnabled(true);
    if (_playBtn) _playBtn->setVisible(false);

    if (showsHint_ && _modeAni) {
        _modeAni->setVisible(true);
        _modeAni->play();
        // The timer carries two tokens: the showing's, and the hint group's, which `onChange`
        // cancels when the player uses the toggle first.
        delayedCall(kHintSeconds, [this] { onChange(); }, {showing(), hintGroup_.token()});
    }
}

void BaseSelectScreen::onHide() {
    hintGroup_.cancelAll();
    if (_modeAni) {
        _modeAni->setVisible(false);
        _modeAni->stop();
    }
}

// Reached from the toggle and from the timer, whichever comes first. Cancelling the group stops
// the timer from firing later, and a hint already hidden is left alone.
void BaseSelectScreen::onChange() {
    hintGroup_.cancelAll();
    if (_modeAni && _modeAni->visible()) {
        _modeAni->setVisible(false);
        _modeAni->stop();
    }
}

// The old button is enabled before the new one is disabled, so choosing the same overs twice still
// leaves that button disabled.
void BaseSelectScreen::onSelectOver(const std::string& overName) {
    if (CustomButton* was = overButton(_totalOver)) was->setEnabled(true);
    _totalOver = overName;
    if (CustomButton* now = overButton(_totalOver)) now->setEnabled(false);
}

// A second tap on the chosen tile changes nothing. The highlight is moved before it is shown, so
// it does not appear at its former place.
void BaseSelectScreen::onTeamSelect(CustomSprite* tile) {
    if (tile->name == _currentTeamId) return;
    _currentTeamId = tile->name;
    placeHighlight(*tile);
    _teamSelectBG->setVisible(true);
    if (_playBtn) _playBtn->setVisible(true);
}

// Reads the tile's name digit by digit: "12" gives 1, then 1 * 10 + 2 = 12. An empty choice or a
// character that is no digit gives 0, which the league and cup containers take as no team.
int BaseSelectScreen::chosenTeamId() const {
    int id = 0;
    for (char c : _currentTeamId) {
        if (c < '0' || c > '9') return 0;
        id = id * 10 + (c - '0');
    }
    return id;
}

int BaseSelectScreen::chosenOvers() const {
    if (_totalOver == "over5") return 5;
    if (_totalOver == "over10") return 10;
    return 2;
}

// Counts as beginner when the toggle could not be built for want of its pictures.
uint32_t BaseSelectScreen::chosenLevel() const { return _skillCB && _skillCB->isSelected() ? 2 : 1; }

// All three fields are written before `getDynamicData` makes the text, or the stored run would
// lack the choice just made.
void BaseSelectScreen::playPool(PoolRecord& record) {
    record.selectedLevel = chosenLevel();
    record.currentTeamId = chosenTeamId();
    record.selectedOver = chosenOvers();
    storeAndGoOn(std::string(record.mode().storeKey), record.getDynamicData());
}

void BaseSelectScreen::storeAndGoOn(const std::string& storeKey, const std::string& text) {
    // Stored before the page changes: a run survives a restart from its first choice.
    if (auto* host = hostOf(*this)) {
        host->storeToSO(storeKey, text);
        host->communicatorEvent(EventName::LEVEL_PAGE);
    }
}

}  // namespace pv::game
