#include "game/basescreen/ScoreReports.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "game/basescreen/CareerUpdate.hpp"
#include "game/basescreen/OutboxText.hpp"
#include "game/data/LocalStore.hpp"
#include "game/data/Unsigned.hpp"
#include "game/data/UserData.hpp"
#include "game/remoting/RemoteConnectionService.hpp"
#include "game/remoting/RemoteMethods.hpp"

namespace pv::game {

ScoreReports ScoreReports::key;

namespace {

bool isEmptyToken(const Token& t) { return !t.owner_before(Token{}) && !Token{}.owner_before(t); }

constexpr size_t kAnsweredKept = 20;

}  // namespace

ScoreReports::ScoreReports() = default;
ScoreReports::~ScoreReports() = default;

void ScoreReports::setLine(std::unique_ptr<ReportLine> line) {
    // Replies still due on the old line must not land on the new one's queue state.
    alive_.cancelAll();
    inFlight_ = 0;
    for (Entry& e : queue_) e.attempt = 0;
    line_ = std::move(line);
    kick();
}

void ScoreReports::start(Store store, const std::string& storedText) {
    setStore(std::move(store));
    setLine(makeRemoteReportLine());
    remoting::RemoteConnectionService::onServerAnswer = [this] { serverAnswered(); };
    hearsAnswers_ = true;
    if (!storedText.empty()) restore(storedText);
}

void ScoreReports::stop() {
    if (hearsAnswers_) remoting::RemoteConnectionService::onServerAnswer = nullptr;
    hearsAnswers_ = false;
    line_.reset();
    store_ = nullptr;
    // Everything waiting is in the store already; the next run reads it from there.
    queue_.clear();
    answered_.clear();
    handlers_.clear();
    inFlight_ = 0;
    attempts_ = 0;
    alive_.cancelAll();
}

void ScoreReports::restore(const std::string& text) {
    OutboxReading read = readOutbox(text, MAX_STORED_TEXT);
    std::vector<Entry> earlier;
    for (OutboxEntry& stored : read.entries) {
        Entry e;
        e.id = nextId_++;
        e.key = std::move(stored.key);
        e.method = std::move(stored.method);
        e.args = std::move(stored.args);
        e.fresh = false;  // the player was told when it first failed
        earlier.push_back(std::move(e));
    }
    const bool unreadable = read.unreadable;
    // What cannot be read is kept as it was found before the outbox is written anew.
    if (unreadable && store_) store_(asideKey(STORE_KEY), text);
    // Behind a report already in flight, in front of the rest.
    auto at = queue_.begin();
    if (at != queue_.end() && at->id == inFlight_) ++at;
    queue_.insert(at, std::make_move_iterator(earlier.begin()), std::make_move_iterator(earlier.end()));
    trim();
    if (storedText() != text) persist();
    kick();
}

ReportId ScoreReports::send(const std::string& method, std::vector<amf::Value> args, std::function<void()> onAnswered,
                            Token alive) {
    if (!wellFormedReport(method, args)) return 0;
    Entry e;
    e.id = nextId_++;
    e.key = newReportKey();
    e.method = method;
    e.args = std::move(args);
    const ReportId id = e.id;
    queue_.push_back(std::move(e));
    if (onAnswered) handlers_[id] = Handler{std::move(onAnswered), alive, !isEmptyToken(alive)};
    trim();
    persist();
    kick();
    return holds(id) ? id : 0;
}

void ScoreReports::forget(ReportId id) { handlers_.erase(id); }

void ScoreReports::serverAnswered() { kick(); }

bool ScoreReports::holds(ReportId id) const {
    return std::any_of(queue_.begin(), queue_.end(), [id](const Entry& e) { return e.id == id; });
}

std::string ScoreReports::keyOf(ReportId id) const {
    for (const Entry& e : queue_)
        if (e.id == id) return e.key;
    return {};
}

void ScoreReports::trim() {
    while (queue_.size() > MAX_WAITING) {
        auto oldest = queue_.begin();
        if (oldest->id == inFlight_) ++oldest;
        handlers_.erase(oldest->id);
        queue_.erase(oldest);
    }
}

std::string ScoreReports::storedText() const {
    std::vector<OutboxEntry> entries;
    entries.reserve(queue_.size());
    for (const Entry& e : queue_) entries.push_back({e.key, e.method, e.args});
    return writeOutbox(entries);
}

void ScoreReports::persist() {
    if (store_) store_(STORE_KEY, storedText());
}

// A report for a player goes only while a token for him can be had: the
// reports of a player who signed out wait for his next sign-in, and the
// others go on past them (each player's own reports keep their order).
bool ScoreReports::sendable(const Entry& e) {
    const auto& tokens = remoting::RemoteConnectionService::accessTokens;
    if (!tokens.holds) return true;
    const std::string player = remoting::playerOfCall(e.method, e.args);
    return player.empty() || tokens.holds(player);
}

void ScoreReports::kick() {
    if (inFlight_ || queue_.empty() || !line_) return;
    auto next = std::find_if(queue_.begin(), queue_.end(), sendable);
    if (next == queue_.end()) return;
    Entry& head = *next;
    const bool warn = std::any_of(queue_.begin(), queue_.end(), [](const Entry& e) { return e.fresh; });
    head.attempt = ++attempts_;
    inFlight_ = head.id;
    // The line may answer at once, changing the queue: take copies first.
    const ReportId id = head.id;
    const std::string reportKey = head.key;
    const std::string method = head.method;
    const auto args = head.args;
    const Token alive = alive_.token();
    line_->call(method, args, reportKey, warn, [this, alive, id](ReportLine::Outcome outcome) {
        if (alive.lock()) finished(id, outcome);
    });
}

void ScoreReports::finished(ReportId id, ReportLine::Outcome outcome) {
    if (inFlight_ != id) return;
    inFlight_ = 0;
    auto it = std::find_if(queue_.begin(), queue_.end(), [id](const Entry& e) { return e.id == id; });
    if (it == queue_.end()) return kick();

    if (outcome == ReportLine::Outcome::Failed) {
        // Waits for the server's next answer; the player has been told once.
        it->attempt = 0;
        for (Entry& e : queue_) e.fresh = false;
        return;
    }

    Entry done = std::move(*it);
    queue_.erase(it);
    persist();
    std::function<void()> reply;
    if (auto h = handlers_.find(id); h != handlers_.end()) {
        if (outcome == ReportLine::Outcome::Answered && (!h->second.bound || !h->second.alive.expired()))
            reply = std::move(h->second.fn);
        handlers_.erase(h);
    }
    if (outcome == ReportLine::Outcome::Answered && done.method == remoting::method::updateUserScore) {
        answered_.push_back(std::move(done));
        if (answered_.size() > kAnsweredKept) answered_.pop_front();
    }
    // The server is there: whatever waits goes next.
    kick();
    if (reply) reply();
}

void ScoreReports::overlayUnheard(UserData& record, uint64_t askedAt) const {
    if (record.FB_ID.empty()) return;
    auto apply = [&](const Entry& e) {
        if (e.method != remoting::method::updateUserScore || e.args.size() != 18 ||
            e.args[0].asString() != record.FB_ID)
            return;
        auto n = [&](size_t i) { return e.args[i].asNumber(); };
        record.TOTAL_RUNS += n(4);
        record.TOTAL_BALL += n(5);
        record.TOTAL_INNINGS += n(6);
        record.TOTAL_WICKET += n(7);
        record.TOTAL_MATCH += n(8);
        record.TOTAL_MATCHWON += n(9);
        record.HIGH_SCORE = n(10);  // the server takes each report's career high score
        record.TOTAL_FOURS += n(12);
        record.TOTAL_SIXES += n(13);
        record.TOTAL_FIFTIES += n(14);
        record.TOTAL_HUNDRED += n(15);
        record.AVAILABLE_STARS += toUnsigned(n(16));
        const auto trophies = nlohmann::json::parse(e.args[17].asString(), nullptr, false);
        if (trophies.is_object()) {
            for (const auto& [name, won] : trophies.items()) {
                if (!won.is_boolean() || !won.get<bool>() || record.TROPHY_DATA[name]) continue;
                record.TROPHY_DATA[name] = true;
                if (name != "training") ++record.TOTAL_TROPHY;
            }
        }
    };
    for (const Entry& e : answered_)
        if (e.attempt > askedAt) apply(e);
    for (const Entry& e : queue_) {
        const bool heard = e.id == inFlight_ && e.attempt <= askedAt;
        if (!heard) apply(e);
    }
    deriveCareerRates(record);
}

void ScoreReports::resetForTests() { key.stop(); }

}  // namespace pv::game
