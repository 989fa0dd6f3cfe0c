/*
 * Shows the signed-in player's career, trophies, rank and free spin beside a list of leading
 * players. `request` asks the server, `onReply` keeps the answer as text in `held_`, and
 * `updateLeader` draws from it, asking again once it is too old. Rank, cards and spin state come
 * straight from the reply. Statistics and cups are drawn from `UserData::key`, into which
 * `applyHeld` merges a reply once. `countdownEnd_`, `replySerial_` and `tapSerial_` carry the
 * spin's state from one redraw to the next.
 */
#include "game/UserLeaderBoard.hpp"

#include <cmath>

#include "game/EngineRoot.hpp"
#include "game/basescreen/ScoreReports.hpp"
#include "game/basescreen/TopPlayer.hpp"
#include "game/custom/Art.hpp"
#include "game/custom/MaskedImageLoader.hpp"
#include "game/custom/MultiAlign.hpp"
#include "game/custom/ProfilePicture.hpp"
#include "game/custom/Texts.hpp"
#include "game/data/GameEvents.hpp"
#include "game/data/StaticKeyEngine.hpp"
#include "game/data/UserData.hpp"
#include "game/menu/MenuLayout.hpp"
#include "game/remoting/RemoteConnectionService.hpp"
#include "game/remoting/RemoteMethods.hpp"
#include "game/services/GGames.hpp"
#include "game/util/CommonMethods.hpp"
#include "game/util/SpinGame.hpp"
#include "platform/display/EventType.hpp"
#include "platform/display/Stage.hpp"
#include "platform/runtime/Application.hpp"
#include "platform/ui/LocalNotifications.hpp"

namespace pv::game {

namespace {
using menu::MenuLayout;

constexpr double kAreaWidth = 800;
constexpr double kAreaHeight = MenuLayout::panelHeight;
// The statistics picture's value slots: x 128..190 and 328..390, rows every 30 from 28.
constexpr double kStatsScale = 0.85;
// The picture and card sizes here and the offsets in the build methods belong together. Changing a
// scale or a step moves one without the other.
constexpr double kCupScale = 0.9;
constexpr double kCupSlot = 126;
constexpr double kCardStep = 116;
constexpr double kCardScale = 1.2;
constexpr double kPictureRadius = 9;
constexpr double kSpinRightOfCentre = 6;  // the button's centre, right of the canvas centre
constexpr double kSpinTextX = 38;         // the label starts right of the wheel

std::string pictureUrl(const std::string& id, const std::string& type, int w, int h) {
    return services::GGames::ins.profilePictureUrl(id, type, w, h);
}

}  // namespace

// The order sets the place of each cup. Every key is also the name of the cup's texture and the
// trophy key of the beginner level, and "_e" added to it gives the expert level. Nine keys with
// two levels make the 18 in the cabinet's title, which is written there as text, so a new key
// means changing that too.
const std::vector<std::string>& UserLeaderBoard::cabinetKeys() {
    static const std::vector<std::string> keys{"kro19_2over", "kro19_5over", "kro19_10over",
                                               "qv19_2over",  "qv19_5over",  "qv19_10over",
                                               "kro18_2over", "kro18_5over", "kro18_10over"};
    return keys;
}

UserLeaderBoard::UserLeaderBoard() { name = "CareerBoard"; }

// Requests may still be open, so their connections are closed here instead of being left to answer
// a board that is gone.
UserLeaderBoard::~UserLeaderBoard() {
    countdownTicks_.cancelAll();
    retry_.cancelAll();
    for (auto& [id, p] : pending_)
        if (p.connection) p.connection->connectionClose();
}

// Request ages and the spin countdown both use the application's timer clock. Without an
// application the time stands at 0.
double UserLeaderBoard::nowSeconds() const {
    Application* app = CommonMethods::fun.app();
    return app ? app->timers().elapsed() : 0;
}

double UserLeaderBoard::nowMs() const { return nowSeconds() * 1000; }

void UserLeaderBoard::onAddedToStage() {
    // The board may be put on the stage more than once, and a second build would double all its
    // children.
    if (built_) return;
    built_ = true;
    build();
}

// ---- the page ----

void UserLeaderBoard::build() {
    // Gives the top left corner of a centred box of the panel's size. The area, the strip and the
    // message are all placed from this point, so they stay aligned.
    const Vec2 topLeft = MultiAlign::getMultiPos(MultiAlign::CENTER_MIDDLE, kAreaWidth, kAreaHeight);
    auto* area = make<CustomSprite>();
    area_ = area;
    area->name = "careerArea";
    area->setPosition(topLeft.x, topLeft.y + MenuLayout::panelDy);
    buildProfile(*area);
    buildStatistics(*area);
    buildRanking(*area);

    strip_ = make<CustomImage>(artTexture("menu/strip_01"));
    strip_->name = "careerStrip";
    strip_->setWidth(kAreaWidth);
    strip_->setHeight(kAreaHeight);
    strip_->setAlpha(0.7);
    strip_->setPosition(topLeft.x, topLeft.y + MenuLayout::panelDy);
    // The strip covers the board: nothing under it takes a touch.
    strip_->addEventListener(EventType::TOUCH, [](Event& e) { e.stopPropagation(); });
    message_ = make<CustomTextField>(kAreaWidth - 80, 80, kInternetMessage, StaticKeyEngine::Vera, 20, 0xFFFFFF);
    message_->name = "careerMessage";
    message_->setWordWrap(true);
    message_->setTouchable(false);
    message_->setPosition(topLeft.x + 40, topLeft.y + MenuLayout::panelDy + (kAreaHeight - 80) / 2);
    // The strip and its message start hidden. `updateLeader` covers the board when there is
    // nothing to show.
    uncover();

    buildSpinButton();
    // Draws what the local record already holds, so the board has values before any reply arrives.
    drawStatistics();
    drawCabinet();
}

void UserLeaderBoard::buildProfile(Node& area) {
    auto* frame = area.make<CustomImage>(artTexture("menu/yellow_box"));
    frame->setWidth(120);
    frame->setHeight(160);
    frame->setPosition(14, 14);
    ownImg_ = area.make<MaskedImageLoader>();
    ownImg_->name = "ownPicture";
    ownImg_->setSize(120, 160);
    ownImg_->setPosition(14, 14);
    ownImg_->setMask({4, 4, 112, 152}, kPictureRadius);
    // Stands in until `updateLeader` sets the player's own picture.
    useDefaultAvatar(*ownImg_);
    rankTxt_ = area.make<CustomTextField>(140, 30, "Your Rank: 0", StaticKeyEngine::Bluefish, 22, 0xFFFFFF);
    rankTxt_->name = "rankTxt";
    rankTxt_->setAutoScale(true);
    rankTxt_->setPosition(4, 184);
}

void UserLeaderBoard::buildStatistics(Node& area) {
    // The statistics, and beside them (a swipe away) the trophy cabinet.
    auto* scroller = area.make<CustomScrollContainer>(344, kAreaHeight);
    scroller->name = "statsScroller";
    scroller->setPosition(150, 0);
    scroller->setVerticalScrollPolicy(ScrollPolicy::Off);
    scroller->setFixedScrollBars(true);

    auto* stats = scroller->make<CustomSprite>();
    stats->name = "statistics";
    stats->setScale(kStatsScale);
    // Centres the picture in the panel: its height of 210 is 178.5 after scaling, and half of what
    // remains goes above it.
    stats->setPosition(0, (kAreaHeight - 210 * kStatsScale) / 2);
    stats->make<CustomImage>(artTexture("menu/statics_bg"));
    // Fills two columns of six, and the index is the one `drawStatistics` uses. Number 7, for
    // example, is column 1, row 1 and lands at x 328, y 49.
    for (int i = 0; i < 12; ++i) {
        const int col = i / 6, row = i % 6;
        auto* t = stats->make<CustomTextField>(62, 18, "0", StaticKeyEngine::Vera, 14, 0xFFCC00);
        t->name = "stat" + std::to_string(i);
        t->setAutoScale(true);
        t->setPosition(128 + 200 * col, 28 + 30 * row - 9);
        stats_.push_back(t);
    }

    // The scaled statistics take 340, so the cabinet starts at 356. That is beyond the 344 the
    // scroller shows, which is why a swipe is needed to reach it.
    const double cabinetX = 400 * kStatsScale + 16;
    trophyTxt_ = scroller->make<CustomTextField>(320, 56, "Trophy Cabinet", StaticKeyEngine::BluefishBMF, 35, 0xFFFFFF);
    trophyTxt_->name = "trophyTxt";
    trophyTxt_->setAutoScale(true);
    trophyTxt_->setHAlign(HAlign::Left);
    trophyTxt_->setPosition(cabinetX, 0);
    // Each key gets a cup with two stars below it, beginner on the left and expert on the right.
    // The entries in `cups_` keep the index of `cabinetKeys`, on which `drawCabinet` relies.
    for (size_t i = 0; i < cabinetKeys().size(); ++i) {
        const double x = cabinetX + kCupSlot * static_cast<double>(i);
        Cup cup;
        cup.cup = scroller->make<CustomImage>(artTexture(cabinetKeys()[i]));
        cup.cup->name = "cup_" + cabinetKeys()[i];
        cup.cup->setScale(kCupScale);
        cup.cup->setPosition(x, 58);
        cup.beginner = scroller->make<CustomImage>(artTexture("star_dark"));
        cup.beginner->setPosition(x + 18, 206);
        cup.expert = scroller->make<CustomImage>(artTexture("star_dark"));
        cup.expert->setPosition(x + 62, 206);
        cups_.push_back(cup);
    }
}

void UserLeaderBoard::buildRanking(Node& area) {
    auto* list = area.make<CustomScrollContainer>(kAreaWidth - 506, kAreaHeight);
    list->name = "rankingList";
    list->setPosition(502, 0);
    list->setHorizontalScrollPolicy(ScrollPolicy::Off);
    list->setFixedScrollBars(true);
    // All cards are made here with placeholder texts, and later replies only change their
    // contents. Cards are 116 apart, so number 2 sits at y 240.
    for (int i = 0; i < kCards; ++i) {
        auto* card = list->make<CustomSprite>();
        card->name = "card" + std::to_string(i);
        card->setPosition(20, 8 + kCardStep * i);
        auto* bg = card->make<CustomImage>(artTexture("menu/top_players_bg"));
        bg->setScale(kCardScale);
        Card c;
        c.picture = card->make<MaskedImageLoader>();
        c.picture->name = "picture";
        c.picture->setSize(80, 80);
        c.picture->setPosition(8, 8);
        c.picture->setMask({0, 0, 80, 80}, kPictureRadius);
        useDefaultAvatar(*c.picture);
        c.name = card->make<CustomTextField>(140, 34, "---", StaticKeyEngine::Vera, 16, 0xFFFFFF);
        c.name->setAutoScale(true);
        c.name->setHAlign(HAlign::Left);
        c.name->setPosition(96, 12);
        c.stars = card->make<CustomTextField>(120, 30, "-", StaticKeyEngine::Vera, 16, 0x000000);
        c.stars->setAutoScale(true);
        c.stars->setPosition(104, 52);
        cards_.push_back(c);
    }
}

// The button is added to the parent, not to this board, so it can sit at the top of the menu,
// outside the panel. Without a parent or the texture no button is made, and the methods that use
// `spinBtn_` check for that.
void UserLeaderBoard::buildSpinButton() {
    Node* menu = parent();
    auto tex = artTexture("spin_label");
    if (!menu || !tex) return;
    auto btn = std::make_unique<CustomButton>(*tex);
    btn->name = "spinBtn";
    // The pivot is the middle of the picture, so the pulse grows evenly on all sides and the
    // position names the centre.
    btn->setPivot(tex->width() / 2, tex->height() / 2);
    btn->setScale(1.05);
    // At the top of the menu, right of centre, in the gap before the star counter.
    const Vec2 top = MultiAlign::getMultiPos(MultiAlign::TOP_MIDDLE, 0, 0);
    btn->setPosition(top.x + kSpinRightOfCentre, top.y + 34);
    // Right of the wheel the picture carries at its left end.
    spinTxt_ = btn->make<CustomTextField>(tex->width() - kSpinTextX - 4, tex->height() - 8, "SPIN2WIN",
                                          StaticKeyEngine::BluefishBMF, 20, 0xFFFFFF);
    spinTxt_->name = "spinTxt";
    spinTxt_->setAutoScale(true);
    spinTxt_->setTouchable(false);
    spinTxt_->setPosition(kSpinTextX, 4);
    // Stays hidden and disabled until a reply with a career row tells `setSpinState` what to show.
    btn->setVisible(false);
    btn->setEnabled(false);
    btn->addEventListener(EventType::TRIGGERED, [this](Event& e) {
        e.stopPropagation();
        onSpinTap();
    });
    spinBtn_ = menu->addChild(std::move(btn));
}

void UserLeaderBoard::cover(const std::string& message, bool html) {
    if (!strip_ || !message_) return;
    // The mode is set on every call because the messages differ: the sign-in text is HTML, the
    // connection text is plain.
    message_->setIsHtml(html);
    message_->setText(message);
    strip_->setVisible(true);
    message_->setVisible(true);
    // The last drawing stays as it was, out of sight: the message is never
    // printed over the statistics and cards.
    if (area_) area_->setVisible(false);
}

void UserLeaderBoard::uncover() {
    if (strip_) strip_->setVisible(false);
    if (message_) message_->setVisible(false);
    if (area_) area_->setVisible(true);
}

// ---- asking ----

void UserLeaderBoard::getLeaders(bool forceUpdate) {
    // A forced request drops the running countdown, so the remaining time in the new reply is
    // taken over instead of the old end.
    if (forceUpdate) endCountdown();
    // An answer is reused until it reaches `kMaxAgeMs`. With no answer held, the age doesn't
    // matter and the server is asked each time.
    if (!forceUpdate && !held_.empty() && nowMs() - requestedAtMs_ < kMaxAgeMs) return;
    request();
}

// Sends one rank request for the signed-in player, and does nothing for a guest. Several can be
// open at once, so each gets a number under which `pending_` keeps its connection and what was
// true when it was asked.
void UserLeaderBoard::request() {
    const std::string id = UserData::key.FB_ID;
    if (id.empty()) return;
    // Connections whose call has failed are done with.
    for (auto it = pending_.begin(); it != pending_.end();)
        it = it->second.connection->pendingCalls() == 0 ? pending_.erase(it) : std::next(it);
    // Counts from the asking, not from the answer. When the reply arrives, `updateLeader` calls
    // `getLeaders` again, and this time keeps it from sending another request straight away.
    requestedAtMs_ = nowMs();
    const uint64_t call = nextRequest_++;
    Pending p;
    p.connection = remoting::openConnection(remoting::method::getUserRank);
    p.fbId = id;
    // Notes how far the score reports had come at this moment, so that `applyHeld` can later add
    // the matches this answer doesn't include.
    p.reportMark = ScoreReports::key.mark();
    p.connection->addEventListener(
        remoting::RemoteConnectionService::READY, [this, call](Event& e) { onReply(call, e.data); }, lifeToken());
    p.connection->send(remoting::method::getUserRank, id);
    pending_[call] = std::move(p);
    ++requestsSent_;
}

void UserLeaderBoard::onReply(uint64_t call, const nlohmann::json& data) {
    auto it = pending_.find(call);
    // A number that is no longer listed was already answered or cleared away, so the reply is
    // ignored.
    if (it == pending_.end()) return;
    const std::string id = it->second.fbId;
    const uint64_t mark = it->second.reportMark;
    it->second.connection->connectionClose();
    // Destroyed after the dispatch that is running now.
    std::shared_ptr<remoting::RemoteConnectionService> done(std::move(it->second.connection));
    pending_.erase(it);
    if (Clock* c = clock()) c->delayedCall(0, [done] {});

    // Another player may have signed in while the request was open, and the old player's career
    // must not reach the new record.
    if (id != UserData::key.FB_ID) return;
    const std::string text = data.dump();
    // Checked before anything is replaced, so an unreadable reply leaves the last good one in
    // place.
    if (!readUserRankReply(text)) return;
    held_ = text;
    heldId_ = id;
    heldMark_ = mark;
    // Marks the reply as not yet merged into the record. `applyHeld` clears the mark, so later
    // redraws of the same text don't write it again.
    heldFresh_ = true;
    // Rises by one with each accepted reply. `onSpinTap` compares against it to tell a new spin
    // from one already used.
    ++replySerial_;
    updateLeader();
}

// Forgets everything learned for the previous player, the countdown included, so that none of it
// appears for the next one.
void UserLeaderBoard::dropHeld() {
    held_.clear();
    heldId_.clear();
    heldFresh_ = false;
    appliedRecord_.clear();
    requestedAtMs_ = 0;
    endCountdown();
}

// ---- drawing ----

void UserLeaderBoard::updateLeader() {
    if (!built_) return;
    if (spinBtn_) {
        spinBtn_->setVisible(false);
        spinBtn_->setEnabled(false);
    }
    stopPulse();
    stopCountdownTicks();
    retry_.cancelAll();

    const std::string& id = UserData::key.FB_ID;
    // A guest has no career to show, so the board is covered and no request is sent.
    if (id.empty()) {
        cover(kFacebookMessage, true);
        return;
    }
    if (!held_.empty() && heldId_ != id) dropHeld();
    // The connection message also covers the wait for the first reply. When that comes, `onReply`
    // calls this method again and the board is uncovered.
    if (held_.empty()) {
        cover(kInternetMessage, false);
        getLeaders();
        return;
    }

    if (ownImg_) ownImg_->setSource(pictureUrl(id, "square", 120, 160));
    // Refreshes an old answer in the background while the one already held is drawn below.
    getLeaders();

    auto reply = readUserRankReply(held_);
    if (!reply) return;
    applyHeld(*reply);
    // Must follow `applyHeld`, since these two read the record and not the reply.
    drawStatistics();
    drawCabinet();
    // Sent last, when the record has its new balance. The star counter listens for it, and the
    // empty object tells it to compare its number and not to move.
    if (Stage* st = stage()) st->broadcast(GameEvent::UPDATE_STARS, nlohmann::json::object());
}

void UserLeaderBoard::applyHeld(const UserRankReply& reply) {
    if (rankTxt_) rankTxt_->setText("Your Rank: " + reply.myRank);
    // Runs over all cards even when the list is shorter. With two leaders in the reply, cards 0
    // and 1 are filled and the rest go back to their placeholders, so no names remain from an
    // earlier reply.
    for (int i = 0; i < kCards && i < static_cast<int>(cards_.size()); ++i) {
        Card& c = cards_[static_cast<size_t>(i)];
        if (i < static_cast<int>(reply.leaders.size())) {
            const PlayerRankRow& row = reply.leaders[static_cast<size_t>(i)];
            c.picture->setSource(profileOrDefaultPicture(row.fbId, "square", 100, 100));
            c.name->setText(row.userName);
            c.stars->setText(row.star);
        } else {
            c.picture->setSource(profileOrDefaultPicture({}, "square", 100, 100));
            c.name->setText("---");
            c.stars->setText("-");
        }
    }
    uncover();

    UserData& record = UserData::key;
    // A reply is written to the record only on its first drawing. Writing it on every redraw would
    // undo matches and spins that came after it.
    if (heldFresh_) {
        heldFresh_ = false;
        if (reply.career) {
            applyCareerRow(record, *reply.career);
            // Matches the server had not heard of when it was asked stay counted.
            ScoreReports::key.overlayUnheard(record, heldMark_);
            // Runs after the matches are added back, so it works on the totals that include them.
            deriveCareerValues(record);
        } else {
            clearCareer(record);
        }
        // A copy of the record as the reply left it. A later redraw compares against it to notice
        // changes made here.
        appliedRecord_ = record.getDynamicData();
    } else if (record.getDynamicData() != appliedRecord_) {
        // The record changed here since the reply came (a match, a spin): it is
        // not undone by the old reply; the server is asked for its new record.
        request();
    }
    if (reply.career) setSpinState(*reply.career);
}

// Chooses between three states: a spin is ready, a countdown runs, or the server gave no remaining
// time and is asked again later. The button is visible in all three but enabled only for a spin
// that has not been used.
void UserLeaderBoard::setSpinState(const CareerRow& row) {
    if (!spinBtn_) return;
    spinBtn_->setVisible(true);
    prize_ = 0;
    if (row.spinReady) {
        prize_ = row.spinValue;
        if (spinTxt_) spinTxt_->setText("SPIN2WIN");
        // A spin already taken on this reply waits for a newer one.
        const bool fresh = replySerial_ > tapSerial_;
        spinBtn_->setEnabled(fresh);
        // The tween also holds the button's own token, because the button belongs to the menu and
        // can go separately from this board.
        if (fresh)
            if (Clock* c = clock())
                c->tween(*spinBtn_, 0.5, ease::linear, {pulse_.token(), spinBtn_->lifeToken()})
                    .scaleTo(1.15)
                    .reverse()
                    .repeat(-1);
        return;
    }
    // Zero means that no countdown is set. A running one is kept on redraws, since the reply's
    // remaining time was true only when it came: 60 seconds drawn again 20 seconds later would
    // start at 60 instead of 40.
    if (countdownEnd_ == 0) {
        if (row.spinRemainTime == 0) {
            // Nothing to count down: ask again a while later, not at once.
            if (spinTxt_) spinTxt_->setText(clockText(0));
            if (Application* app = CommonMethods::fun.app())
                app->timers().delayedCall(kSpinRetrySeconds, [this] { getLeaders(true); },
                                          {retry_.token(), lifeToken()});
            return;
        }
        // Stores the end, not the time left: 60 seconds received at clock time 100 gives 160, and
        // each tick works out the rest.
        countdownEnd_ = nowSeconds() + row.spinRemainTime;
        if (spinTxt_) spinTxt_->setText(clockText(row.spinRemainTime));
        if (LocalNotifications* n = CommonMethods::fun.notifications()) {
            // Removes the notice scheduled earlier under the same id, so a new countdown doesn't
            // leave two.
            n->cancel(kNotificationId);
            n->scheduleIn(kNotificationId, "Come back!", "Hey, Your free spin ready to tap.", row.spinRemainTime,
                          "Spin now");
        }
    }
    startCountdownTicks();
}

// ---- the countdown ----

void UserLeaderBoard::startCountdownTicks() {
    // Ends any earlier ticks first, so repeated redraws don't stack several timers on one label.
    stopCountdownTicks();
    Application* app = CommonMethods::fun.app();
    if (!app || countdownEnd_ == 0) return;
    app->timers().delayedCall(
        1.0, [this] { onCountdownTick(); }, {countdownTicks_.token(), lifeToken()}, this, 0);
}

void UserLeaderBoard::onCountdownTick() {
    // Calculated from the clock on each tick, so a late tick doesn't shift the end. Part seconds
    // are rounded up, and the tiny amount taken off keeps a rounding error such as 59.0000000001
    // from showing as 60. A time already past gives 0.
    const double left = std::max(0.0, std::ceil(countdownEnd_ - nowSeconds() - 1e-9));
    if (spinTxt_) spinTxt_->setText(clockText(static_cast<uint64_t>(left)));
    if (left > 0) return;
    endCountdown();
    // Reaching zero doesn't enable the spin here. The server is asked, and its reply decides.
    getLeaders(true);
}

void UserLeaderBoard::stopCountdownTicks() { countdownTicks_.cancelAll(); }

void UserLeaderBoard::endCountdown() {
    stopCountdownTicks();
    countdownEnd_ = 0;
}

// ---- the spin button ----

void UserLeaderBoard::stopPulse() {
    pulse_.cancelAll();
    // Cancelling stops the pulse at whatever size it had reached, so the resting scale is put
    // back.
    if (spinBtn_) spinBtn_->setScale(1.05);
}

// Uses up the spin of the current reply: the button is switched off and the reply's number noted
// before the wheel opens, so neither a second tap nor a redraw can offer the same spin again.
void UserLeaderBoard::onSpinTap() {
    if (!spinBtn_ || !spinBtn_->enabled()) return;
    stopPulse();
    spinBtn_->setEnabled(false);
    tapSerial_ = replySerial_;
    // The wheel is made at the first tap and reused after that. It is added to the `EngineRoot`
    // above this board, or to the topmost node if there is none, so it isn't confined to the
    // panel.
    if (!spinGame_) {
        Node* root = this;
        while (root->parent() && !dynamic_cast<EngineRoot*>(root)) root = root->parent();
        const Token life = lifeToken();
        spinGame_ = root->addChild(std::make_unique<SpinGame>([this, life](bool force) {
            // The wheel is not a child of this board and may still call back when the board is
            // gone, so the token is checked before `this` is used.
            if (!life.expired()) getLeaders(force);
        }));
    }
    spinGame_->showWheel(prize_);
}

// ---- statistics and trophies ----

void UserLeaderBoard::drawStatistics() {
    const UserData& u = UserData::key;
    // The first six values fill the left column, the others the right. Place 6 holds a dummy 0,
    // because the high score has its own text form. The last value is the innings without a lost
    // wicket: 20 innings and 15 wickets give 5.
    const double values[12] = {u.TOTAL_MATCH,
                               u.TOTAL_INNINGS,
                               u.TOTAL_RUNS,
                               u.TOTAL_BALL,
                               u.AVERAGE,
                               u.STRIKE_RATE,
                               0,
                               u.TOTAL_HUNDRED,
                               u.TOTAL_FIFTIES,
                               u.TOTAL_SIXES,
                               u.TOTAL_FOURS,
                               u.TOTAL_INNINGS - u.TOTAL_WICKET};
    for (size_t i = 0; i < stats_.size(); ++i) {
        stats_[i]->setText(i == 6 ? highScoreText(u.HIGH_SCORE) : pv::game::statText(values[i]));
    }
}

void UserLeaderBoard::drawCabinet() {
    const auto& trophies = UserData::key.TROPHY_DATA;
    auto has = [&](const std::string& k) {
        // A key that is present but false counts as not won, the same as a missing one.
        auto it = trophies.find(k);
        return it != trophies.end() && it->second;
    };
    for (size_t i = 0; i < cups_.size(); ++i) {
        const std::string& key = cabinetKeys()[i];
        const bool beginner = has(key), expert = has(key + "_e");
        Cup& c = cups_[i];
        // The colour tints the picture: white leaves it as drawn, grey darkens it. Either level is
        // enough to light the cup, and `cupLit` reads this colour back.
        if (c.cup) c.cup->setColor(beginner || expert ? 0xFFFFFF : 0x808080);
        if (auto t = artTexture(beginner ? "star_beginner" : "star_dark"); t && c.beginner) c.beginner->setTexture(*t);
        if (auto t = artTexture(expert ? "star_expert" : "star_dark"); t && c.expert) c.expert->setTexture(*t);
        // The node's name follows the star's state, since `cupStar` reports the name and not the
        // texture.
        if (c.beginner) c.beginner->name = beginner ? "star_beginner" : "star_dark";
        if (c.expert) c.expert->name = expert ? "star_expert" : "star_dark";
    }
    // Until a reply is held, the title stays without a count.
    if (trophyTxt_ && !held_.empty())
        trophyTxt_->setText("Trophy Cabinet \n" + std::to_string(UserData::key.TOTAL_TROPHY) + "/18");
}

// ---- reads ----

std::string UserLeaderBoard::spinLabel() const { return textOf(spinTxt_); }
bool UserLeaderBoard::covered() const { return strip_ && strip_->visible(); }
std::string UserLeaderBoard::coverMessage() const { return textOf(message_); }
std::string UserLeaderBoard::rankText() const { return textOf(rankTxt_); }
// Like the other indexed reads below, this gives an empty result for an index out of range, and so
// also before the build, when the lists are empty.
std::string UserLeaderBoard::statText(int i) const {
    return i >= 0 && i < static_cast<int>(stats_.size()) ? stats_[static_cast<size_t>(i)]->text() : std::string();
}
std::string UserLeaderBoard::trophyTitle() const { return textOf(trophyTxt_); }
bool UserLeaderBoard::cupLit(int i) const {
    return i >= 0 && i < static_cast<int>(cups_.size()) && cups_[static_cast<size_t>(i)].cup &&
           cups_[static_cast<size_t>(i)].cup->color() == 0xFFFFFF;
}
std::string UserLeaderBoard::cupStar(int i, bool expert) const {
    if (i < 0 || i >= static_cast<int>(cups_.size())) return {};
    const Cup& c = cups_[static_cast<size_t>(i)];
    const CustomImage* s = expert ? c.expert : c.beginner;
    return s ? s->name : std::string();
}
std::string UserLeaderBoard::cardName(int i) const {
    return i >= 0 && i < static_cast<int>(cards_.size()) ? cards_[static_cast<size_t>(i)].name->text() : std::string();
}
std::string UserLeaderBoard::cardStars(int i) const {
    return i >= 0 && i < static_cast<int>(cards_.size()) ? cards_[static_cast<size_t>(i)].stars->text() : std::string();
}
std::string UserLeaderBoard::cardPicture(int i) const {
    return i >= 0 && i < static_cast<int>(cards_.size()) ? cards_[static_cast<size_t>(i)].picture->source()
                                                         : std::string();
}
const MaskedImageLoader* UserLeaderBoard::cardPictureNode(int i) const {
    return i >= 0 && i < static_cast<int>(cards_.size()) ? cards_[static_cast<size_t>(i)].picture : nullptr;
}
Node* UserLeaderBoard::coverMessageNode() const { return message_; }
// Found by the name given in `buildStatistics`, so the two strings must stay the same. Null before
// the build.
Node* UserLeaderBoard::statisticsTable() const { return area_ ? area_->getChildByName("statsScroller") : nullptr; }
std::string UserLeaderBoard::ownPicture() const { return ownImg_ ? ownImg_->source() : std::string(); }

}  // namespace pv::game
