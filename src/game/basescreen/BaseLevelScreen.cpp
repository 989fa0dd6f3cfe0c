/*
 * Runs the fixtures page that the modes share: it builds the frame and bottom bar once, fills
 * tables and match cards from the pool record, and picks the next opponent. Derived screens supply
 * the views through buildViews and decide what drawAll, drawStage and showPage cover. On each
 * showing, onShow draws the stage, stores the opponent in the record, and only then opens the page
 * and the next-match panel, which reads that stored opponent. Rows and cards are updated by child
 * name, so the names given while building must match those used while drawing.
 */
#include "game/basescreen/BaseLevelScreen.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/ScreenHost.hpp"
#include "game/basescreen/gameflow/PoolSimulation.hpp"
#include "game/custom/Art.hpp"
#include "game/custom/Texts.hpp"
#include "game/data/EventName.hpp"
#include "game/data/StaticKeyEngine.hpp"
#include "game/services/GAtrack.hpp"
#include "game/util/PitchNodes.hpp"
#include "platform/display/EventType.hpp"

namespace pv::game {

namespace {

constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000, kGold = 0xFFD23F;

// A table row: 365 x 38, the logo at 0.43 on the left, then the name and the
// five numbers in these columns (x, width).
constexpr double kRowWidth = 365, kRowHeight = 38, kRowLogoScale = 0.43;
// One column of a table row. The part doubles as the child's name, by which state1 finds the field
// to fill.
struct Column {
    const char* part;
    const char* header;
    double x, w;
};
constexpr Column kName{"tName", "", 44, 122};
// The order must match the words of the header, since columnCentres_ is paired with this list by
// index.
constexpr Column kColumns[] = {
    {"match", "M", 166, 34},     {"won", "W", 200, 34},      {"loss", "L", 234, 34},
    {"runrate", "R.R", 268, 56}, {"points", "Pts", 324, 38},
};
constexpr int kRowTextSize = 17;
constexpr double kHeaderHeight = 26;
constexpr int kHeaderTextSize = 15;

// A match card: two slots of 300 x 40 with "Vs" between them.
constexpr double kCardWidth = 300, kSlotHeight = 40, kCardLogoScale = 0.7, kVsTop = 42, kVsHeight = 26, kSlot2Top = 70;

// The bottom of the page: the bar, Back, the caption with the arrows, the
// next-match panel at 0.75 and Play.
constexpr double kBarHeight = 60, kPanelScale = 0.75, kBottomSpace = 100, kViewsHeight = 364;
// The star counter stays on over the page's top right: the views start below it.
constexpr double kStarCounterBottom = 48;
// Logo slots of "level/next_match" (320 x 120) in its own units.
constexpr Vec2 kPanelLogo1{20, 26}, kPanelLogo2{219, 26};
constexpr double kPanelLogoScale = 0.9;

// Takes a logo number, not a team id; logoOf does the step from team to logo.
std::string logoTexture(const PoolRecord& r, int logo) { return teamLogoName(r.mode().logoFolder, logo); }

// The node is made and named even if artTexture finds nothing, so setPicture can look it up later.
// It takes no touches.
CustomImage* picture(Node& parent, const std::string& tex, const std::string& name) {
    auto* img = parent.make<CustomImage>(artTexture(tex));
    img->name = name;
    img->setTouchable(false);
    return img;
}

CustomTextField* text(Node& parent, const std::string& name, double x, double y, double w, double h,
                      const std::string& font, int size, uint32_t colour, HAlign align = HAlign::Center) {
    auto* t = parent.make<CustomTextField>(w, h, "", font, size, colour, true);
    t->name = name;
    t->setAutoScale(true);
    t->setHAlign(align);
    t->setTouchable(false);
    t->setPosition(x, y);
    return t;
}

// Does nothing if the holder or the named image is missing, or if the picture is already the one
// wanted. When the new art cannot be found, the old picture stays.
void setPicture(Node* holder, const std::string& part, const std::string& tex) {
    if (!holder) return;
    auto* img = dynamic_cast<Image*>(holder->getChildByName(part));
    if (!img || img->texture().name() == tex) return;
    // Same-sized pictures (strips, logos, trophies): the laid-out box stays.
    if (auto t = artTexture(tex)) img->setTexture(*t);
}

const char* stripOf(int place) { return place <= 4 ? "level/bg_blue" : "level/bg_orange"; }

}  // namespace

BaseLevelScreen::BaseLevelScreen(PoolRecord& record, LevelLook look) : record_(record), look_(std::move(look)) {
    name = "level_page";
}

std::string BaseLevelScreen::textOf(const Node* holder, const std::string& part) {
    return pv::game::textOf(holder, part);
}

std::string BaseLevelScreen::textureOf(const Node* holder, const std::string& part) {
    auto* img = holder ? dynamic_cast<const Image*>(holder->getChildByName(part)) : nullptr;
    return img ? img->texture().name() : std::string{};
}

// Takes the sum over all matches and shows the mean: 3.5 over 2 matches gives "1.75". With no
// matches played the sum is used undivided, which avoids a division by zero. An exact zero gives
// "0", while a tiny negative such as -0.004 would print as "-0.00" and loses its sign.
std::string BaseLevelScreen::runRateText(double runrateSum, int played) {
    if (runrateSum == 0) return "0";
    const double perMatch = played > 0 ? runrateSum / played : runrateSum;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", perMatch);
    std::string s = buf;
    return s == "-0.00" ? "0.00" : s;
}

// ---- building ----

void BaseLevelScreen::build() {
    auto& k = StaticKeyEngine::key;
    auto* backdrop = make<CustomQuad>(k.LUMO_WIDTH, k.LUMO_HEIGHT, 0x000000);
    backdrop->name = "bgDark";
    backdrop->setAlpha(0.7);
    backdrop->position(MultiAlign::CENTER_MIDDLE);

    // Left edge of the centred 800-wide page. It must be set before buildViews, because addView
    // and addBox place everything relative to it.
    left_ = MultiAlign::getMultiPos(MultiAlign::TOP_MIDDLE, 800, 0).x;
    const double H = k.LUMO_HEIGHT > 0 ? k.LUMO_HEIGHT : 480;
    // Centres the views in the height left over the bottom bar, but never above the star counter.
    // A height of 480 gives (480 - 100 - 364) / 2 = 8, so 48 is used; a height of 600 gives 68.
    const double top = std::max(kStarCounterBottom, std::floor((H - kBottomSpace - kViewsHeight) / 2));
    buildViews(top);
    for (Node* v : views_) v->setVisible(false);
    for (Node* b : boxes_) b->setVisible(false);
    buildBottom();
    built_ = true;
    // An earlier onShow returned at once because built_ was false, so its work is done here. The
    // flag has to be set before this call.
    if (visible()) onShow();  // shown before it reached the stage
}

CustomSprite* BaseLevelScreen::addView() {
    auto* v = make<CustomSprite>();
    v->setPosition(left_, 0);
    // Registering the view is what lets pageChange hide it with the others.
    views_.push_back(v);
    return v;
}

CustomImage* BaseLevelScreen::addBox(double x, double y, double w, double h) {
    // Under the views, over the backdrop.
    auto box = std::make_unique<CustomImage>(artTexture("level/curve_box"));
    box->name = boxes_.empty() ? "leftDark" : "rightDark";
    box->setTouchable(false);
    box->setWidth(w);
    box->setHeight(h);
    box->setPosition(left_ + x, y);
    // The backdrop is child 0, so the first box goes to index 1 and the second to 2. That keeps
    // them under the views whatever the order of the calls.
    auto* raw = addChildAt(std::move(box), 1 + boxes_.size());
    boxes_.push_back(raw);
    return raw;
}

CustomTextField* BaseLevelScreen::titleText(Node& parent, const std::string& value, double x, double y, double w,
                                            double h, int size, uint32_t colour) {
    auto* t = text(parent, "", x, y, w, h, StaticKeyEngine::Font00222, size, colour);
    t->setText(value);
    return t;
}

// Places the header text so that its first letter sits over the first number column, then records
// the centre of each word in columnCentres_ for the rows to follow. Call it before levelSpr, with
// a header that holds at least one word.
Node* BaseLevelScreen::columnHeader(Node& parent, double x, double y, const std::string& header) {
    auto* box = parent.make<CustomSprite>();
    box->name = "matchHeader";
    box->setTouchable(false);
    box->setPosition(x, y);
    if (auto frame = artTexture("border_box")) {
        auto* bg = box->make<CustomImage>(*frame);
        bg->setWidth(kRowWidth);
        bg->setHeight(kHeaderHeight);
        bg->setAlpha(0.85);
    }
    auto* t = text(*box, "header", 0, 0, kRowWidth, kHeaderHeight, StaticKeyEngine::Vera, kHeaderTextSize, kGold,
                   HAlign::Left);
    t->setText(header);
    // The header starts over the first number column; each word's centre is
    // where its column of numbers is centred in the rows.
    auto widthOf = [](const std::string& s) {
        // Measures a string in the header's own font and size, leading spaces included. Horizontal
        // auto-size keeps the probe's width of 10 from limiting the result.
        TextField probe(10, kHeaderHeight, s, StaticKeyEngine::Vera, kHeaderTextSize, kGold);
        probe.setAutoSize(AutoSize::Horizontal);
        return probe.textWidth();
    };
    // The first column's centre is 166 + 34 / 2 = 183. From it goes the distance from the text's
    // left edge to the middle of its first letter: with a space 5 wide and an "M" 12 wide that is
    // 17 - 6 = 11, so the text starts at 172.
    const double start = kColumns[0].x + kColumns[0].w / 2 -
                         (widthOf(header.substr(0, header.find_first_not_of(' ') + 1)) -
                          widthOf(std::string(1, header[header.find_first_not_of(' ')])) / 2);
    t->setX(start);
    columnCentres_.clear();
    // Here end is the index where the current word starts. In " M   W" the second word starts at 5
    // and stops at 6; its centre is the width of everything up to 6, less half the width of "W".
    for (size_t end = header.find_first_not_of(' '); end != std::string::npos;) {
        // For the last word find returns npos, which min turns into the header's length.
        const size_t wordEnd = std::min(header.find(' ', end), header.size());
        const double right = widthOf(header.substr(0, wordEnd));
        columnCentres_.push_back(start + right - widthOf(header.substr(end, wordEnd - end)) / 2);
        end = header.find_first_not_of(' ', wordEnd);
    }
    return box;
}

CustomSprite* BaseLevelScreen::levelSpr(Node& parent, int place, double x, double y) {
    // The text colour belongs to the place and never changes: white on the
    // blue places that go through, black on the orange ones.
    const uint32_t colour = place <= 4 ? kWhite : kBlack;
    auto* row = parent.make<CustomSprite>();
    row->name = "row" + std::to_string(place);
    row->setTouchable(false);
    row->setPosition(x, y);
    auto* bg = picture(*row, stripOf(place), "bg");
    bg->setWidth(kRowWidth);
    bg->setHeight(kRowHeight);
    auto* img = picture(*row, logoTexture(record_, look_.placeholderLogo), "img");
    img->setScale(kRowLogoScale);
    img->setPosition(4, (kRowHeight - img->height()) / 2);
    text(*row, kName.part, kName.x, 0, kName.w, kRowHeight, StaticKeyEngine::Vera, kRowTextSize, colour, HAlign::Left);
    for (size_t i = 0; i < std::size(kColumns); ++i) {
        const Column& c = kColumns[i];
        // Centres the field on its header word: a centre of 183 and a width of 34 give x = 166.
        // Without a header, or with fewer words than columns, the fixed x is used.
        const double columnX = i < columnCentres_.size() ? columnCentres_[i] - c.w / 2 : c.x;
        text(*row, c.part, columnX, 0, c.w, kRowHeight, StaticKeyEngine::Vera, kRowTextSize, colour);
    }
    // state1 takes the index in rows_ as the place less one, so rows must be built in order from
    // place 1.
    rows_.push_back(row);
    return row;
}

CustomSprite* BaseLevelScreen::matchVsSpr(Node& parent, const std::string& cardName, double x, double y,
                                          double extraGap) {
    auto* card = parent.make<CustomSprite>();
    card->name = cardName;
    card->setTouchable(false);
    card->setPosition(x, y);
    for (int slot : {1, 2}) {
        const std::string n = std::to_string(slot);
        // The second slot moves down by twice the extra gap and "Vs" by once, which keeps "Vs"
        // midway. With a gap of 30, slot 2 starts at 130 and "Vs" spans 72 to 98, leaving 32 on
        // either side.
        const double top = slot == 1 ? 0 : kSlot2Top + 2 * extraGap;
        auto* bg = picture(*card, "level/bg_blue", "bg" + n);
        bg->setWidth(kCardWidth);
        bg->setHeight(kSlotHeight);
        bg->setY(top);
        auto* img = picture(*card, logoTexture(record_, look_.placeholderLogo), "img" + n);
        img->setScale(kCardLogoScale);
        img->setPosition(2, top + (kSlotHeight - img->height()) / 2);
        text(*card, "name" + n, 72, top, kCardWidth - 82, kSlotHeight, StaticKeyEngine::Vera, 19, kWhite, HAlign::Left);
    }
    auto* vs = titleText(*card, "Vs", 0, kVsTop + extraGap, kCardWidth, kVsHeight, 20, kGold);
    vs->name = "vs";
    return card;
}

void BaseLevelScreen::buildFinal(Node& view, double x, double y, double cupX, double cupY) {
    _finalTxt = titleText(view, look_.finalTitle, x - 30, y - 60, kCardWidth + 60, 34, 26, kGold);
    _finalTxt->name = "finalTxt";
    _finalSpr = matchVsSpr(view, "fTeam_mc", x, y, look_.finalGap);
    // Starts with the two-over trophy; onShow swaps in the one for the selected overs, finding
    // this node by its name.
    _finalCup =
        picture(view, record_.mode().trophyPrefix.empty() ? "" : std::string(record_.mode().trophyPrefix) + "_2over",
                "finalCup");
    _finalCup->setScale(look_.trophyScale);
    // The scale is set first, so that the centring on cupX and cupY uses the size as shown.
    _finalCup->setPosition(cupX - _finalCup->width() / 2, cupY - _finalCup->height() / 2);
}

void BaseLevelScreen::buildBottom() {
    auto& k = StaticKeyEngine::key;
    const double W = k.LUMO_WIDTH > 0 ? k.LUMO_WIDTH : 800;
    auto* bar = picture(*this, "buttom_hud", "buttomHud");
    bar->setWidth(W);
    bar->setHeight(kBarHeight);
    bar->position(MultiAlign::BOTTOM_MIDDLE);

    // Gives null when the art is missing, so every use of a button tests it first. The name
    // matters: onClickRes tells the buttons apart by it.
    auto button = [this](const char* tex, const char* buttonName) -> CustomButton* {
        auto up = artTexture(tex);
        if (!up) return nullptr;
        auto* b = make<CustomButton>(*up);
        b->name = buttonName;
        return b;
    };
    if ((_backBtn = button("back_btn", "backBtn"))) _backBtn->position(MultiAlign::BOTTOM_LEFT, 8, -2);

    // The caption, right-aligned before the two arrows.
    const Vec2 corner = MultiAlign::getMultiPos(MultiAlign::BOTTOM_LEFT, 0, 0);
    const double barY = corner.y - kBarHeight;
    // The caption ends at 72 + 196 = 268 from the left corner, 8 short of the left arrow at 276.
    _cLevelTxt = text(*this, "cLevelTxt", corner.x + 72, barY + 12, 196, 40, StaticKeyEngine::Font00222, 24, kWhite,
                      HAlign::Right);
    if ((_leftBtn = button("level/arrow_btn", "leftBtn"))) {
        // Mirrored about its own centre, so its box stays where it is placed.
        _leftBtn->setPivot(_leftBtn->skinWidth() / 2, 0);
        _leftBtn->setScaleX(-1);
        _leftBtn->setPosition(corner.x + 276 + _leftBtn->skinWidth() / 2, barY + 8);
    }
    if ((_rightBtn = button("level/arrow_btn", "rightBtn"))) _rightBtn->setPosition(corner.x + 334, barY + 8);
    for (CustomButton* b : {_leftBtn, _rightBtn})
        if (b) b->setDisabledAlpha(1);  // the page sets the arrows' alpha itself

    if ((_playBtn = button("play_btn", "playBtn"))) _playBtn->position(MultiAlign::BOTTOM_RIGHT, -8, -2);
    _nMatchSpr = make<CustomSprite>();
    _nMatchSpr->name = "nextMatch";
    _nMatchSpr->setTouchable(false);
    _nMatchBG = picture(*_nMatchSpr, "level/next_match", "nMatchBG");
    for (auto [slot, at] : {std::pair{1, kPanelLogo1}, std::pair{2, kPanelLogo2}}) {
        auto* img = picture(*_nMatchSpr, logoTexture(record_, look_.placeholderLogo), "nMatch" + std::to_string(slot));
        img->setScale(kPanelLogoScale);
        img->setPosition(at.x, at.y);
        (slot == 1 ? _nMatch1Img : _nMatch2Img) = img;
    }
    _nMatchSpr->setScale(kPanelScale);
    // Without a Play button a width of 132 stands in, so the panel keeps its place. At that width
    // its left edge is 8 + 132 + 6 + 240 = 386 from the right edge.
    const double playW = _playBtn ? _playBtn->skinWidth() : 132;
    const Vec2 br = MultiAlign::getMultiPos(MultiAlign::BOTTOM_RIGHT, 0, 0);
    _nMatchSpr->setPosition(br.x - 8 - playW - 6 - 320 * kPanelScale, br.y - 4 - 120 * kPanelScale);
}

// ---- showing ----

void BaseLevelScreen::onShow() {
    if (!built_) return;
    // One listener on the page serves all the buttons, whose events bubble up to it.
    listen(this, EventType::TRIGGERED, [this](Event& e) { onClickRes(e); });

    PoolRecord& r = record_;
    // All cards are redrawn on the first showing and for a run with no completed games, which
    // clears out what an earlier run left. Otherwise drawStage alone is enough.
    if (isFirstTime || r.completedPoolGameId.empty()) {
        // A new run (or the first showing): every card and the trophy of its overs.
        if (_finalCup && !r.mode().trophyPrefix.empty())
            setPicture(_finalCup->parent(), "finalCup",
                       std::string(r.mode().trophyPrefix) + "_" + std::to_string(r.selectedOver) + "over");
        isFirstTime = false;
        drawAll();
    }
    drawStage();
    // An interrupted match keeps its opponent. Otherwise one is chosen anew, and in the pool stage
    // that choice is random, so it can differ from one showing to the next.
    int opp = r.interruptOppId != 0 ? r.interruptOppId : stageOpponent();
    // An unknown team, or the player's own, becomes 0, which stands for no opponent and hides
    // Play.
    if (!r.mode().hasTeam(opp) || opp == r.currentTeamId) opp = 0;
    r.currentOppId = opp;

    // Opens on the page of the current stage, held within range: stage 0 opens page 1, and a stage
    // past the last page opens the last.
    pagePlace_ = std::clamp(r.currentState, 1, look_.lastPage);
    pageChange();
    drawNextMatch();
}

void BaseLevelScreen::drawNextMatch() {
    // A damaged record can leave no opponent: then there is nothing to play.
    const int opp = record_.currentOppId;
    auto show = [&](CustomImage* img, int id) {
        if (!img) return;
        setPicture(img->parent(), img->name,
                   logoOf(id) ? logoOf(id)->name() : logoTexture(record_, look_.placeholderLogo));
    };
    show(_nMatch1Img, record_.currentTeamId);
    show(_nMatch2Img, opp);
    if (_playBtn) _playBtn->setVisible(opp != 0);
}

std::optional<Texture> BaseLevelScreen::logoOf(int teamId) const {
    // Team ids count from 1, so team 3 reads index 2. An id the mode lacks, or one beyond the
    // list, has no logo, and callers fall back to the placeholder.
    if (!record_.mode().hasTeam(teamId) || size_t(teamId) > record_.teamFlagIds.size()) return std::nullopt;
    return artTexture(logoTexture(record_, record_.teamFlagIds[size_t(teamId) - 1]));
}

std::string BaseLevelScreen::nameOf(int teamId) const {
    if (!record_.mode().hasTeam(teamId) || size_t(teamId) > record_.teamNames.size()) return "TBD";
    return record_.teamNames[size_t(teamId) - 1];
}

// ---- the stage rules shared by every mode ----

std::vector<int> BaseLevelScreen::setRanTeam(const std::vector<int>& ids) const {
    // The caller's list is const and stays as it is; only the returned one is shuffled.
    return shuffleIds(ids, pitchRandom());
}

int BaseLevelScreen::stageOpponent() { return record_.currentState == 1 ? getNextGameId() : record_.playoffOpponent(); }

int BaseLevelScreen::getNextGameId() const {
    const int meetings = record_.mode().meetings;
    // Takes the first team in shuffled order that is not the player's and still has a meeting
    // left. The limit is the mode's meetings, whatever the helper's name says. If every team is
    // used up, the result is 0.
    for (int id : setRanTeam(record_.teamPoolA))
        if (id != record_.currentTeamId && !isPlayedTwoGames(id, record_.completedPoolGameId, meetings)) return id;
    return 0;
}

void BaseLevelScreen::state1() {
    const std::vector<TeamPoolRow> order = setSorting(record_.teamPoolA_data);
    for (size_t i = 0; i < rows_.size(); ++i) {
        CustomSprite* row = rows_[i];
        const int place = int(i) + 1;
        // With fewer teams than rows, the spare rows are reset to "TBD" and blank numbers, so
        // nothing from an earlier drawing remains.
        if (i >= order.size()) {
            setPicture(row, "bg", stripOf(place));
            setPicture(row, "img", logoTexture(record_, look_.placeholderLogo));
            setText(row, kName.part, "TBD");
            for (const Column& c : kColumns) setText(row, c.part, "");
            continue;
        }
        const TeamPoolRow& t = order[i];
        // The player's row is green whatever its place. Only the strip changes; the text colour
        // was fixed when the row was built.
        setPicture(row, "bg", t.id == record_.currentTeamId ? "level/bg_green" : stripOf(place));
        auto logo = logoOf(t.id);
        setPicture(row, "img", logo ? logo->name() : logoTexture(record_, look_.placeholderLogo));
        setText(row, kName.part, nameOf(t.id));
        setText(row, "match", std::to_string(t.played));
        setText(row, "won", std::to_string(t.win));
        setText(row, "loss", std::to_string(t.loss));
        setText(row, "runrate", runRateText(t.runrate, t.played));
        setText(row, "points", std::to_string(t.points));
    }
}

void BaseLevelScreen::setMatchData(Node* card, int teamA, int teamB) {
    setTeamData(card, 1, teamA);
    setTeamData(card, 2, teamB);
}

void BaseLevelScreen::setTeamData(Node* card, int slot, int teamId) {
    const std::string n = std::to_string(slot);
    // An unknown team is never marked as the player's, even if both ids happen to be equal.
    const bool known = record_.mode().hasTeam(teamId);
    setPicture(card, "bg" + n, known && teamId == record_.currentTeamId ? "level/bg_green" : "level/bg_blue");
    auto logo = known ? logoOf(teamId) : std::nullopt;
    setPicture(card, "img" + n, logo ? logo->name() : logoTexture(record_, look_.placeholderLogo));
    setText(card, "name" + n, known ? nameOf(teamId) : "TBD");
}

// ---- paging and buttons ----

void BaseLevelScreen::pageChange() {
    // Everything is hidden first because showPage only turns on what its page needs.
    for (Node* v : views_) v->setVisible(false);
    for (Node* b : boxes_) b->setVisible(false);
    showPage(pagePlace_);
    // Pages count from 1 and captions from 0, so page 2 reads captions[1]. A page without a
    // caption leaves the old text standing.
    if (_cLevelTxt && pagePlace_ >= 1 && size_t(pagePlace_) <= look_.captions.size())
        _cLevelTxt->setText(look_.captions[size_t(pagePlace_) - 1]);
    pageShiftUpdate();
}

void BaseLevelScreen::pageShiftUpdate() {
    // An arrow with nowhere to go is disabled and dimmed to half. With a single page both are.
    auto set = [](CustomButton* b, bool on) {
        if (!b) return;
        b->setEnabled(on);
        b->setAlpha(on ? 1 : 0.5);
    };
    set(_leftBtn, pagePlace_ != 1);
    set(_rightBtn, pagePlace_ != look_.lastPage);
}

void BaseLevelScreen::onClickRes(Event& e) {
    if (!e.target) return;
    const std::string btn = e.target->name;
    if (btn == "playBtn") {
        if (auto* host = hostOf(*this)) host->communicatorEvent(EventName::START_GAME);
    } else if (btn == "leftBtn") {
        // At the first page the click ends here, neither stopped nor tracked.
        if (pagePlace_ <= 1) return;
        --pagePlace_;
        pageChange();
    } else if (btn == "rightBtn") {
        if (pagePlace_ >= look_.lastPage) return;
        ++pagePlace_;
        pageChange();
    } else if (btn == "backBtn") {
        if (auto* host = hostOf(*this)) host->communicatorEvent(EventName::MENU_PAGE);
    } else {
        // Names not handled here are let through, so the event can travel on to other listeners.
        return;
    }
    e.stopPropagation();
    services::GAtrack::track.setEvent("LevelPage." + btn, "Button");
}

}  // namespace pv::game
