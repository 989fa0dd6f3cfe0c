/*
 * Draws the menu's live match page and turns a tap on a side into a match. A list reply is kept as
 * JSON text in held_, and each drawing parses that text afresh, keeps the records of the current
 * tab's state and fills reusable cards from them. A second, polled request brings commentary,
 * which is merged into the same text before a redraw. Filling a "today" card also records what its
 * two play buttons stand for, and onPlay copies that into LiveMatchData::key before asking the
 * host for the live screen. Nothing is drawn until the page has been added to a stage and built.
 */
#include "game/livematch/LiveMatches.hpp"

#include <algorithm>

#include "game/ScreenHost.hpp"
#include "game/custom/Art.hpp"
#include "game/custom/MaskedImageLoader.hpp"
#include "game/custom/ProfilePicture.hpp"
#include "game/custom/MultiAlign.hpp"
#include "game/custom/Texts.hpp"
#include "game/data/EventName.hpp"
#include "game/data/StaticKeyEngine.hpp"
#include "game/livematch/data/LiveMatchData.hpp"
#include "game/menu/MenuLayout.hpp"
#include "game/remoting/RemoteConnectionService.hpp"
#include "game/remoting/RemoteMethods.hpp"
#include "game/services/GAtrack.hpp"
#include "game/util/CommonMethods.hpp"
#include "platform/display/EventType.hpp"
#include "platform/runtime/Application.hpp"

namespace pv::game::livematch {

namespace {
using menu::MenuLayout;

constexpr double kCardWidth = 420;
constexpr double kBarHeight = 14;
constexpr double kFlagSize = 72;
constexpr double kBottomHeight = 44;
// The like button's scale and the gap left under it. Art 100 high gives a top at 44 - 60 - 2 =
// -18, so the button rises 18 above the bar.
constexpr double kLikeScale = 0.6, kLikeFloor = 2;
constexpr uint32_t kGold = 0xFFCC00;
// The first frame is for a leading half, the second for a trailing one; fillBar chooses.
constexpr const char* kBarFrames[] = {"live/live_predictor_bar_0000", "live/live_predictor_bar_0001"};

// Ties together the three spellings of a tab. They differ for the middle one: records carry the
// state "active", the button reads "Upcoming" and a redirect says "upcoming".
struct ChildTab {
    const char* name;  // the list's state, and its button's name
    const char* label;
    const char* redirect;  // as a push notification names it
};
constexpr ChildTab kTabs[] = {
    {"today", "Today", "today"}, {"active", "Upcoming", "upcoming"}, {"result", "Result", "result"}};

// Can still come back empty when the placeholder art is missing too, so fillCard tests the result
// before setting it.
std::optional<Texture> flagTexture(const std::string& name) {
    if (auto t = artTexture(name)) return t;
    return artTexture(LiveMatches::kPlaceholderFlag);
}

// Makes a label that ignores touches, so that it doesn't take taps meant for what lies beneath it.
CustomTextField* text(Node& parent, double x, double y, double w, double h, const std::string& s, int size,
                      uint32_t colour) {
    auto* t = parent.make<CustomTextField>(w, h, s, StaticKeyEngine::Vera, size, colour);
    t->setTouchable(false);
    t->setAutoScale(true);
    t->setPosition(x, y);
    return t;
}
}  // namespace

LiveMatches::LiveMatches() { name = "LiveMatches"; }

// The poll is cancelled before the connections of both maps are closed, so that no further request
// starts while the page goes away.
LiveMatches::~LiveMatches() {
    poll_.cancelAll();
    for (auto* calls : {&listCalls_, &streamCalls_})
        for (auto& [id, p] : *calls)
            if (p.connection) p.connection->connectionClose();
}

// Converts the timers' elapsed seconds to milliseconds. Reply ages are differences between two of
// these readings; without an application the time stands at 0.
double LiveMatches::nowMs() const {
    Application* app = CommonMethods::fun.app();
    return app ? app->timers().elapsed() * 1000 : 0;
}

// Being added to a stage again must not build a second set of nodes, hence the flag.
void LiveMatches::onAddedToStage() {
    if (built_) return;
    built_ = true;
    build();
}

// ---- the page ----

void LiveMatches::build() {
    auto* column = make<CustomImage>(artTexture("menu/glass_squre"));
    column->name = "liveTabBack";
    column->setWidth(MenuLayout::subTabBackWidth);
    column->setHeight(MenuLayout::panelHeight);
    column->position(MultiAlign::CENTER_LEFT, 0, MenuLayout::panelDy);

    auto* board = make<CustomImage>(artTexture("menu/strip_01"));
    board->name = "liveBoard";
    board->setWidth(MenuLayout::boardWidth);
    board->setHeight(MenuLayout::panelHeight);
    board->position(MultiAlign::CENTER_RIGHT, 0, MenuLayout::panelDy);

    // Without this art no tabs exist and childTab returns null, which is why its callers test the
    // result.
    if (auto normal = artTexture("menu/btn2_normal")) {
        auto selected = artTexture("menu/btn2_select");
        // Centres the stack of three buttons in the panel: with a panel 300 high and buttons 60
        // high, the first starts (300 - 180) / 2 = 60 below the panel's top.
        double y = column->y() + (MenuLayout::panelHeight - 3 * normal->height()) / 2;
        const double x = column->x() + (MenuLayout::subTabBackWidth - normal->width()) / 2;
        for (const ChildTab& t : kTabs) {
            auto* b = make<CustomButton>(*normal);
            b->name = t.name;
            // The current tab is shown by disabling its button, so the disabled look is the
            // selected art at full opacity.
            if (selected) b->setDisabledSkin(std::make_unique<Image>(*selected));
            b->setDisabledAlpha(1);
            b->setLabel(raisedLabel(t.label, StaticKeyEngine::BluefishBMF, 30, normal->width(), normal->height(), 5));
            b->setPosition(x, y);
            y += normal->height();
            tabs_.push_back(b);
        }
    }
    if (CustomButton* today = childTab("today")) today->setEnabled(false);

    const double inset = 10;
    strip_ = make<CustomScrollContainer>(MenuLayout::boardWidth - 2 * inset, MenuLayout::panelHeight - 2 * inset);
    strip_->name = "liveStrip";
    strip_->setVerticalScrollPolicy(ScrollPolicy::Off);
    strip_->setPosition(board->x() + inset, board->y() + inset);

    noMatch_ =
        text(*this, board->x() + 20, board->y() + 60, MenuLayout::boardWidth - 40, 120, kNoMatches, 18, 0xFFFFFF);
    noMatch_->name = "noMatchTxt";
    noMatch_->setWordWrap(true);
    noMatch_->setVisible(false);

    // Made after the strip and the empty-list text so that it lies over them. It and the warning
    // start out visible; cover switches the two together.
    dim_ = make<CustomImage>(artTexture("menu/strip_01"));
    dim_->name = "liveDim";
    dim_->setWidth(MenuLayout::boardWidth);
    dim_->setHeight(MenuLayout::panelHeight);
    dim_->setAlpha(0.7);
    dim_->setPosition(board->x(), board->y());
    // While it covers the board, nothing under it takes a touch.
    dim_->addEventListener(EventType::TOUCH, [](Event& e) { e.stopPropagation(); });
    warning_ = text(*this, board->x() + 30, board->y() + 70, MenuLayout::boardWidth - 60, 110, kWarning, 22, 0xFFFFFF);
    warning_->name = "liveWarning";
    warning_->setWordWrap(true);

    auto* bottom = make<CustomImage>(artTexture("live/buttom_hud"));
    bottom->name = "liveBottom";
    bottom->setWidth(800);
    bottom->setHeight(kBottomHeight);
    bottom->position(MultiAlign::BOTTOM_LEFT);
    hint_ = text(*this, bottom->x() + 20, bottom->y() + 4, 760, kBottomHeight - 6, kHint, 14, 0xFFFFFF);
    hint_->name = "liveHint";
    // Shares the bar with the hint. showMatches shows one or the other, so both may occupy the
    // same space.
    likeTxt_ = text(*this, bottom->x() + 150, bottom->y() + 4, 440, kBottomHeight - 6, kLikeText, 16, 0xFFFFFF);
    likeTxt_->name = "likeTxt";
    likeTxt_->setVisible(false);
    if (auto like = artTexture("endscreen/fblike_btn")) {
        likeBtn_ = make<CustomButton>(*like);
        likeBtn_->name = "fbLikeBtn";
        likeBtn_->setScale(kLikeScale);
        // Taller than the bar: it stands on the bar's floor, clear of the
        // screen's edge, and rises over the bar's top.
        likeBtn_->setPosition(bottom->x() + 600,
                              bottom->y() + kBottomHeight - like->height() * kLikeScale - kLikeFloor);
        likeBtn_->setVisible(false);
    }
    // The bar runs on under the screen's side margins; what stands on it keeps to the canvas.
    const Rect screen = screenArea();
    // Done last: the hint, like text and like button are siblings placed from the bar's earlier x,
    // so stretching the bar leaves them where they are.
    bottom->setX(screen.x);
    bottom->setWidth(screen.width);
}

// Returns card i, first making whatever cards are missing up to it. Cards are never removed, only
// hidden. The reference lasts until the next card is added, since push_back may move the elements;
// the nodes it points to stay put.
LiveMatches::Card& LiveMatches::cardAt(size_t i) {
    while (cards_.size() <= i) {
        const size_t index = cards_.size();
        Card c;
        const double h = strip_->viewportHeight();
        c.root = strip_->make<CustomSprite>();
        c.root->name = "card" + std::to_string(index);
        c.root->setPosition(kCardStep * static_cast<double>(index), 0);
        auto* bg = c.root->make<CustomImage>(artTexture("live/content_bg"));
        bg->setWidth(kCardWidth);
        bg->setHeight(h);
        c.flagA = c.root->make<CustomImage>(flagTexture(kPlaceholderFlag));
        c.flagA->name = "flagA";
        c.flagA->setPosition(14, 12);
        c.flagB = c.root->make<CustomImage>(flagTexture(kPlaceholderFlag));
        c.flagB->name = "flagB";
        c.flagB->setPosition(kCardWidth - 14 - kFlagSize, 12);
        for (CustomImage* f : {c.flagA, c.flagB}) {
            f->setWidth(kFlagSize);
            f->setHeight(kFlagSize);
        }

        // The predictor bar between the flags, the totals under it.
        const double barX = (kCardWidth - kBarWidth) / 2;
        c.bar = c.root->make<CustomSprite>();
        c.bar->name = "predictor";
        c.bar->setPosition(barX, 22);
        // Both halves hold a full-width bar image inside their own clip node. fillBar then only
        // changes the clip rectangles, so the art is never squeezed to a side's share.
        auto half = [&](Node*& clip, CustomImage*& img) {
            clip = c.bar->make<Node>();
            img = clip->make<CustomImage>(artTexture(kBarFrames[0]));
            img->setWidth(kBarWidth);
            img->setHeight(kBarHeight);
        };
        half(c.barA, c.barImgA);
        half(c.barB, c.barImgB);
        c.scoreA = text(*c.root, barX, 40, kBarWidth / 2 - 4, 24, "", 18, kLeading);
        c.scoreA->setHAlign(HAlign::Left);
        c.scoreB = text(*c.root, barX + kBarWidth / 2 + 4, 40, kBarWidth / 2 - 4, 24, "", 18, kLeading);
        c.scoreB->setHAlign(HAlign::Right);

        // Each side's best innings beside the picture of the supporter who played it.
        c.pictures = c.root->make<Node>();
        auto picture = [&](double x) {
            auto* p = c.pictures->make<MaskedImageLoader>();
            p->setSize(30, 30);
            p->setPosition(x, 72);
            p->setMask({0, 0, 30, 30}, 6);
            useDefaultAvatar(*p);
            return p;
        };
        c.pictureA = picture(barX);
        c.pictureB = picture(barX + kBarWidth - 30);
        // The best scores stand 4 clear of the 30-wide pictures: 30 + 4 = 34 from the left end,
        // and 64 + 4 + 30 = 98 back from the right end.
        c.bestA = text(*c.root, barX + 34, 72, 64, 30, "", 16, kGold);
        c.bestA->setHAlign(HAlign::Left);
        c.bestB = text(*c.root, barX + kBarWidth - 98, 72, 64, 30, "", 16, kGold);
        c.bestB->setHAlign(HAlign::Right);

        // The message (or commentary) from the top of the lower half.
        const double msgX = 14 + kFlagSize + 18;
        c.message =
            c.root->make<CustomTextField>(kCardWidth - 2 * msgX, h / 2 - 8, "", StaticKeyEngine::Vera, 16, 0xFFFFFF);
        c.message->name = "message";
        c.message->setTouchable(false);
        c.message->setWordWrap(true);
        c.message->setAutoScale(true);
        c.message->setVAlign(VAlign::Top);
        c.message->setPosition(msgX, h / 2);

        if (auto play = artTexture("play_btn")) {
            auto button = [&](const char* side, double flagX) {
                auto* b = c.root->make<CustomButton>(*play);
                // The name, such as "0playA", is also the key under which fillCard stores this
                // button's entry, so the two must be spelled alike.
                b->name = std::to_string(index) + side;
                b->setScale(0.66);
                b->setPosition(flagX + (kFlagSize - play->width() * 0.66) / 2, h - play->height() * 0.66 - 14);
                const bool a = std::string(side) == "playA";
                // Captures the index and side instead of the card, because cards_ may move its
                // elements as it grows. What the button stands for is looked up at the tap, so a
                // refilled card needs no new listener.
                b->addEventListener(EventType::TRIGGERED, [this, index, a](Event& e) {
                    e.stopPropagation();
                    onPlay(index, a);
                });
                return b;
            };
            c.playA = button("playA", 14);
            c.playB = button("playB", kCardWidth - 14 - kFlagSize);
        }
        cards_.push_back(c);
    }
    return cards_[i];
}

void LiveMatches::cover(bool on) {
    if (dim_) dim_->setVisible(on);
    if (warning_) warning_->setVisible(on);
}

// ---- showing ----

void LiveMatches::setVisible(bool v) {
    if (v == visible()) return;
    MenuPanel::setVisible(v);
    if (v) {
        if (likeTxt_) likeTxt_->setVisible(false);
        if (likeBtn_) likeBtn_->setVisible(false);
        for (CustomButton* b : tabs_) {
            // Copied into the listener by value, so the handler doesn't depend on the loop's
            // variables.
            const std::string tabName = b->name;
            b->addEventListener(
                EventType::TRIGGERED,
                [this, tabName](Event& e) {
                    e.stopPropagation();
                    onTabTap(tabName);
                },
                shown_.token());
        }
        if (likeBtn_)
            likeBtn_->addEventListener(
                EventType::TRIGGERED,
                [](Event& e) {
                    e.stopPropagation();
                    services::GAtrack::track.setEvent("LiveMatch.fbLikeBtn", "Button");
                    CommonMethods::fun.showFBPage();
                },
                shown_.token());
        // Starts the poll chain for this showing; the list itself is requested through
        // updateLeader and getLeaders.
        getLiveStream(false);
    } else {
        // Cancelling poll_ breaks the chain, as the next tick is scheduled with its token;
        // cancelling shown_ drops the listeners added above.
        poll_.cancelAll();
        shown_.cancelAll();
    }
}

// ---- asking ----

uint64_t LiveMatches::call(const char* method, std::map<uint64_t, Pending>& into, bool list) {
    // Connections whose call failed (no reply will come) are done with.
    for (auto it = into.begin(); it != into.end();)
        it = it->second.connection->pendingCalls() == 0 ? into.erase(it) : std::next(it);
    const uint64_t id = nextCall_++;
    Pending p;
    p.connection = remoting::openConnection(method);
    p.connection->addEventListener(
        remoting::RemoteConnectionService::READY,
        [this, id, list](Event& e) {
            if (list) onListReply(id, e.data);
            else onStreamReply(id, e.data);
        },
        lifeToken());
    p.connection->send(method);
    into[id] = std::move(p);
    return id;
}

// Closes and unfiles an answered request. It runs inside the connection's own READY event, so the
// object must outlive this call.
void LiveMatches::finish(std::map<uint64_t, Pending>& from, uint64_t id) {
    auto it = from.find(id);
    if (it == from.end()) return;
    it->second.connection->connectionClose();
    // Destroyed after the dispatch that is running now.
    std::shared_ptr<remoting::RemoteConnectionService> done(std::move(it->second.connection));
    from.erase(it);
    // The closure does nothing but hold the last reference until the clock runs it.
    if (Clock* c = clock()) c->delayedCall(0, [done] {});
}

// Asks for the list unless the held one is younger than kMaxAgeMs. The cover goes up before the
// request and comes down only when a usable list arrives.
void LiveMatches::getLeaders() {
    if (!held_.empty() && nowMs() - listRepliedAtMs_ < kMaxAgeMs) return;
    cover(true);
    call(remoting::method::getLive, listCalls_, true);
    ++listRequests_;
}

void LiveMatches::onListReply(uint64_t id, const nlohmann::json& data) {
    if (!listCalls_.count(id)) return;
    finish(listCalls_, id);
    // A reply without its list is no reply: the warning stays and the next showing asks again.
    auto matches = liveMatchesOf(data);
    if (!matches) return;
    // The new list brings its own messages, so the ids marked as commentary for the old one are
    // cleared; otherwise fillCard would treat those messages as plain text.
    held_ = matches->dump();
    commentaryIds_.clear();
    listRepliedAtMs_ = nowMs();
    // Redraws only if the "today" tab is current. The other tabs pick up the new list the next
    // time they are drawn.
    updateLeader(false);
    cover(false);
}

// One tick of the commentary poll. False marks the first call of a showing, true a scheduled one.
void LiveMatches::getLiveStream(bool repeat) {
    // Returning before the next tick is scheduled ends the chain; an empty list drawn by
    // showMatches has this effect.
    if (!isLiveMatchAvailable) return;
    // The next tick is scheduled before the age checks, so a tick that sends nothing still keeps
    // the poll going.
    if (Clock* c = clock()) c->delayedCall(kPollSeconds, [this] { getLiveStream(true); }, {poll_.token(), lifeToken()});
    const double now = nowMs();
    // On opening, commentary is asked for only when a recent list is held; with none, or an old
    // one, the request is left to later ticks.
    if (!repeat && (held_.empty() || now - listRepliedAtMs_ > kMaxAgeMs)) return;
    if (!held_.empty() && streamReplied_ && now - streamRepliedAtMs_ < kMaxAgeMs) return;
    call(remoting::method::getLiveStream, streamCalls_, false);
    ++streamRequests_;
}

void LiveMatches::onStreamReply(uint64_t id, const nlohmann::json& data) {
    if (!streamCalls_.count(id)) return;
    finish(streamCalls_, id);
    // The time is noted before the content is looked at, so an empty answer also counts as a reply
    // and holds back the next request.
    streamRepliedAtMs_ = nowMs();
    streamReplied_ = true;
    if (!data.is_array() || data.empty() || held_.empty()) return;
    auto matches = nlohmann::json::parse(held_, nullptr, false);
    // Changes matches in place and returns the ids of the fixtures it touched. With none touched,
    // held_ and the screen are left alone.
    const auto changed = mergeCommentary(matches, data);
    if (changed.empty()) return;
    // An id is kept once however many updates its fixture gets.
    for (int64_t c : changed)
        if (std::find(commentaryIds_.begin(), commentaryIds_.end(), c) == commentaryIds_.end())
            commentaryIds_.push_back(c);
    held_ = matches.dump();
    updateLeader(false);
}

// ---- drawing ----

void LiveMatches::updateLeader(bool getData) {
    if (!built_) return;
    if (getData && held_.empty()) {
        getLeaders();
        return;
    }
    if (getData) getLeaders();
    else if (_currentState != "today") return;
    showMatches();
    for (const ChildTab& t : kTabs) {
        if (_redirectChildTab != t.redirect) continue;
        CustomButton* b = childTab(t.name);
        // The current tab's button is disabled, so a redirect to the tab already shown does
        // nothing.
        if (b && b->enabled()) onTabTap(t.name);
    }
    // Reached only after a drawing, so a redirect that comes before the first list is kept until
    // that list arrives.
    _redirectChildTab.clear();
}

// The old tab's button is enabled before updateTab overwrites _currentState, the only record of
// which one it was.
void LiveMatches::onTabTap(const std::string& tabName) {
    if (CustomButton* previous = childTab(_currentState)) previous->setEnabled(true);
    updateTab(tabName);
}

void LiveMatches::updateTab(const std::string& tabName) {
    _currentState = tabName;
    if (CustomButton* b = childTab(tabName)) b->setEnabled(false);
    showMatches();
}

// Draws the current tab from held_. Before the first list it returns without touching anything.
void LiveMatches::showMatches() {
    if (held_.empty()) return;
    const auto all = nlohmann::json::parse(held_, nullptr, false);
    // These point into all, so they are valid only as long as it lives, which is to the end of
    // this call. A text that fails to parse is no array and gives no records.
    std::vector<const nlohmann::json*> records;
    if (all.is_array())
        for (const auto& r : all)
            if (r.is_object() && shownText(r, "state") == _currentState) records.push_back(&r);
    // Reversed before the cut, so the results kept are those at the end of the list: with five
    // records and a cap of three, the fifth, fourth and third are shown.
    if (_currentState == "result") std::reverse(records.begin(), records.end());
    if (records.size() > kMaxCards) records.resize(kMaxCards);

    const bool today = _currentState == "today";
    const bool hint = today && !records.empty();
    hint_->setVisible(hint);
    likeTxt_->setVisible(!hint);
    if (likeBtn_) likeBtn_->setVisible(!hint);

    // Cards past the list hide; the others are filled in place, so a refresh
    // that brings the same list changes nothing on screen.
    for (size_t i = records.size(); i < cards_.size(); ++i) cards_[i].root->setVisible(false);
    if (records.empty()) {
        isLiveMatchAvailable = false;
        noMatch_->setVisible(true);
        // The first empty tab moves the page on to the upcoming fixtures, once. The flag is
        // cleared before updateTab, which calls back into this method, so the recursion goes one
        // level deep at most.
        if (_firstTime) {
            _firstTime = false;
            if (_currentState != "active") {
                if (CustomButton* previous = childTab(_currentState)) previous->setEnabled(true);
                updateTab("active");
            }
        }
        return;
    }
    // A list with fixtures lets the commentary poll go on from the next showing.
    isLiveMatchAvailable = true;
    noMatch_->setVisible(false);
    for (size_t i = 0; i < records.size(); ++i) fillCard(cardAt(i), i, *records[i]);
    // Stops any scrolling; a shorter list keeps the strip within its cards.
    strip_->setHorizontalScrollPosition(
        std::min(strip_->horizontalScrollPosition(), strip_->maxHorizontalScrollPosition()));
}

// Refills a card for the record now at this index. Since cards are reused across tabs, everything
// one state shows must be set or hidden for the others too.
void LiveMatches::fillCard(Card& c, size_t index, const nlohmann::json& r) {
    c.root->setVisible(true);
    const std::string flagA = shownText(r, "teamA_flag"), flagB = shownText(r, "teamB_flag");
    if (auto t = flagTexture(flagA)) c.flagA->setTexture(*t);
    if (auto t = flagTexture(flagB)) c.flagB->setTexture(*t);
    for (CustomImage* f : {c.flagA, c.flagB}) {
        // The size is set again after each texture change, so flags of any art size fill the same
        // square.
        f->setWidth(kFlagSize);
        f->setHeight(kFlagSize);
    }
    // The fixture's own message may colour words; commentary is plain text.
    const int64_t id = r.contains("id") ? signedNumber(r["id"]) : 0;
    const bool commentary = std::find(commentaryIds_.begin(), commentaryIds_.end(), id) != commentaryIds_.end();
    c.message->setIsHtml(!commentary);
    c.message->setText(shownText(r, "content"));
    c.scoreA->setText(shownText(r, "teamA_score"));
    c.scoreB->setText(shownText(r, "teamB_score"));

    const std::string& state = _currentState;
    const bool withBar = state == "today" || state == "result";
    c.bar->setVisible(withBar);
    c.scoreA->setVisible(withBar);
    c.scoreB->setVisible(withBar);
    c.pictures->setVisible(withBar);
    if (withBar) {
        // A missing score is passed on as a JSON null instead of raising an error.
        fillBar(c, signedNumber(r.value("teamA_score", nlohmann::json())),
                signedNumber(r.value("teamB_score", nlohmann::json())));
        c.bestA->setText(shownText(r, "teamA_hs"));
        c.bestB->setText(shownText(r, "teamB_hs"));
        auto picture = [](MaskedImageLoader* p, const std::string& fbId) {
            p->setSource(profileOrDefaultPicture(fbId, "square", 30, 30));
        };
        picture(c.pictureA, shownText(r, "teamA_fb_id"));
        picture(c.pictureB, shownText(r, "teamB_fb_id"));
    } else {
        c.bestA->setText("");
        c.bestB->setText("");
    }

    const bool playable = state == "today";
    for (CustomButton* b : {c.playA, c.playB}) {
        if (!b) continue;
        b->setVisible(playable);
        b->setEnabled(playable);
    }
    if (playable) {
        // The id arrives as 64 bits and is limited to the int32 range before the cast, so an
        // oversized one ends at the limit instead of wrapping.
        const int matchId = static_cast<int>(std::clamp<int64_t>(id, INT32_MIN, INT32_MAX));
        const std::string prefix = std::to_string(index);
        // Overwritten at every filling, so a tap plays the fixture the card shows now.
        entries_[prefix + "playA"] = {matchId, shownText(r, "teamA_color"), flagA,
                                      signedNumber(r.value("teamA_hs", nlohmann::json()))};
        entries_[prefix + "playB"] = {matchId, shownText(r, "teamB_color"), flagB,
                                      signedNumber(r.value("teamB_hs", nlohmann::json()))};
    }
}

// Splits the bar by the two shares. A half leads from 0.5 up, so an even split shows both sides as
// leading.
void LiveMatches::fillBar(Card& c, int64_t scoreA, int64_t scoreB) {
    const PredictorShares s = predictorShares(scoreA, scoreB);
    auto side = [&](CustomImage* img, CustomTextField* score, double share) {
        const bool leading = share >= 0.5;
        if (auto t = artTexture(kBarFrames[leading ? 0 : 1])) img->setTexture(*t);
        img->setWidth(kBarWidth);
        img->setHeight(kBarHeight);
        img->name = leading ? "leading" : "trailing";
        score->setTextColor(leading ? kLeading : kTrailing);
    };
    side(c.barImgA, c.scoreA, s.a);
    side(c.barImgB, c.scoreB, s.b);
    // A's clip grows from the left end and B's ends at the right. With shares 0.6 and 0.4, A
    // covers the first 0.6 of the width and B starts at 1 - 0.4 = 0.6, so they meet without
    // overlap.
    c.barA->setClipRect(Rect{0, 0, kBarWidth * s.a, kBarHeight});
    c.barB->setClipRect(Rect{kBarWidth * (1 - s.b), 0, kBarWidth * s.b, kBarHeight});
}

// ---- choosing a side ----

void LiveMatches::onPlay(size_t index, bool sideA) {
    const std::string prefix = std::to_string(index);
    const PlayEntry* mine = playEntry(prefix + (sideA ? "playA" : "playB"));
    const PlayEntry* other = playEntry(prefix + (sideA ? "playB" : "playA"));
    if (!mine || !other) return;
    LiveMatchData& d = LiveMatchData::key;
    d.currentMatchId = mine->matchId;
    d.currentTeamColor = shirtColorFromText(mine->color);
    d.currentFlag = mine->flag;
    d.opponentFlag = other->flag;
    d.currentTeamKey = sideA ? "A" : "B";
    d.highScore = inningsToBeat(mine->best, other->best);
    // Sent last, because the live screen reads LiveMatchData::key when it is shown.
    if (ScreenHost* host = hostOf(*this)) host->communicatorEvent(EventName::GO_LIVE_SCREEN);
}

// ---- reads ----

bool LiveMatches::warningShown() const { return warning_ && warning_->visible(); }
bool LiveMatches::noMatchShown() const { return noMatch_ && noMatch_->visible(); }
bool LiveMatches::hintShown() const { return hint_ && hint_->visible(); }
// The like button exists only if its art was found; without it the text alone decides.
bool LiveMatches::likeShown() const { return likeTxt_ && likeTxt_->visible() && (!likeBtn_ || likeBtn_->visible()); }

// Counts by visibility, as cards_ also holds the hidden cards of longer lists.
size_t LiveMatches::shownCards() const {
    return static_cast<size_t>(
        std::count_if(cards_.begin(), cards_.end(), [](const Card& c) { return c.root->visible(); }));
}

CustomButton* LiveMatches::childTab(const std::string& tabName) const {
    for (CustomButton* b : tabs_)
        if (b->name == tabName) return b;
    return nullptr;
}

// Null for a button whose card was never filled on the "today" tab.
const LiveMatches::PlayEntry* LiveMatches::playEntry(const std::string& buttonName) const {
    auto it = entries_.find(buttonName);
    return it == entries_.end() ? nullptr : &it->second;
}

}  // namespace pv::game::livematch
