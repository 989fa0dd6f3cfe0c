#include "Store.hpp"

#include <sqlite3.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <variant>

namespace mpserver {

namespace {

using Value = std::variant<int64_t, std::string>;

class Stmt {
public:
    Stmt(sqlite3* db, const char* sql, const std::vector<Value>& values = {}) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
        int i = 1;
        for (const Value& v : values) {
            if (auto* n = std::get_if<int64_t>(&v)) sqlite3_bind_int64(s_, i++, *n);
            else {
                const auto& t = std::get<std::string>(v);
                sqlite3_bind_text(s_, i++, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
            }
        }
    }
    ~Stmt() { sqlite3_finalize(s_); }
    bool row() {
        int rc = sqlite3_step(s_);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
        return false;
    }
    int64_t num(int c) const { return sqlite3_column_int64(s_, c); }
    std::string text(int c) const {
        auto* p = sqlite3_column_text(s_, c);
        return p ? std::string(reinterpret_cast<const char*>(p)) : std::string();
    }

private:
    sqlite3* db_;
    sqlite3_stmt* s_ = nullptr;
};

void run(sqlite3* db, const char* sql, const std::vector<Value>& values = {}) {
    Stmt s(db, sql, values);
    while (s.row()) {
    }
}

// One durable transaction; rolled back when the work throws.
template <class Fn>
void transaction(sqlite3* db, Fn&& fn) {
    run(db, "BEGIN IMMEDIATE");
    try {
        fn();
        run(db, "COMMIT");
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

std::vector<int64_t> numbers(const std::string& jsonText) {
    std::vector<int64_t> out;
    auto j = nlohmann::json::parse(jsonText, nullptr, false);
    if (j.is_array())
        for (auto& v : j)
            if (v.is_number_integer()) out.push_back(v.get<int64_t>());
    return out;
}

Table tableRow(const Stmt& s) {
    return Table{s.num(0), s.text(1), s.text(2), s.num(3), s.num(4), s.num(5), s.num(6)};
}

constexpr const char* kTableColumns =
    "SELECT table_id, room_name, table_name, entry_points, win_points, no_of_balls, max_player FROM tables ";

}  // namespace

Store::Store(const std::string& path) {
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
        std::string why = db_ ? sqlite3_errmsg(db_) : "cannot open";
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error(path + ": " + why);
    }
    sqlite3_busy_timeout(db_, 2000);
    exec("PRAGMA synchronous=FULL");
    exec(R"(
        CREATE TABLE IF NOT EXISTS tables (table_id INTEGER PRIMARY KEY, room_name TEXT UNIQUE NOT NULL,
            table_name TEXT NOT NULL, entry_points INTEGER NOT NULL, win_points INTEGER NOT NULL,
            no_of_balls INTEGER NOT NULL, max_player INTEGER NOT NULL);
        CREATE TABLE IF NOT EXISTS players (fb_id TEXT PRIMARY KEY, name TEXT NOT NULL, stars INTEGER NOT NULL,
            wins INTEGER NOT NULL DEFAULT 0, losses INTEGER NOT NULL DEFAULT 0, ties INTEGER NOT NULL DEFAULT 0);
        CREATE TABLE IF NOT EXISTS waiting (table_id INTEGER PRIMARY KEY, fb_id TEXT NOT NULL);
        CREATE TABLE IF NOT EXISTS matches (match_id INTEGER PRIMARY KEY AUTOINCREMENT, table_id INTEGER NOT NULL,
            first TEXT NOT NULL, second TEXT NOT NULL, catchers TEXT NOT NULL, deliveries TEXT NOT NULL,
            running INTEGER NOT NULL DEFAULT 1);
        CREATE TABLE IF NOT EXISTS balls (match_id INTEGER NOT NULL, fb_id TEXT NOT NULL, ball_no INTEGER NOT NULL,
            code INTEGER NOT NULL, PRIMARY KEY (match_id, fb_id, ball_no));
    )");
    seed();
}

Store::~Store() { sqlite3_close(db_); }

void Store::exec(const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string why = err ? err : "sqlite error";
        sqlite3_free(err);
        throw std::runtime_error(why);
    }
}

void Store::seed() {
    Stmt count(db_, "SELECT COUNT(*) FROM tables");
    if (count.row() && count.num(0) > 0) return;
    struct Seed { const char* room; const char* name; int64_t fee, prize, balls; };
    static constexpr Seed kTables[] = {
        {"room_free_hit", "Free Hit", 0, 5, 3},     {"room_quick_single", "Quick Single", 10, 18, 6},
        {"room_power_play", "Power Play", 25, 45, 9}, {"room_big_hitters", "Big Hitters", 50, 90, 12},
        {"room_super_over", "Super Over", 100, 180, 6},
    };
    transaction(db_, [&] {
        int64_t id = 1;
        for (const Seed& s : kTables)
            run(db_, "INSERT INTO tables VALUES (?, ?, ?, ?, ?, ?, 2)",
                {id++, std::string(s.room), std::string(s.name), s.fee, s.prize, s.balls});
    });
}

std::vector<Table> Store::tables() {
    std::vector<Table> out;
    Stmt s(db_, (std::string(kTableColumns) + "ORDER BY table_id").c_str());
    while (s.row()) out.push_back(tableRow(s));
    return out;
}

std::optional<Table> Store::tableByRoom(const std::string& room) {
    Stmt s(db_, (std::string(kTableColumns) + "WHERE room_name = ?").c_str(), {room});
    if (s.row()) return tableRow(s);
    return std::nullopt;
}

std::optional<Table> Store::table(int64_t id) {
    Stmt s(db_, (std::string(kTableColumns) + "WHERE table_id = ?").c_str(), {id});
    if (s.row()) return tableRow(s);
    return std::nullopt;
}

Player Store::player(const std::string& fbId) {
    {
        Stmt s(db_, "SELECT fb_id, name, stars, wins, losses, ties FROM players WHERE fb_id = ?", {fbId});
        if (s.row()) return Player{s.text(0), s.text(1), s.num(2), s.num(3), s.num(4), s.num(5)};
    }
    Player p{fbId, "Player " + fbId.substr(fbId.size() > 4 ? fbId.size() - 4 : 0), kStartingStars};
    transaction(db_, [&] {
        run(db_, "INSERT OR IGNORE INTO players (fb_id, name, stars) VALUES (?, ?, ?)", {p.fbId, p.name, p.stars});
    });
    return p;
}

std::optional<std::string> Store::waiting(int64_t tableId) {
    Stmt s(db_, "SELECT fb_id FROM waiting WHERE table_id = ?", {tableId});
    if (s.row()) return s.text(0);
    return std::nullopt;
}

void Store::setWaiting(int64_t tableId, const std::string& fbId) {
    transaction(db_, [&] { run(db_, "INSERT OR REPLACE INTO waiting VALUES (?, ?)", {tableId, fbId}); });
}

void Store::clearWaiting(int64_t tableId) {
    transaction(db_, [&] { run(db_, "DELETE FROM waiting WHERE table_id = ?", {tableId}); });
}

void Store::clearWaitingOf(const std::string& fbId) {
    transaction(db_, [&] { run(db_, "DELETE FROM waiting WHERE fb_id = ?", {fbId}); });
}

std::optional<Match> Store::runningMatch(int64_t tableId, const std::string& fbId) {
    Match m;
    {
        Stmt s(db_,
               "SELECT match_id, first, second, catchers, deliveries FROM matches WHERE running = 1 AND table_id = ? "
               "AND (first = ? OR second = ?) ORDER BY match_id DESC LIMIT 1",
               {tableId, fbId, fbId});
        if (!s.row()) return std::nullopt;
        m = Match{s.num(0), tableId, s.text(1), s.text(2), numbers(s.text(3)), numbers(s.text(4))};
    }
    m.balls[m.first];
    m.balls[m.second];
    Stmt b(db_, "SELECT fb_id, code FROM balls WHERE match_id = ? ORDER BY ball_no", {m.id});
    while (b.row()) m.balls[b.text(0)].push_back(b.num(1));
    return m;
}

Match Store::startMatch(const Table& t, const std::string& first, const std::string& second,
                        const std::vector<int64_t>& catchers, const std::vector<int64_t>& deliveries) {
    player(first);
    player(second);
    Match m{0, t.id, first, second, catchers, deliveries};
    m.balls[first];
    m.balls[second];
    transaction(db_, [&] {
        run(db_, "DELETE FROM waiting WHERE table_id = ?", {t.id});
        run(db_, "INSERT INTO matches (table_id, first, second, catchers, deliveries) VALUES (?, ?, ?, ?, ?)",
            {t.id, first, second, nlohmann::json(catchers).dump(), nlohmann::json(deliveries).dump()});
        m.id = sqlite3_last_insert_rowid(db_);
        for (const std::string& id : {first, second})
            run(db_, "UPDATE players SET stars = MAX(0, stars - ?) WHERE fb_id = ?", {t.entryPoints, id});
    });
    return m;
}

void Store::addBall(int64_t matchId, const std::string& fbId, int64_t ballNo, int64_t code) {
    transaction(db_, [&] { run(db_, "INSERT INTO balls VALUES (?, ?, ?, ?)", {matchId, fbId, ballNo, code}); });
}

void Store::finishMatch(int64_t matchId, const std::vector<std::string>& winners, int64_t winnerChip) {
    transaction(db_, [&] {
        std::string first, second;
        {
            Stmt s(db_, "SELECT first, second FROM matches WHERE match_id = ?", {matchId});
            if (!s.row()) return;
            first = s.text(0);
            second = s.text(1);
        }
        run(db_, "UPDATE matches SET running = 0 WHERE match_id = ?", {matchId});
        const bool tie = winners.size() > 1;
        for (const std::string& id : {first, second}) {
            const bool won = std::find(winners.begin(), winners.end(), id) != winners.end();
            const char* column = tie ? "ties" : won ? "wins" : "losses";
            run(db_, (std::string("UPDATE players SET ") + column + " = " + column + " + 1 WHERE fb_id = ?").c_str(),
                {id});
            if (won) run(db_, "UPDATE players SET stars = stars + ? WHERE fb_id = ?", {winnerChip, id});
        }
    });
}

}  // namespace mpserver
