/*
 * Keeps tables, waiting players, running matches and win records in a database, with copies in
 * memory for reading. A change is committed first and copied to memory after, so a failed
 * transaction leaves the maps as they were. Stars take a longer way: a starting or ending match
 * queues moves in the same transaction as its own rows, and applyQueuedMoves() later hands them to
 * accounts_ one by one. A match ends through finish() inside a transaction, then forget(), then
 * the queue.
 */
#include "Store.hpp"

#include <algorithm>
#include <iostream>
#include <nlohmann/json.hpp>
#include <random>

namespace mpserver {

namespace {

// Reads a stored JSON list. Text that does not parse or is not an array gives an empty list, and
// elements that are not integers are skipped.
std::vector<int64_t> numbers(const std::string& jsonText) {
    std::vector<int64_t> out;
    auto j = nlohmann::json::parse(jsonText, nullptr, false);
    if (j.is_array())
        for (auto& v : j)
            if (v.is_number_integer()) out.push_back(v.get<int64_t>());
    return out;
}

std::string randomId() {
    std::random_device device;
    std::mt19937_64 bits((static_cast<uint64_t>(device()) << 32) ^ device());
    // Sixteen hex digits and the closing zero byte.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits()));
    return text;
}

bool contains(const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

const char* kSchema = R"(
    CREATE TABLE IF NOT EXISTS tables (table_id INTEGER PRIMARY KEY, room_name TEXT UNIQUE NOT NULL,
        table_name TEXT NOT NULL, entry_points INTEGER NOT NULL, win_points INTEGER NOT NULL,
        no_of_balls INTEGER NOT NULL, max_player INTEGER NOT NULL);
    CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);
    CREATE TABLE IF NOT EXISTS records (fb_id TEXT PRIMARY KEY, wins INTEGER NOT NULL DEFAULT 0,
        losses INTEGER NOT NULL DEFAULT 0, ties INTEGER NOT NULL DEFAULT 0);
    CREATE TABLE IF NOT EXISTS waiting (table_id INTEGER PRIMARY KEY, fb_id TEXT NOT NULL);
    CREATE TABLE IF NOT EXISTS matches (match_id INTEGER PRIMARY KEY AUTOINCREMENT, table_id INTEGER NOT NULL,
        first TEXT NOT NULL, second TEXT NOT NULL, catchers TEXT NOT NULL, deliveries TEXT NOT NULL,
        running INTEGER NOT NULL DEFAULT 1);
    CREATE TABLE IF NOT EXISTS balls (match_id INTEGER NOT NULL, fb_id TEXT NOT NULL, ball_no INTEGER NOT NULL,
        code INTEGER NOT NULL, PRIMARY KEY (match_id, fb_id, ball_no));
    CREATE TABLE IF NOT EXISTS moves (move_id INTEGER PRIMARY KEY AUTOINCREMENT, move_key TEXT UNIQUE NOT NULL,
        fb_id TEXT NOT NULL, amount INTEGER NOT NULL, refund_of TEXT NOT NULL DEFAULT '');
)";

}  // namespace

// A code of -1 is a dismissal and adds no runs; other codes count as runs. So 4, -1, 6 gives 10
// runs and 1 wicket.
BallTotals totals(const std::vector<int64_t>& codes) {
    BallTotals t;
    for (int64_t c : codes) {
        if (c == -1) ++t.wickets;
        else t.runs += c;
    }
    return t;
}

// More runs win; equal runs, fewer dismissals; equal both, a tie.
std::vector<std::string> playedWinners(const Match& m) {
    // With 12 runs each and 1 wicket against 2, the player with 1 wicket wins.
    const BallTotals a = totals(m.ballsOf(m.first)), b = totals(m.ballsOf(m.second));
    if (a.runs != b.runs) return {a.runs > b.runs ? m.first : m.second};
    if (a.wickets != b.wickets) return {a.wickets < b.wickets ? m.first : m.second};
    // Two names are how finish() recognises a tie.
    return {m.first, m.second};
}

const std::vector<int64_t>& Match::ballsOf(const std::string& player) const {
    // One shared empty list, so that a reference can be returned for a player without balls and
    // the const lookup adds no entry.
    static const std::vector<int64_t> none;
    auto it = balls.find(player);
    return it == balls.end() ? none : it->second;
}

Store::Store(const std::string& path, const std::string& accountsPath)
    : db_(path, kSqlConnection), accounts_(accountsPath.empty() ? path : accountsPath, !accountsPath.empty()) {
    // The order matters: migrate() alters tables the schema has made, load() needs the columns
    // migrate() adds, and the last two steps work on the matches and the movesQueued_ flag that
    // load() fills in.
    db_.exec(kSchema);
    migrate();
    seed();
    load();
    applyQueuedMoves();
    settleCompleteMatches();
}

// Files of earlier builds: matches without their fee and verdict, and a wallet
// of the server's own whose stars are not the players' (only the records stay).
void Store::migrate() {
    db_.transaction([&] {
        const char* columns[][2] = {{"fee", "INTEGER NOT NULL DEFAULT 0"},
                                    {"winners", "TEXT NOT NULL DEFAULT ''"},
                                    {"winner_chip", "INTEGER NOT NULL DEFAULT 0"},
                                    {"ended_by", "TEXT NOT NULL DEFAULT ''"}};
        // Adding only the missing columns lets this run at every start. Matches from before the
        // fee column get a fee of 0.
        for (auto& [name, type] : columns)
            if (!db_.hasColumn("matches", name))
                db_.exec(std::string("ALTER TABLE matches ADD COLUMN ") + name + " " + type);
        // Dropping the old table makes this copy happen once. OR IGNORE keeps a record that is
        // already in the new table.
        if (db_.hasTable("players")) {
            db_.exec("INSERT OR IGNORE INTO records SELECT fb_id, wins, losses, ties FROM players");
            db_.exec("DROP TABLE players");
        }
        db_.exec("CREATE INDEX IF NOT EXISTS matches_running ON matches (table_id) WHERE running = 1");
        // A new id is drawn at each start but stored only if there is none yet. It must stay the
        // same for the file's life, because move keys begin with it.
        db_.run("INSERT OR IGNORE INTO meta VALUES ('store_id', ?)", {randomId()});
    });
    // Read back rather than taken from randomId(), since the insert may have been ignored.
    standin::Statement id = db_.query("SELECT value FROM meta WHERE key = 'store_id'");
    if (id.step()) storeId_ = id.text(0);
}

void Store::seed() {
    // Any existing row stops the seeding, so tables changed in the database are not overwritten.
    if (db_.scalar("SELECT COUNT(*) FROM tables") > 0) return;
    struct Seed {
        const char* room;
        const char* name;
        int64_t fee, prize, balls;
    };
    // Fee, prize and balls per player. At Quick Single both players pay 10 and the winner gets 18
    // of the 20, a gain of 8.
    static constexpr Seed kTables[] = {
        {"room_free_hit", "Free Hit", 0, 5, 3},         {"room_quick_single", "Quick Single", 10, 18, 6},
        {"room_power_play", "Power Play", 25, 45, 9},   {"room_big_hitters", "Big Hitters", 50, 90, 12},
        {"room_super_over", "Super Over", 100, 180, 6},
    };
    // All rows or none: a partly filled table would pass the check above at the next start and
    // never be completed.
    db_.transaction([&] {
        int64_t id = 1;
        for (const Seed& s : kTables)
            db_.run("INSERT INTO tables VALUES (?, ?, ?, ?, ?, ?, 2)",
                    {id++, std::string(s.room), std::string(s.name), s.fee, s.prize, s.balls});
    });
}

void Store::load() {
    standin::Statement t = db_.query(
        "SELECT table_id, room_name, table_name, entry_points, win_points, no_of_balls, max_player FROM tables"
        " ORDER BY table_id");
    while (t.step())
        tables_.push_back(
            Table{t.integer(0), t.text(1), t.text(2), t.integer(3), t.integer(4), t.integer(5), t.integer(6)});

    standin::Statement w = db_.query("SELECT table_id, fb_id FROM waiting");
    while (w.step()) waiting_[w.integer(0)] = w.text(1);

    standin::Statement m =
        db_.query("SELECT match_id, table_id, first, second, catchers, deliveries, fee FROM matches WHERE running = 1");
    while (m.step()) {
        Match match{m.integer(0),       m.integer(1),       m.text(2),    m.text(3),
                    numbers(m.text(4)), numbers(m.text(5)), m.integer(6), {}};
        // Both players get an entry, even before their first ball.
        match.balls[match.first];
        match.balls[match.second];
        // The order by ball_no rebuilds each list as it was played; addBall() numbers the next
        // ball from the list's length.
        standin::Statement b =
            db_.query("SELECT fb_id, code FROM balls WHERE match_id = ? ORDER BY ball_no", {match.id});
        while (b.step()) match.balls[b.text(0)].push_back(b.integer(1));
        // The index is filled before the match is moved into running_, which may leave its strings
        // empty.
        byPlayer_.emplace(match.first, match.id);
        byPlayer_.emplace(match.second, match.id);
        running_.emplace(match.id, std::move(match));
    }
    // Moves left by an earlier run are picked up by the next applyQueuedMoves().
    movesQueued_ = db_.scalar("SELECT COUNT(*) FROM moves") > 0;
}

// A match whose last ball was stored but not its verdict (a build that wrote
// them apart, stopped in between) is decided now.
void Store::settleCompleteMatches() {
    // The ids are a copy, so forget() can erase from running_ during the loop.
    for (int64_t id : runningMatchIds()) {
        const Match& m = running_.at(id);
        const Table* t = table(m.tableId);
        // Without its table the number of balls is unknown, so the match stays running.
        if (!t) continue;
        const auto over = [&](const std::string& p) {
            return static_cast<int64_t>(m.ballsOf(p).size()) >= t->noOfBalls;
        };
        if (!over(m.first) || !over(m.second)) continue;
        std::cerr << "pitchvale-mpserver: match " << id << " was complete without a verdict: settled\n";
        // The reference m is valid until forget() erases the match, so the verdict is written
        // first.
        db_.transaction([&] { finish(m, playedWinners(m), "play"); });
        forget(id);
    }
    applyQueuedMoves();
}

const Table* Store::tableByRoom(const std::string& room) const {
    for (const Table& t : tables_)
        if (t.roomName == room) return &t;
    return nullptr;
}

const Table* Store::table(int64_t id) const {
    for (const Table& t : tables_)
        if (t.id == id) return &t;
    return nullptr;
}

// Reads a record once and then answers from records_. A player without a row gets zeros, which are
// kept too. As finish() updates only the database, forget() must drop the kept copy.
Record Store::record(const std::string& fbId) {
    auto it = records_.find(fbId);
    if (it != records_.end()) return it->second;
    Record r;
    standin::Statement row = db_.query("SELECT wins, losses, ties FROM records WHERE fb_id = ?", {fbId});
    if (row.step()) r = Record{row.integer(0), row.integer(1), row.integer(2)};
    records_.emplace(fbId, r);
    return r;
}

std::optional<std::string> Store::waiting(int64_t tableId) const {
    auto it = waiting_.find(tableId);
    if (it == waiting_.end()) return std::nullopt;
    return it->second;
}

std::optional<int64_t> Store::waitingTableOf(const std::string& fbId) const {
    for (const auto& [tableId, id] : waiting_)
        if (id == fbId) return tableId;
    return std::nullopt;
}

// A table holds one waiting player; a second call replaces the first. The counter lets a reader
// that remembers its value see that a list made from the waiting players is out of date.
void Store::setWaiting(int64_t tableId, const std::string& fbId) {
    db_.transaction([&] { db_.run("INSERT OR REPLACE INTO waiting VALUES (?, ?)", {tableId, fbId}); });
    waiting_[tableId] = fbId;
    ++waitingChanges_;
}

void Store::clearWaiting(int64_t tableId) {
    db_.transaction([&] { db_.run("DELETE FROM waiting WHERE table_id = ?", {tableId}); });
    waiting_.erase(tableId);
    ++waitingChanges_;
}

// If the player has several running matches at this table, the highest id, the newest, is taken:
// of 7 and 9 it is 9.
const Match* Store::runningMatch(int64_t tableId, const std::string& fbId) const {
    const Match* found = nullptr;
    auto [from, to] = byPlayer_.equal_range(fbId);
    for (auto it = from; it != to; ++it) {
        const Match& m = running_.at(it->second);
        if (m.tableId == tableId && (!found || m.id > found->id)) found = &m;
    }
    return found;
}

// With several running matches this gives whichever one the lookup finds. at() relies on byPlayer_
// and running_ changing together, as they do in load(), startMatch() and forget().
const Match* Store::runningMatchOf(const std::string& fbId) const {
    auto it = byPlayer_.find(fbId);
    return it == byPlayer_.end() ? nullptr : &running_.at(it->second);
}

std::vector<int64_t> Store::runningMatchIds() const {
    std::vector<int64_t> ids;
    for (const auto& [id, m] : running_) ids.push_back(id);
    return ids;
}

// Null once the match has ended. The pointer is good until forget() erases the match.
const Match* Store::match(int64_t id) const {
    auto it = running_.find(id);
    return it == running_.end() ? nullptr : &it->second;
}

// The same store, match, kind and player give the same key, such as "<store id>/12/fee/<player>".
// That makes a repeated move recognisable and lets a refund name its fee.
std::string Store::moveKey(int64_t matchId, const char* kind, const std::string& fbId) const {
    return storeId_ + "/" + std::to_string(matchId) + "/" + kind + "/" + fbId;
}

// Called inside the caller's transaction, so a move is stored only together with the match change
// behind it. A key still in the queue is not added twice.
void Store::queueMove(const std::string& key, const std::string& fbId, int64_t amount, const std::string& refundOf) {
    db_.run("INSERT OR IGNORE INTO moves (move_key, fb_id, amount, refund_of) VALUES (?, ?, ?, ?)",
            {key, fbId, amount, refundOf});
    // If the transaction is rolled back the flag stays set, which costs one look at an empty
    // queue.
    movesQueued_ = true;
}

// Returns true when the queue is empty and false when a failure left moves waiting.
bool Store::applyQueuedMoves() {
    if (!movesQueued_) return true;
    try {
        for (;;) {
            StarMove m;
            int64_t id = 0;
            {
                // The inner block ends this read before accounts_ and the delete below do their
                // writing.
                standin::Statement r =
                    db_.query("SELECT move_id, move_key, fb_id, amount, refund_of FROM moves ORDER BY move_id LIMIT 1");
                if (!r.step()) break;
                id = r.integer(0);
                m = StarMove{r.text(1), r.text(2), r.integer(3), r.text(4)};
            }
            // Applied first, deleted second: a stop in between loses no move, but hands it over
            // again under the same key at the next try.
            accounts_.apply(m);
            db_.transaction([&] { db_.run("DELETE FROM moves WHERE move_id = ?", {id}); });
        }
        // Reached only when no row is left; an exception skips it, so the flag stays set for the
        // retry.
        movesQueued_ = false;
    } catch (const std::exception& e) {
        // In order, or a refund could run before its fee: the rest waits for the next try.
        std::cerr << "pitchvale-mpserver: stars not moved yet (" << e.what() << "), will retry\n";
    }
    return !movesQueued_;
}

const Match& Store::startMatch(const Table& t, const std::string& first, const std::string& second,
                               const std::vector<int64_t>& catchers, const std::vector<int64_t>& deliveries) {
    // The id is 0 until the insert below provides the real one.
    Match m{0, t.id, first, second, catchers, deliveries, t.entryPoints, {}};
    m.balls[first];
    m.balls[second];
    db_.transaction([&] {
        db_.run("DELETE FROM waiting WHERE table_id = ?", {t.id});
        db_.run("INSERT INTO matches (table_id, first, second, catchers, deliveries, fee) VALUES (?, ?, ?, ?, ?, ?)",
                {t.id, first, second, nlohmann::json(catchers).dump(), nlohmann::json(deliveries).dump(), m.fee});
        // Read before the fees are queued, because their inserts would replace the last row id.
        m.id = db_.lastInsertId();
        // A fee of 25 queues -25 for each player; a free table queues nothing.
        if (m.fee > 0)
            for (const std::string& id : {first, second}) queueMove(moveKey(m.id, "fee", id), id, -m.fee);
    });
    waiting_.erase(t.id);
    ++waitingChanges_;
    byPlayer_.emplace(first, m.id);
    byPlayer_.emplace(second, m.id);
    const Match& stored = running_.emplace(m.id, std::move(m)).first->second;
    // After the commit, so a failure to move stars does not undo the start of the match; the moves
    // stay queued.
    applyQueuedMoves();
    return stored;
}

// Stores one ball and returns the verdict if it was the last one needed. No value means either
// that the match goes on or that no such match is running.
std::optional<Verdict> Store::addBall(int64_t matchId, const std::string& fbId, int64_t code) {
    auto it = running_.find(matchId);
    if (it == running_.end()) return std::nullopt;
    Match& m = it->second;
    const Table* t = table(m.tableId);
    // The ball is tried on a copy: finish() needs the totals with it, while the match in memory
    // must stay unchanged if the transaction throws.
    Match after = m;
    after.balls[fbId].push_back(code);
    // Numbers start at 1, so after two balls the next is 3.
    const int64_t ballNo = static_cast<int64_t>(after.balls[fbId].size());
    const auto over = [&](const std::string& p) {
        return t && static_cast<int64_t>(after.ballsOf(p).size()) >= t->noOfBalls;
    };
    std::optional<Verdict> verdict;
    db_.transaction([&] {
        db_.run("INSERT INTO balls VALUES (?, ?, ?, ?)", {matchId, fbId, ballNo, code});
        // Leaves only the lambda, so the ball is still stored. With 3 balls each, a count of 3
        // against 2 ends here and the match goes on.
        if (!over(after.first) || !over(after.second)) return;
        verdict = finish(after, playedWinners(after), "play");
    });
    m.balls[fbId].push_back(code);
    if (verdict) {
        forget(matchId);
        applyQueuedMoves();
    }
    return verdict;
}

// Ends a running match for the players in `stayed`: one name wins, two names tie and get refunds,
// and with none both take a loss and no prize moves. An id that is not running makes at() throw.
Verdict Store::endEarly(int64_t matchId, const std::vector<std::string>& stayed) {
    const Match m = running_.at(matchId);
    Verdict v;
    db_.transaction([&] { v = finish(m, stayed, "forfeit"); });
    forget(matchId);
    applyQueuedMoves();
    return v;
}

// Inside a transaction: the match ends with its verdict, the records and the
// stars it moves. A tie gives each player back what his fee really took.
Verdict Store::finish(const Match& m, std::vector<std::string> winners, const char* endedBy) {
    const Table* t = table(m.tableId);
    const bool tie = winners.size() > 1;
    // The chip is the fee on a tie and the table's prize otherwise: at Super Over 100 or 180. It
    // is 0 for a win when the table is not found.
    Verdict v{winners, tie ? m.fee : (t ? t->winPoints : 0)};
    db_.run("UPDATE matches SET running = 0, winners = ?, winner_chip = ?, ended_by = ? WHERE match_id = ?",
            {nlohmann::json(winners).dump(), v.chip, std::string(endedBy), m.id});
    for (const std::string& id : {m.first, m.second}) {
        const bool won = contains(winners, id);
        const std::string column = tie ? "ties" : won ? "wins" : "losses";
        // Makes sure there is a row for the update to count in.
        db_.run("INSERT INTO records (fb_id) VALUES (?) ON CONFLICT (fb_id) DO NOTHING", {id});
        // A column name cannot be bound as a value; this one is always one of the three literals
        // above.
        db_.run("UPDATE records SET " + column + " = " + column + " + 1 WHERE fb_id = ?", {id});
        // A refund carries the amount 0 and the key of the fee it undoes, while a prize carries
        // its own amount.
        if (tie) queueMove(moveKey(m.id, "refund", id), id, 0, moveKey(m.id, "fee", id));
        else if (won && v.chip > 0) queueMove(moveKey(m.id, "prize", id), id, v.chip);
    }
    return v;
}

// Takes an ended match out of memory, after its verdict is committed. Pointers and references to
// the match end here.
void Store::forget(int64_t matchId) {
    auto it = running_.find(matchId);
    if (it == running_.end()) return;
    for (const std::string& id : {it->second.first, it->second.second}) {
        // The next record() then reads the new counts from the database.
        records_.erase(id);
        auto [from, to] = byPlayer_.equal_range(id);
        for (auto p = from; p != to; ++p)
            if (p->second == matchId) {
                // Only this match's entry goes; the player's other matches stay indexed. The loop
                // must stop here, since erasing invalidates p.
                byPlayer_.erase(p);
                break;
            }
    }
    running_.erase(it);
}

}  // namespace mpserver
