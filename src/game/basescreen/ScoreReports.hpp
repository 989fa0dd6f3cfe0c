#pragma once
// The outbox of the reports the game owes the game server (a player's career
// report, a side's score). Each report is written to the local store before it
// is sent and removed only when the server has answered it, so a report that
// cannot be delivered now (no network, server down, the game closed meanwhile)
// waits and goes out later. Reports go one at a time, oldest first: the server
// takes the career high score and the trophies of the latest report as they
// come, so the order matters.
//
// Stored under the key "pendingReports" of the store "pitchvale": the JSON text
// of an array of {"id": "...", "method": "pitchvale.updateUserScore", "args":
// [...]}, oldest first ("[]" when nothing waits). Only the report methods are
// read back; a stored outbox holding anything else (an entry of another shape,
// text too large or too deeply nested to read) is first kept whole under a key
// of its own (see `asideKey`), so nothing is lost and start-up goes on.
//
// Each entry keeps one id from the moment it is queued, sent with every attempt
// (the Idempotency-Key header of the remoting line): a server that committed a
// report whose reply was lost knows the next attempt for the same report.
//
// When the waiting reports are tried again: whenever the game server answers
// any call (`serverAnswered`), when a new report is queued, and once at start-up.
// A report for a player goes with his current access token, asked for at each
// attempt (never stored); one for a player who is not signed in waits.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/Clock.hpp"
#include "platform/net/amf/Value.hpp"

namespace pv::game {

class UserData;

using ReportId = uint64_t;  // 0 names no report

// How a report reaches the game server. `done` runs once, later or at once, on
// the game's thread.
class ReportLine {
public:
    enum class Outcome {
        Answered,  // a result came back (its content is not used)
        Refused,   // the server answered with a fault: sending it again cannot help
        Failed,    // no answer: no connection, the call not delivered, a reply that cannot be read
    };
    virtual ~ReportLine() = default;
    // `warn`: a failure shows the network toast. `key` is the report's own id,
    // the same at every attempt.
    virtual void call(const std::string& method, const std::vector<amf::Value>& args, const std::string& key, bool warn,
                      std::function<void(Outcome)> done) = 0;
};

// Reports over the game server's remoting gateway (the current `remoting::Gateway`).
std::unique_ptr<ReportLine> makeRemoteReportLine();

class ScoreReports {
public:
    static ScoreReports key;

    static constexpr const char* STORE_KEY = "pendingReports";
    // Beyond this many waiting reports the oldest gives way: the store must not grow without end.
    static constexpr size_t MAX_WAITING = 200;
    // A stored outbox longer than this is not read (it is kept aside).
    static constexpr size_t MAX_STORED_TEXT = size_t{1} << 20;

    using Store = std::function<void(const std::string& key, const nlohmann::json& value)>;

    ScoreReports();
    ~ScoreReports();
    ScoreReports(const ScoreReports&) = delete;
    ScoreReports& operator=(const ScoreReports&) = delete;

    // At start-up, once the local store is open and the gateway runs: reports go
    // over the game server's gateway, every answer of the server to any call
    // sends what waits, the outbox is written through `store` (the root's
    // storeToSO), and what an earlier run left (`storedText`) is sent.
    void start(Store store, const std::string& storedText);
    // At the end of a run: neither line nor store, and nothing kept in memory
    // (what waits is in the store).
    void stop();

    // Where reports go and where the outbox is written.
    void setLine(std::unique_ptr<ReportLine> line);
    void setStore(Store store) { store_ = std::move(store); }
    // Takes the stored outbox of an earlier run (entries it cannot read are
    // skipped) in front of anything queued since, and tries to send it.
    void restore(const std::string& text);

    // Queues a report, stores the outbox, and sends it when its turn comes.
    // `onAnswered` runs when the server has answered it, unless `alive` has
    // expired by then or `forget` was called; it never runs for a refused report.
    ReportId send(const std::string& method, std::vector<amf::Value> args, std::function<void()> onAnswered = {},
                  Token alive = {});
    // Drops the reply handler; the report itself still goes.
    void forget(ReportId id);

    // The game server answered a call: the waiting reports go now.
    void serverAnswered();

    size_t waiting() const { return queue_.size(); }
    bool inFlight() const { return inFlight_ != 0; }
    bool holds(ReportId id) const;
    // The id a queued report is sent with (empty when it is not queued).
    std::string keyOf(ReportId id) const;
    // The stored form (see the top of this file).
    std::string storedText() const;

    // For a reader of the server's career record: `mark()` when the record is
    // asked for; when it arrives, `overlayUnheard(record, mark)` adds to the
    // copied record the career reports of the same player that the server had
    // not received when it was asked (those still waiting, or sent after the
    // mark, answered since or not), so copying the server's record never drops a match it has not yet heard of.
    uint64_t mark() const { return attempts_; }
    void overlayUnheard(UserData& record, uint64_t askedAt) const;

    // Tests share one process: an empty outbox without line or store (as `stop`).
    static void resetForTests();

private:
    struct Entry {
        ReportId id = 0;
        std::string key;  // stable across attempts and runs
        std::string method;
        std::vector<amf::Value> args;
        bool fresh = true;     // never tried: a failure tells the player
        uint64_t attempt = 0;  // the attempt in flight (0: none)
    };
    struct Handler {
        std::function<void()> fn;
        Token alive;
        bool bound = false;  // `alive` was given
    };

    static bool sendable(const Entry& e);
    void kick();
    void finished(ReportId id, ReportLine::Outcome outcome);
    void persist();
    void trim();

    std::unique_ptr<ReportLine> line_;
    Store store_;
    std::deque<Entry> queue_;
    // Career reports answered lately, with their attempts, for overlayUnheard.
    std::deque<Entry> answered_;
    std::map<ReportId, Handler> handlers_;
    ReportId nextId_ = 1;
    ReportId inFlight_ = 0;
    uint64_t attempts_ = 0;
    bool hearsAnswers_ = false;  // `start` made it the listener of every answer of the server
    // Replies of a line outlive nothing: they check this first.
    CallGroup alive_;
};

}  // namespace pv::game
