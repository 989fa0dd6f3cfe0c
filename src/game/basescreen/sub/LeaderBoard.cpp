/*
 * Shows the teams' ranking as a scrolling row of cards and keeps it fresh from the server.
 * updateLeader is the centre: it fills the cards from the reply text held in LeaderData, or shows
 * the overlay while nothing usable is held, and has getLeaders ask for a newer one. A usable reply
 * is stored by logInCheckingComplete, which calls updateLeader again. The same held ranking feeds
 * rewriteStrengths, so the cards and the team strengths follow one source.
 */
#include "game/basescreen/sub/LeaderBoard.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/custom/Art.hpp"
#include "game/custom/Controls.hpp"
#include "game/custom/Widgets.hpp"
#include "game/data/StaticKeyEngine.hpp"
#include "game/menu/MenuLayout.hpp"
#include "game/remoting/RemoteConnectionService.hpp"
#include "game/remoting/RemoteMethods.hpp"
#include "game/util/CommonMethods.hpp"
#include "platform/runtime/Application.hpp"

namespace pv::game {

using nlohmann::json;

namespace {

// The list of cards inside the board's backing, and each card's boxes
// (unscaled; a card is drawn at 0.9, one every 125 units).
constexpr double kListWidth = 610, kListHeight = 210;
// Card i starts at 14 + 125 x i, so the third one is at 264. A card is 120 x 0.9 = 108 wide on
// screen, which leaves a gap of 17.
constexpr double kCardStep = 125, kCardScale = 0.9, kCardWidth = 120;
constexpr double kListInset = 6, kFirstCard = 14;  // clear of the selected sub-tab's point
constexpr double kLogoBox = 84;                    // the logo's height on the card
constexpr double kLabelTop = 80;                   // "menu/score_lable" is three bands: name, "Score", the score
constexpr double kNameBand = 32, kScoreTitleBand = 26, kScoreBand = 42;
constexpr double kYourLine = 24;  // "Your Score" and the runs, under the label

// Whole numbers as such; other numbers in their shortest form.
std::string numberText(double v) {
    // 12.0 gives "12" and 7.5 gives "7.5". The limit of 1e15 keeps the cast to long long in range.
    if (!std::isfinite(v)) return "0";
    if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    return json(v).dump();
}

// Reads a team id sent as a number or as text: 3, 3.0 and "3" all give 3, while 3.5, "3.0", "-3"
// and an empty text give nothing.
std::optional<int> wholeId(const json& id) {
    double v = 0;
    if (id.is_number_integer() || id.is_number_unsigned()) {
        // The size is tested in the number's own type, because a large unsigned value would not
        // fit the signed read that follows.
        if (id.is_number_unsigned() ? id.get<uint64_t>() > 1000000u : std::llabs(id.get<int64_t>()) > 1000000)
            return {};
        v = static_cast<double>(id.get<int64_t>());
    } else if (id.is_number_float()) {
        v = id.get<double>();
    } else if (id.is_string()) {
        const std::string& s = id.get_ref<const std::string&>();
        // At most six digits, so stod can neither fail nor overflow here.
        if (s.empty() || s.size() > 6 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return {};
        v = std::stod(s);
    } else {
        return {};
    }
    if (!std::isfinite(v) || v != std::floor(v) || std::fabs(v) > 1e6) return {};
    return static_cast<int>(v);
}

// Reads one entry leniently: a bad field spoils this row and not the whole reply. The name is
// taken first, so it survives when the id or the score is unusable.
TeamRankRow readRankRow(const json& r, size_t count) {
    TeamRankRow row;
    if (!r.is_object()) return row;
    auto name = r.find("team_name");
    if (name != r.end() && name->is_string()) row.team_name = name->get<std::string>();
    auto id = r.find("team_id");
    auto score = r.find("team_score");
    if (id == r.end() || score == r.end() || !score->is_number() || name == r.end() || !name->is_string()) return row;
    const std::optional<int> teamId = wholeId(*id);
    const double s = score->get<double>();
    // The id must lie in 1 to count, as it later picks the logo by position. Past this check the
    // id and the score are set together, so a row never has one without the other.
    if (!teamId || *teamId < 1 || static_cast<size_t>(*teamId) > count || !std::isfinite(s)) return row;
    row.team_id = *teamId;
    row.team_score = numberText(s);
    return row;
}

}  // namespace

// The order of the reply is kept, since the place in the list is the rank. Entries beyond count
// are ignored; a reply with fewer is refused whole, so there is a row for each card.
std::optional<std::vector<TeamRankRow>> readTeamRanking(const json& reply, size_t count) {
    if (!reply.is_array() || reply.size() < count) return std::nullopt;
    std::vector<TeamRankRow> rows;
    rows.reserve(count);
    for (size_t i = 0; i < count; ++i) rows.push_back(readRankRow(reply[i], count));
    return rows;
}

// ---- a card ----

class LeaderBoard::Card : public CustomSprite {
public:
    // The lines are stacked from the top of the label by adding up the bands: name at 80, "Score"
    // at 112, the score at 138, "Your Score" at 180 and the runs at 204. The last line ends at
    // 228, or about 205 once scaled by 0.9, which still fits the list height of 210.
    Card() {
        setTouchable(true);
        logo_ = make<CustomImage>(std::nullopt);
        label_ = make<CustomImage>(artTexture("menu/score_lable"));
        label_->setWidth(kCardWidth);
        label_->setPosition(0, kLabelTop);
        double y = kLabelTop;
        name_ = text(y, kNameBand, StaticKeyEngine::Vera, 16, 0xFFFFFF);
        name_->setAutoScale(true);
        y += kNameBand;
        scoreTitle_ = text(y, kScoreTitleBand, StaticKeyEngine::Vera, 20, 0x000000);
        scoreTitle_->setText("Score");
        y += kScoreTitleBand;
        score_ = text(y, kScoreBand, StaticKeyEngine::Vera, 16, 0xFFFFFF);
        y += kScoreBand;
        yourTitle_ = text(y, kYourLine, StaticKeyEngine::Vera, 20, 0xFFFFFF);
        yourTitle_->setText("Your Score");
        yourTitle_->setAutoScale(true);
        yourRuns_ = text(y + kYourLine, kYourLine, StaticKeyEngine::Vera, 20, 0xFFFFFF);
        showYours(false);
    }

    void setLogo(const std::string& picture) {
        // The name is kept even when no texture is found, so view() reports the picture asked for
        // while the logo itself is hidden.
        logoName_ = picture;
        auto tex = picture.empty() ? std::nullopt : artTexture(picture);
        logo_->setVisible(tex.has_value());
        if (!tex) return;
        logo_->setTexture(*tex);
        logo_->readjustSize();
        // The logo keeps its shape, as high as its box, centred over the label.
        const double scale = tex->height() > 0 ? kLogoBox / tex->height() : 1;
        // A picture 200 wide and 168 high gets the scale 0.5; it is then 100 wide and starts at
        // (120 - 100) / 2 = 10.
        logo_->setScale(scale);
        logo_->setPosition((kCardWidth - tex->width() * scale) / 2, 0);
    }
    void setName(const std::string& n) { name_->setText(n); }
    void setScore(const std::string& s) { score_->setText(s); }
    // Without runs the two lines are hidden but the old text stays in the field, so a reader of
    // view() has to look at the visible flag too.
    void setYours(const std::optional<std::string>& runs) {
        if (runs) yourRuns_->setText(*runs);
        showYours(runs.has_value());
    }

    CardView view() const {
        return {logoName_, name_->text(), score_->text(), yourRuns_->text(), yourRuns_->visible()};
    }

private:
    // Each line is 8 narrower than the card and starts at 4, which leaves an equal margin on both
    // sides.
    CustomTextField* text(double y, double h, const char* font, int size, uint32_t colour) {
        auto* t = make<CustomTextField>(kCardWidth - 8, h, "", font, size, colour);
        t->setPosition(4, y);
        t->setTouchable(false);
        return t;
    }
    void showYours(bool on) {
        yourTitle_->setVisible(on);
        yourRuns_->setVisible(on);
    }

    std::string logoName_;
    CustomImage* logo_ = nullptr;
    CustomImage* label_ = nullptr;
    CustomTextField *name_ = nullptr, *scoreTitle_ = nullptr, *score_ = nullptr;
    CustomTextField *yourTitle_ = nullptr, *yourRuns_ = nullptr;
};

// ---- the board ----

LeaderBoard::LeaderBoard() { name = "LeaderBoard"; }

LeaderBoard::~LeaderBoard() = default;

double LeaderBoard::nowMs() {
    // The runtime's clock (virtual in headless runs); only differences are used.
    auto* app = CommonMethods::fun.app();
    return app ? app->timers().elapsed() * 1000 : 0;
}

void LeaderBoard::onAddedToStage() { build(); }

// Runs once, from whichever comes first: being added to the stage or the first updateLeader. A
// ranking can therefore be shown before the board is on the stage.
void LeaderBoard::build() {
    if (built_) return;
    built_ = true;
    using menu::MenuLayout;

    auto* list = make<CustomScrollContainer>(kListWidth, kListHeight);
    list_ = list;
    list->setHorizontalScrollPolicy(ScrollPolicy::On);
    list->setVerticalScrollPolicy(ScrollPolicy::Off);
    list->setFixedScrollBars(true);
    list->position(MultiAlign::CENTER_RIGHT, -kListInset, MenuLayout::panelDy);
    for (unsigned i = 0; i < _totalTeamCnt; ++i) {
        auto* card = list->make<Card>();
        card->setScale(kCardScale);
        card->setPosition(kFirstCard + kCardStep * i, 0);
        // Before the first ranking: the mode's teams in id order.
        card->setLogo(logoOf(static_cast<int>(i) + 1));
        card->setName(i < _teamNames.size() ? _teamNames[i] : std::string{});
        // These plain pointers keep the order of the cards, so index i here is place i of the
        // ranking.
        _teamLeadArr.push_back(card);
    }

    // The overlay is made after the list so that it lies over the cards.
    auto* overlay = make<CustomSprite>();
    auto* strip = overlay->make<CustomImage>(artTexture("menu/strip_01"));
    strip->setWidth(MenuLayout::boardWidth);
    strip->setHeight(MenuLayout::panelHeight);
    strip->position(MultiAlign::CENTER_RIGHT, 0, MenuLayout::panelDy);
    auto* message = overlay->make<CustomTextField>(MenuLayout::boardWidth - 80, MenuLayout::panelHeight - 40,
                                                   kOverlayText, StaticKeyEngine::Bluefish, 25, 0xFFFFFF);
    message->setWordWrap(true);
    message->setTouchable(false);
    message->position(MultiAlign::CENTER_RIGHT, -40, MenuLayout::panelDy);
    overlay_ = overlay;
}

// Team ids start at 1 and the flag list at 0, so team 3 takes entry 2. An id outside the list
// gives an empty name, for which the card hides its logo.
std::string LeaderBoard::logoOf(int teamId) const {
    if (teamId < 1 || static_cast<size_t>(teamId) > _teamFlagIds.size()) return {};
    return teamLogoName(_imgFolder, _teamFlagIds[static_cast<size_t>(teamId) - 1]);
}

void LeaderBoard::showOverlay(bool on) {
    if (overlay_) overlay_->setVisible(on);
}

bool LeaderBoard::overlayShown() const { return overlay_ && overlay_->visible(); }

Node* LeaderBoard::overlay() const { return overlay_; }

LeaderBoard::CardView LeaderBoard::card(size_t i) const {
    return i < _teamLeadArr.size() ? _teamLeadArr[i]->view() : CardView{};
}

// Counts by pending calls and not by the size of the list, as a failed connection stays in
// requests_ until the next getLeaders that sends.
size_t LeaderBoard::requestsInFlight() const {
    return static_cast<size_t>(
        std::count_if(requests_.begin(), requests_.end(), [](const auto& c) { return c->pendingCalls() > 0; }));
}

Node* LeaderBoard::cardNode(size_t i) const { return i < _teamLeadArr.size() ? _teamLeadArr[i] : nullptr; }

std::optional<std::vector<TeamRankRow>> LeaderBoard::heldRanking() const {
    if (LeaderData.empty()) return std::nullopt;
    // Parsing without exceptions turns broken text into a discarded value, which is no array and
    // so counts as no ranking.
    return readTeamRanking(json::parse(LeaderData, nullptr, false), _totalTeamCnt);
}

// Sends a request unless a held ranking is recent enough. While LeaderData is empty the interval
// does not apply, so each call asks again.
void LeaderBoard::getLeaders() {
    if (!LeaderData.empty() && nowMs() - _leaderUpdatedTime < kRequestEveryMs) return;
    // Connections whose call has ended without a reply (a failure) go.
    std::erase_if(requests_, [](const auto& c) { return c->pendingCalls() == 0; });
    // The interval runs from the sending, not from the reply, so a refresh that fails is also not
    // repeated before it is over.
    _leaderUpdatedTime = nowMs();
    auto connection = remoting::openConnection(remoting::method::getRank);
    connection->disableWarning = true;
    remoting::RemoteConnectionService* c = connection.get();
    connection->addEventListener(remoting::RemoteConnectionService::READY,
                                 [this, c](Event& e) { logInCheckingComplete(c, e.data); });
    // The connection is stored before it sends, because logInCheckingComplete ignores a reply
    // whose connection it does not find in requests_. The move empties the local owner, hence the
    // plain pointer for the send.
    requests_.push_back(std::move(connection));
    c->send(remoting::method::getRank, _dbName);
}

void LeaderBoard::logInCheckingComplete(remoting::RemoteConnectionService* connection, const json& data) {
    auto it = std::find_if(requests_.begin(), requests_.end(), [&](const auto& r) { return r.get() == connection; });
    if (it == requests_.end()) return;
    // Taken out of the list before updateLeader runs, since getLeaders may clear and extend
    // requests_ and would invalidate the iterator. The local owner keeps the connection alive
    // until this method returns.
    std::unique_ptr<remoting::RemoteConnectionService> done = std::move(*it);
    requests_.erase(it);
    done->removeEventListeners(remoting::RemoteConnectionService::READY);
    done->connectionClose();
    // A reply that cannot be used changes nothing, and asks nothing again: the
    // next showing does.
    if (!readTeamRanking(data, _totalTeamCnt)) return;
    // Stored as text and read again on each use, so a held ranking passes the same checks as a
    // fresh reply.
    LeaderData = data.dump();
    updateLeader();
}

void LeaderBoard::updateLeader() {
    build();
    auto rows = heldRanking();
    if (!rows) {
        showOverlay(true);
        getLeaders();
        return;
    }
    // The cards are filled from the held ranking at once, even when it is old. If this call sends
    // a request, its reply comes back through updateLeader and replaces them.
    getLeaders();
    fillCards(*rows);
    showOverlay(false);
}

void LeaderBoard::fillCards(const std::vector<TeamRankRow>& rows) {
    for (size_t i = 0; i < _teamLeadArr.size() && i < rows.size(); ++i) {
        Card* card = _teamLeadArr[i];
        card->setLogo(rows[i].stray() ? std::string(kStrayLogo) : logoOf(rows[i].team_id));
        card->setName(rows[i].team_name);
        card->setScore(rows[i].team_score);
        card->setYours(!rows[i].stray() && rows[i].team_id == _currentTeamId ? std::optional(numberText(_totalScores))
                                                                             : std::nullopt);
    }
}

// Sets the strengths by rank: the first team that counts gets 1, and each following one the
// previous value times kStrengthStep. Teams not found in the ranking keep what they had, and
// without a held ranking nothing changes.
void LeaderBoard::rewriteStrengths(std::map<int, double>& teamPower) const {
    auto rows = heldRanking();
    if (!rows) return;
    double factor = 1;
    for (const TeamRankRow& row : *rows) {
        if (row.stray()) continue;
        auto it = teamPower.find(row.team_id);
        // A skipped row uses up no step: if the second row is stray, the third gets kStrengthStep
        // and not its square. A strength of 0 is left at 0.
        if (it == teamPower.end() || it->second == 0) continue;
        it->second = factor;
        factor *= kStrengthStep;
    }
}

}  // namespace pv::game
