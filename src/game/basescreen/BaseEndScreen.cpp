/*
 * Shows the outcome of a match, flies the earned stars to the star counter and displays a held or
 * freshly requested top player. updateData keeps the figures in result_, and refresh writes them
 * to the nodes once build has made them, so data and page may arrive in either order. onShow
 * starts what then runs on its own: the pulse of the Next button, the cycle through the social
 * buttons, the fly-in and the top-player read. onHide ends these again. The last server reply and
 * its arrival time are static, so the instances share them.
 */
#include "game/basescreen/BaseEndScreen.hpp"

#include "game/EngineRoot.hpp"

#include <chrono>
#include <cmath>

#include "game/ScreenHost.hpp"
#include "game/basescreen/TopPlayer.hpp"
#include "game/custom/MaskedImageLoader.hpp"
#include "game/custom/Texts.hpp"
#include "game/data/GameEvents.hpp"
#include "game/data/StaticKeyEngine.hpp"
#include "game/remoting/RemoteConnectionService.hpp"
#include "game/remoting/RemoteMethods.hpp"
#include "game/services/GAtrack.hpp"
#include "game/services/ProfilePictures.hpp"
#include "game/util/CommonMethods.hpp"
#include "platform/display/AssetStore.hpp"
#include "platform/display/EventType.hpp"
#include "platform/display/Stage.hpp"
#include "platform/runtime/Application.hpp"

namespace pv::game {

double BaseEndScreen::_topperUpdatedTime = 0;
std::string BaseEndScreen::_topperData;

namespace {
// Gives nullopt while there is no asset manager, so callers must be ready for an absent picture;
// the button lambda in build turns that into a null button.
std::optional<Texture> texture(const std::string& name) {
    auto* assets = StaticKeyEngine::key.MAIN_ASSETMANAGER;
    return assets ? assets->getTexture(name) : std::nullopt;
}

// The card picture "endscreen/bg" is 450 x 320 with its star figure at (225, 160);
// its boxes for the texts, in its own units.
constexpr Vec2 kFigure{225, 160};
struct Slot {
    double x, y, w, h;
};
// The boxes mirror about the figure at x 225: the left column starts at 28, and the right one ends
// at 302 + 120 = 422, which is 28 short of the card's 450. The result, star and message boxes are
// centred on the figure, for instance 165 + 120 / 2 = 225.
constexpr Slot kResult{95, 12, 260, 48}, kRuns{28, 103, 120, 32}, kBalls{28, 175, 120, 32}, kSixes{302, 103, 120, 32},
    kFours{302, 175, 120, 32}, kStars{165, 216, 120, 32}, kMessage{28, 260, 394, 46};
constexpr Vec2 kMessageBox{18, 256};
// The column right of the card (title, panel, social buttons, Next) and the row
// under it (share and menu on their backdrop), from the card's top left.
constexpr double kColumnX = 455, kColumnWidth = 300;
// Vertical offsets from the card's top. The title, 26 high, ends at 30; the panel of 80 x 1.5 =
// 120 covers 34 to 154; the bottom row is centred on 366, so its backdrop of 60 starts at 336, 16
// below the card.
constexpr double kTitleY = 4, kPanelY = 34, kSocialY = 222, kBottomY = 366;
constexpr double kSocialGap = 16;

// The top-player panel: "menu/top_players_bg" (200 x 80) at 1.5.
constexpr double kPanelScale = 1.5;
// In the units of the panel sprite, where the enlarged background measures 300 x 120; the scale is
// set on the background alone, not on its siblings. The picture has 12.5 free above and below it
// (12.5 + 95 + 12.5 = 120).
constexpr Rect kUserImg{12.5, 12.5, 95, 95};
// "menu/yellow_box" stretched to 85 x 89 over the picture is its alpha mask,
// passing where its alpha is 0.3 or more; without its pixels, its outline
// (corners of radius 12, kept by its scale-9 grid) stands in.
constexpr Rect kMask{5, 3, 85, 89};
constexpr double kMaskRadius = 12;
constexpr double kMaskThreshold = 0.3;
constexpr const char* kMaskPicture = "menu/yellow_box";

// Looks up the stretch grid of a picture in the engine's table; a name that is not listed gives a
// default Rect.
Rect scale9GridOf(const std::string& texture) {
    for (const auto& g : EngineRoot::scale9Table())
        if (texture == g.texture) return {g.x, g.y, g.w, g.h};
    return {};
}

// Reads the mask picture from the assets folder itself, since its alpha values are needed here and
// not a texture to draw. The .svg is tried before the .png, and the first that can be read wins.
std::optional<AlphaPixels> maskPixels(const std::string& texture) {
    auto* app = CommonMethods::fun.app();
    if (!app) return std::nullopt;
    for (const char* ext : {".svg", ".png"})
        if (auto px = readAlphaPixels((app->options().assetsDir / (texture + ext)).string())) return px;
    return std::nullopt;
}
constexpr Slot kUserName{128, 18, 156, 39}, kUserScore{160, 66, 124, 39};

std::string pictureBase() {
    auto* app = CommonMethods::fun.app();
    return app ? app->options().setting("picture-base") : std::string{};
}
}  // namespace

BaseEndScreen::BaseEndScreen() { name = "BaseEndScreen"; }

BaseEndScreen::~BaseEndScreen() = default;

// runStart is set once, on the first call; later values differ only by what elapsed() has gained,
// in seconds and hence times 1000. Use the results for differences. Without an application the
// value stands still.
double BaseEndScreen::nowMs() {
    // The epoch time of the run's start, moved on by the runtime's clock (virtual
    // in headless runs), so the 30 s of the cache are the game's own seconds.
    static const double runStart = static_cast<double>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
    auto* app = CommonMethods::fun.app();
    return runStart + (app ? app->timers().elapsed() * 1000 : 0);
}

// With the time back at 0, any held reply would count as far too old, so the next getTopper
// outside multiplayer asks the server.
void BaseEndScreen::resetForTests() {
    _topperUpdatedTime = 0;
    _topperData.clear();
}

// Up to 50, one star flies for each star earned; beyond that, one is added per further 50, which
// keeps the number of nodes small. 50 gives 50, 51 gives 49 + 1 = 50, 100 gives 51 and 1000 gives
// 69; 0 gives none.
size_t BaseEndScreen::flyingStarCount(uint32_t totalStar) { return totalStar <= 50 ? totalStar : 49 + totalStar / 50; }

// Seconds between two starts. Four stars leave 0.5 s apart, the last at 1.5 s; fifty leave 0.1 s
// apart, the last at 4.9 s.
double BaseEndScreen::flyStagger(size_t count) { return count < 5 ? 0.5 : 0.1; }

// ---- building ----

Vec2 BaseEndScreen::flyStart() const {
    // A flying star at 0.6 with its pivot at its centre, placed at CENTER_MIDDLE (-100, 10).
    auto tex = texture("star");
    // The size must be that of the scaled star, 0.6 as in makeEarnedStars, because the alignment
    // is computed from it. build hangs the whole card on this point so that the waiting stars lie
    // on its figure; a new offset or scale in only one of the two places would part them.
    double w = tex ? tex->width() * 0.6 : 0, h = tex ? tex->height() * 0.6 : 0;
    Vec2 p = MultiAlign::getMultiPos(MultiAlign::CENTER_MIDDLE, w, h);
    return {p.x - 100, p.y + 10};
}

void BaseEndScreen::build() {
    auto& k = StaticKeyEngine::key;
    // Nodes are made from back to front: the dark layer lies under the card, and the card under
    // its texts.
    _bgDark = make<CustomQuad>(k.LUMO_WIDTH, k.LUMO_HEIGHT, 0x000000);
    _bgDark->name = "bgDark";
    _bgDark->setAlpha(0.7);
    _bgDark->position(MultiAlign::CENTER_MIDDLE);

    const Vec2 figure = flyStart();
    const Vec2 card{figure.x - kFigure.x, figure.y - kFigure.y};
    _bg = make<CustomImage>(texture("endscreen/bg"));
    _bg->name = "bg";
    _bg->setPosition(card.x, card.y);

    // Slots are relative to the card, but the texts are children of the screen, so the card's
    // corner is added. They start empty and are filled by the refresh at the end of build.
    auto text = [&](const Slot& s, const char* nodeName, const char* font, int size, uint32_t colour) {
        auto* t = make<CustomTextField>(s.w, s.h, "", font, size, colour, true);
        t->name = nodeName;
        t->setAutoScale(true);
        t->setPosition(card.x + s.x, card.y + s.y);
        return t;
    };
    _resultTxt = text(kResult, "resultTxt", StaticKeyEngine::Bluefish, 34, 0x0B1226);
    _scoreTxt = text(kRuns, "scoreTxt", StaticKeyEngine::Bluefish, 26, 0xFFFFFF);
    _ballsTxt = text(kBalls, "ballsTxt", StaticKeyEngine::Bluefish, 26, 0xFFFFFF);
    _sixTxt = text(kSixes, "sixTxt", StaticKeyEngine::Bluefish, 26, 0xFFFFFF);
    _fourTxt = text(kFours, "fourTxt", StaticKeyEngine::Bluefish, 26, 0xFFFFFF);
    _starTxt = text(kStars, "starTxt", StaticKeyEngine::Bluefish, 26, 0xFFE08A);
    _msgBox = make<CustomImage>(texture("endscreen/msg_box"));
    _msgBox->name = "msgBox";
    _msgBox->setTouchable(false);
    _msgBox->setPosition(card.x + kMessageBox.x, card.y + kMessageBox.y);
    _msgTxt = text(kMessage, "msgTxt", StaticKeyEngine::Bluefish, 18, 0xFFFFFF);
    _msgTxt->setVAlign(VAlign::Center);
    _msgTxt->setWordWrap(true);

    // With the pivot at the picture's centre, the position is the centre too, so both stars sit on
    // the same point whatever the size of their pictures.
    auto figureStar = [&](const char* tex, const char* nodeName) {
        auto* img = make<CustomImage>(texture(tex));
        img->name = nodeName;
        img->setPivot(img->texture().width() / 2, img->texture().height() / 2);
        img->setScale(0.8);
        img->setPosition(figure.x, figure.y);
        return img;
    };
    // Made first, so it lies beneath the bright star; when no star was earned, refresh hides the
    // bright one and this one remains.
    _starDark = figureStar("star_dark_big", "starDark");
    _star = figureStar("star", "star");

    const double columnX = card.x + kColumnX, columnMid = columnX + kColumnWidth / 2;
    const double bottomY = card.y + kBottomY;
    if (auto box = texture("level/curve_box")) {
        auto* backdrop = make<CustomImage>(*box);
        backdrop->name = "shareBox";
        backdrop->setWidth(210);
        backdrop->setHeight(60);
        // Placed by its corner, half of 210 and half of 60 back from the midpoint of the share and
        // menu buttons, which sit 50 to either side.
        backdrop->setPosition(figure.x - 105, bottomY - 30);
    }
    // Returns null when the picture is absent, which is why the button members are tested before
    // use. The node name is more than a label: onButton chooses the action by it, and button()
    // searches by it.
    auto button = [&](const char* tex, const char* nodeName, double cx, double cy) -> CustomButton* {
        auto up = texture(tex);
        if (!up) return nullptr;
        auto* b = make<CustomButton>(*up);
        b->name = nodeName;
        b->setPivot(b->skinWidth() / 2, b->skinHeight() / 2);
        b->setPosition(cx, cy);
        return b;
    };
    _shareBtn = button("share_btn", "shareBtn", figure.x - 50, bottomY);
    _menuBtn = button("menu_btn", "menuBtn", figure.x + 50, bottomY);
    _nextBtn = button("play_btn", "nextBtn", columnMid, bottomY);
    const double socialY = card.y + kSocialY;
    _fbLikeBtn = button("endscreen/fblike_btn", "fbLikeBtn", columnMid, socialY);
    _rateAppBtn = button("endscreen/playRate_btn", "rateAppBtn", columnMid, socialY);
    _twitterBtn = button("endscreen/twitter_btn", "twitterBtn", columnMid, socialY);
    _facebookBtn = button("endscreen/facebook_btn", "facebookBtn", columnMid, socialY);
    // Spreads the four social buttons, until now all at the column's middle. It reads that middle
    // from _nextBtn, which therefore has to be placed before this call.
    layoutSocialRow();

    _topperTitle = make<CustomTextField>(kColumnWidth, 26, "Most Runs", StaticKeyEngine::VeraBMF, 20, 0xFFE08A);
    _topperTitle->name = "topperTitle";
    _topperTitle->setAutoScale(true);
    _topperTitle->setPosition(columnX, card.y + kTitleY);
    _topperSpr = make<CustomSprite>();
    _topperSpr->name = "topperSpr";
    _topperSpr->setPosition(columnX, card.y + kPanelY);
    auto* panelBg = _topperSpr->make<CustomImage>(texture("menu/top_players_bg"));
    panelBg->name = "topperBg";
    panelBg->setScale(kPanelScale);
    userImg_ = _topperSpr->make<MaskedImageLoader>();
    userImg_->name = "userImg";
    userImg_->setSize(kUserImg.width, kUserImg.height);
    userImg_->setPosition(kUserImg.x, kUserImg.y);
    userImg_->setMask(kMask, kMaskRadius);
    if (auto px = maskPixels(kMaskPicture))
        userImg_->setAlphaMask(*px, scale9GridOf(kMaskPicture), kMask, kMaskThreshold);
    userImg_->setPlaceholder(texture("menu/avatar"));
    auto panelText = [&](const Slot& s, const char* nodeName, uint32_t colour) {
        auto* t = _topperSpr->make<CustomTextField>(s.w, s.h, "", StaticKeyEngine::Vera, 20, colour, true);
        t->name = nodeName;
        t->setAutoScale(true);
        t->setHAlign(HAlign::Left);
        t->setPosition(s.x, s.y);
        return t;
    };
    userName_ = panelText(kUserName, "userName", 0xFFFFFF);
    userScore_ = panelText(kUserScore, "userScore", 0x000000);
    // Title and panel stay hidden until fillTopper has a player to show.
    _topperTitle->setVisible(false);
    _topperSpr->setVisible(false);

    refresh();
    if (visible()) onShow();  // shown before it reached the stage
}

void BaseEndScreen::layoutSocialRow() {
    // Like, rate, twitter, facebook from the left, centred in the column; where
    // there is no rate button the other three close up.
    if (_rateAppBtn) _rateAppBtn->setVisible(StaticKeyEngine::key.DEVICE_OS == "android");
    // Only visible buttons take a place in the row, so the rate button's visibility has to be
    // settled before the row is gathered.
    std::vector<CustomButton*> row;
    for (CustomButton* b : {_fbLikeBtn, _rateAppBtn, _twitterBtn, _facebookBtn})
        if (b && b->visible()) row.push_back(b);
    if (row.empty()) return;
    const double width = row.front()->skinWidth();
    // Positions are centres, and the first button's width stands for all. With four buttons 60
    // wide, span is 4 * 60 + 3 * 16 = 288; the first centre lies 144 - 30 = 114 left of the
    // middle, and each next one 76 further right.
    const double span = row.size() * width + (row.size() - 1) * kSocialGap;
    const double mid = _nextBtn ? _nextBtn->x() : row.front()->x();
    double x = mid - span / 2 + width / 2;
    for (CustomButton* b : row) {
        b->setX(x);
        x += width + kSocialGap;
    }
}

// ---- filling ----

void BaseEndScreen::updateData(const std::string& resultStr, uint32_t score, uint32_t balls, uint32_t six,
                               uint32_t four, uint32_t totalStar, const std::string& /*tournamentState*/,
                               const std::string& tournamentMsg) {
    // Filled by position, in the order of Result's fields: both strings, then the numbers. The
    // five counts share one type, so swapping two of them would still compile.
    result_ = {resultStr, tournamentMsg, score, balls, six, four, totalStar};
    refresh();
}

void BaseEndScreen::refresh() {
    if (!_bg) return;  // built later, from the kept data
    _resultTxt->setText(result_.resultStr);
    _scoreTxt->setText(std::to_string(result_.score));
    _ballsTxt->setText(std::to_string(result_.balls));
    _sixTxt->setText(std::to_string(result_.six));
    _fourTxt->setText(std::to_string(result_.four));
    _starTxt->setText(std::to_string(result_.totalStar));
    _msgTxt->setText(result_.tournamentMsg);
    _msgBox->setVisible(!result_.tournamentMsg.empty());
    _star->setVisible(result_.totalStar > 0);
    // A refill while the stars of the last filling fly ends that fly-in, its
    // refresh broadcast included, before the new stars are made.
    stopFlyIn();
    // The new stars are hidden and wait; it is startFlyIn, called from onShow, that sends them
    // off.
    makeEarnedStars();
}

// A flyInEnd_ of 0 means that no end task is pending, so calling this with nothing in flight is
// harmless.
void BaseEndScreen::stopFlyIn() {
    if (flyInEnd_) {
        if (Clock* c = clock()) c->cancel(flyInEnd_);
        flyInEnd_ = 0;
    }
    clearEarnedStars();
}

// Tweens are cancelled before the nodes are given up for deletion, so none goes on moving a star
// that is on its way out. The vector holds plain pointers and is emptied in the same step, so no
// later code can reach a deleted star through it.
void BaseEndScreen::clearEarnedStars() {
    for (Image* img : _earnedStarVec) {
        img->cancelTweens();
        img->destroyLater();
    }
    _earnedStarVec.clear();
}

void BaseEndScreen::makeEarnedStars() {
    const size_t m = flyingStarCount(result_.totalStar);
    for (size_t i = 0; i < m; ++i) {
        auto* img = make<CustomImage>(texture("star"));
        img->name = "earnedStar";
        img->setPivot(img->texture().width() / 2, img->texture().height() / 2);
        img->setScale(0.6);
        img->setVisible(false);
        img->position(MultiAlign::CENTER_MIDDLE, -100, 10);
        _earnedStarVec.push_back(img);
    }
}

// ---- showing and hiding ----

void BaseEndScreen::onShow() {
    // Without a page there is nothing to start; build calls this again at its end if the screen is
    // visible by then.
    if (!_bg) return;
    StaticKeyEngine::key.isGameRunning = false;
    if (Stage* s = stage()) s->broadcast(GameEvent::UPDATE_STARS, {{"alignType", "left"}});
    // One listener on the screen serves all the buttons, whose events travel up to it.
    listen(this, EventType::TRIGGERED, [this](Event& e) { onButton(e); });

    const Token run = showing();
    if (_nextBtn) {
        _nextBtn->setScale(0.7);
        _nextBtn->tween(0.5, ease::linear, {run}).scaleTo(0.9).repeat(-1).reverse();
    }
    layoutSocialRow();
    for (CustomButton* b : {_fbLikeBtn, _facebookBtn, _twitterBtn, _rateAppBtn})
        if (b) b->setScale(0.9);
    // The cycle begins again at its first step. The buttons have just been set to 0.9, the size
    // from which nextEffect enlarges them.
    _effectCnt = 0;
    nextEffect();

    startFlyIn();
    getTopper();
}

void BaseEndScreen::startFlyIn() {
    // Stars of an earlier showing have flown and gone; a showing without a new filling has none.
    const size_t m = _earnedStarVec.size();
    if (m == 0) return;
    const double stagger = flyStagger(m);
    // The stars are children of this screen, so a target given on the logical canvas must be
    // turned into the screen's own coordinates before they are moved there.
    const Vec2 to = canvasPoint({kFlyToX, kFlyToY});
    Random* random = CommonMethods::fun.app() ? &CommonMethods::fun.app()->random() : nullptr;
    const Token run = showing();
    for (size_t i = 0; i < m; ++i) {
        Image* img = _earnedStarVec[i];
        img->raiseToTop();
        img->setVisible(true);
        // The end angle is 90 plus whole degrees from the draw: a draw of 0.5 gives 180. Without
        // an application the draw counts as 0 and the angle is 90.
        double degrees = 90 + std::floor((random ? random->next() : 0) * 180);
        img->tween(1.0, ease::inCubic, {run})
            .delay(static_cast<double>(i) * stagger)
            .moveTo(to.x, to.y)
            .scaleTo(0.2)
            .to(TweenProp::Rotation, degrees);
    }
    // The last star sets off at (m - 1) * stagger and flies for 1 s, so this runs one stagger
    // after it lands: with 4 stars at 3 s, the last having landed at 2.5 s. The handle is zeroed
    // first, as a task already running needs no cancelling.
    flyInEnd_ = later(1 + static_cast<double>(m) * stagger, [this] {
        flyInEnd_ = 0;
        if (Stage* s = stage()) s->broadcast(GameEvent::UPDATE_STARS);
        clearEarnedStars();
    });
}

Vec2 BaseEndScreen::canvasPoint(Vec2 p) const {
    // The logical canvas is the space of the topmost screen under the stage.
    const Node* top = this;
    while (top->parent() && top->parent() != stage()) top = top->parent();
    return globalToLocal(top->localToGlobal(p));
}

void BaseEndScreen::onHide() {
    if (!_bg) return;
    if (Stage* s = stage()) s->broadcast(GameEvent::UPDATE_STARS, {{"alignType", "right"}});
    // Nothing of this showing may run later: the stars, the end of the fly-in
    // with its broadcast, the pulse and the cycle.
    stopFlyIn();
    for (CustomButton* b : {_nextBtn, _fbLikeBtn, _facebookBtn, _twitterBtn, _rateAppBtn})
        if (b) b->cancelTweens();
    // A request still open is given up without touching the held reply or its time, so the next
    // showing decides afresh whether to ask.
    dropTopperRequest();
}

// ---- the social-button cycle ----

void BaseEndScreen::nextEffect() {
    CustomButton* const steps[4] = {_fbLikeBtn, _rateAppBtn, _twitterBtn, _facebookBtn};
    for (int tries = 0; tries < 4; ++tries) {
        // _effectCnt is the step last shown, counted from 1, with 0 for none yet. Without a
        // visible rate button step 2 is passed over, and the steps run 1, 3, 4, 1. A null button
        // uses up one of the four tries, so the loop ends even when no button exists.
        _effectCnt = _effectCnt >= 4 ? 1 : _effectCnt + 1;
        if (_effectCnt == 2 && !(_rateAppBtn && _rateAppBtn->visible())) _effectCnt = 3;
        CustomButton* b = steps[_effectCnt - 1];
        if (!b) continue;
        // Grows to 1 and returns, half a second each way; the completion then calls the next step,
        // which is how the cycle keeps itself going.
        b->tween(0.5, ease::linear, {showing()}).scaleTo(1).repeat(1).reverse().onComplete([this] { nextEffect(); });
        return;
    }
}

// ---- buttons ----

void BaseEndScreen::onButton(Event& e) {
    if (!e.target) return;
    // Held as a copy, because the name is needed again for tracking after an action that may have
    // changed the page.
    const std::string btn = e.target->name;
    auto& fun = CommonMethods::fun;
    if (btn == "shareBtn") {
        fun.onShareIt();
    } else if (btn == "menuBtn") {
        if (auto* host = hostOf(*this)) host->communicatorEvent("menu_page");
    } else if (btn == "nextBtn") {
        setVisible(false);
        if (auto* host = hostOf(*this)) host->communicatorEvent("level_page");
    } else if (btn == "facebookBtn") {
        fun.onShareIt("fb");
    } else if (btn == "twitterBtn") {
        fun.onShareIt("twitter");
    } else if (btn == "rateAppBtn") {
        fun.onRateUs();
    } else if (btn == "fbLikeBtn") {
        fun.showFBPage();
    } else {
        // An event from a node not named above travels on and is not tracked.
        return;
    }
    e.stopPropagation();  // the match screen has buttons of its own
    services::GAtrack::track.setEvent("EndPage." + btn, "Button");
}

// ---- the top-player panel ----

void BaseEndScreen::getTopper() {
    if (!_topperSpr) return;
    // Hidden first, so that each way out below that does not fill the panel leaves it hidden.
    _topperSpr->setVisible(false);
    _topperTitle->setVisible(false);
    if (StaticKeyEngine::key.isMultiPlayerRunning) return;
    // A reply 29,999 ms old is used again; at 30,000 ms a new one is requested. As the time starts
    // at 0, the first call finds an enormous age and asks the server.
    if (nowMs() - _topperUpdatedTime < kTopperMaxAgeMs) {
        if (!_topperData.empty()) fillTopper(_topperData);
        return;
    }
    dropTopperRequest();
    amfphp = remoting::openConnection(remoting::method::getTopper);
    amfphp->disableWarning = true;
    amfphp->addEventListener(
        remoting::RemoteConnectionServiceEvent::READY, [this](Event& e) { onTopperReply(e.data); }, showing());
    // Sent last, once the listener is in place to take the reply.
    amfphp->send(remoting::method::getTopper);
}

void BaseEndScreen::onTopperReply(const nlohmann::json& data) {
    dropTopperRequest();
    // Time and text are kept before the reply is interpreted, so one that readTopPlayer turns down
    // also holds off the next request for the 30 s.
    _topperUpdatedTime = nowMs();
    _topperData = data.dump();
    fillTopper(_topperData);
}

void BaseEndScreen::dropTopperRequest() {
    if (!amfphp) return;
    // Closed and dropped, the connection takes its listener with it.
    amfphp->connectionClose();
    amfphp.reset();
}

// Text that yields no player changes nothing, and the panel stays hidden as getTopper left it. A
// player without a title keeps the title already there, at first "Most Runs". Everything is filled
// in before the panel becomes visible.
void BaseEndScreen::fillTopper(const std::string& jsonText) {
    auto top = readTopPlayer(jsonText);
    if (!top || !_topperSpr) return;
    if (top->title) _topperTitle->setText(*top->title);
    userImg_->setSource(profilePictureUrl(pictureBase(), top->fbId, "square", 100, 100));
    userName_->setText(top->userName);
    userScore_->setText(top->score);
    _topperSpr->setVisible(true);
    _topperTitle->setVisible(true);
}

// ---- reads ----

std::string BaseEndScreen::resultText() const { return textOf(_resultTxt); }
// These reads take the text from the nodes and not from result_, so they tell what is on display.
std::string BaseEndScreen::scoreText() const { return textOf(_scoreTxt); }
std::string BaseEndScreen::ballsText() const { return textOf(_ballsTxt); }
std::string BaseEndScreen::sixText() const { return textOf(_sixTxt); }
std::string BaseEndScreen::fourText() const { return textOf(_fourTxt); }
std::string BaseEndScreen::starText() const { return textOf(_starTxt); }
std::string BaseEndScreen::msgText() const { return textOf(_msgTxt); }
Node* BaseEndScreen::starPicture() const { return _star; }
Node* BaseEndScreen::topperPanel() const { return _topperSpr; }
Node* BaseEndScreen::topperTitle() const { return _topperTitle; }

// Null for an unknown name, and also for a button that build has not made.
CustomButton* BaseEndScreen::button(const std::string& n) const {
    for (CustomButton* b : {_shareBtn, _menuBtn, _nextBtn, _facebookBtn, _twitterBtn, _rateAppBtn, _fbLikeBtn})
        if (b && b->name == n) return b;
    return nullptr;
}

}  // namespace pv::game
