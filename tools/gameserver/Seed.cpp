// Schema and seed data of the stand-in game server.
//
// Seed data (written once, into a database that has no teams yet):
// - team_score: every team of the four tables ("kro_2019", "kro_2018" with the
//   eight league sides, "qv_2019" with the ten cup nations, "test_match" with the
//   fourteen test nations), ids and names from the game's own team tables, so the
//   ranking names each side as the game does everywhere else; team i (1-based)
//   of table t (0-based) starts at 2000 + (i * 7919 + t * 104729) mod 6000 runs,
//   so each table has its own order that is not the id order.
// - users: twelve players "fb_1001" .. "fb_1012"; player k has 6000 - 430k stars,
//   20 + 7k matches (as many innings), half of them won, 30 balls and 25 runs per
//   match plus 37k runs, wickets = matches - k mod 4, a high score of -(60 + k)
//   (not out) when k is a multiple of 3 and 40 + 5k otherwise, fours, sixes,
//   fifties and hundreds of runs / 20, 60, 400 and 1500, (5k) mod 17 two-player
//   wins, the first three holding trophies; nobody has spun the wheel yet.
// - live_matches: two fixtures of today (101 India v Australia, 102 England v
//   South Africa), two upcoming (103, 104) and two results (98, 99), with the cup
//   nations' logos as flags and their kits as shirt colours; each side's best
//   innings with the seeded player who played it. The commentary
//   (getLiveStream) is made from these rows as plain text.
#include "Seed.hpp"

#include <nlohmann/json.hpp>
#include <optional>

#include "game/basescreen/sub/TeamTable.hpp"

namespace gameserver {

namespace {

const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS team_score (
  table_name TEXT NOT NULL, team_id INTEGER NOT NULL, team_name TEXT NOT NULL, score INTEGER NOT NULL,
  PRIMARY KEY (table_name, team_id));
CREATE TABLE IF NOT EXISTS users (
  fb_id TEXT PRIMARY KEY, user_name TEXT NOT NULL DEFAULT '', email TEXT NOT NULL DEFAULT '',
  country TEXT NOT NULL DEFAULT '', star INTEGER NOT NULL DEFAULT 0, score INTEGER NOT NULL DEFAULT 0,
  ball INTEGER NOT NULL DEFAULT 0, innings INTEGER NOT NULL DEFAULT 0, wicket INTEGER NOT NULL DEFAULT 0,
  play INTEGER NOT NULL DEFAULT 0, won INTEGER NOT NULL DEFAULT 0, high_score INTEGER NOT NULL DEFAULT 0,
  four INTEGER NOT NULL DEFAULT 0, six INTEGER NOT NULL DEFAULT 0, fifty INTEGER NOT NULL DEFAULT 0,
  hundred INTEGER NOT NULL DEFAULT 0, multiplier_won INTEGER NOT NULL DEFAULT 0,
  trophy_data TEXT NOT NULL DEFAULT '', last_spin INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS score_reports (
  id INTEGER PRIMARY KEY, fb_id TEXT, user_name TEXT, email TEXT, country TEXT, runs INTEGER, balls INTEGER,
  innings INTEGER, wickets INTEGER, played INTEGER, won INTEGER, high_score REAL, trophy_now INTEGER,
  fours INTEGER, sixes INTEGER, fifties INTEGER, hundreds INTEGER, stars INTEGER, trophy_data TEXT);
CREATE TABLE IF NOT EXISTS live_matches (
  id INTEGER PRIMARY KEY, state TEXT NOT NULL, teamA_name TEXT, teamB_name TEXT, teamA_flag TEXT, teamB_flag TEXT,
  content TEXT, teamA_score INTEGER, teamB_score INTEGER, teamA_hs INTEGER, teamB_hs INTEGER,
  teamA_fb_id TEXT, teamB_fb_id TEXT, teamA_color TEXT, teamB_color TEXT);
CREATE TABLE IF NOT EXISTS live_reports (
  id INTEGER PRIMARY KEY, match_id INTEGER, side TEXT, runs INTEGER, fb_id TEXT);
CREATE TABLE IF NOT EXISTS calls (
  id INTEGER PRIMARY KEY, method TEXT NOT NULL, args TEXT NOT NULL, types TEXT NOT NULL DEFAULT '[]');

-- What the rankings sort on: each board reads its first rows off an index.
CREATE INDEX IF NOT EXISTS team_score_by_score ON team_score (table_name, score DESC, team_id);
CREATE INDEX IF NOT EXISTS users_by_star ON users (star DESC, fb_id);
CREATE INDEX IF NOT EXISTS users_by_score ON users (score DESC, fb_id);
CREATE INDEX IF NOT EXISTS users_by_four ON users (four DESC, fb_id);
CREATE INDEX IF NOT EXISTS users_by_six ON users (six DESC, fb_id);
CREATE INDEX IF NOT EXISTS users_by_fifty ON users (fifty DESC, fb_id);
CREATE INDEX IF NOT EXISTS users_by_hundred ON users (hundred DESC, fb_id);
CREATE INDEX IF NOT EXISTS users_by_high_score ON users (ABS(high_score) DESC, fb_id);
CREATE INDEX IF NOT EXISTS users_by_multiplier_won ON users (multiplier_won DESC, fb_id);

-- How many players hold each range of stars, in ranges of 64, 4096 and 262144
-- stars (levels 1, 2, 3: bucket = star >> 6, 12, 18), so that a player's place
-- is a sum of a few hundred counts at most, however many players there are.
-- Kept by triggers, so a write from any process that shares the file counts.
CREATE TABLE IF NOT EXISTS star_counts (
  level INTEGER NOT NULL, bucket INTEGER NOT NULL, players INTEGER NOT NULL,
  PRIMARY KEY (level, bucket)) WITHOUT ROWID;
CREATE TRIGGER IF NOT EXISTS users_counted AFTER INSERT ON users BEGIN
  INSERT INTO star_counts VALUES (1, NEW.star >> 6, 1), (2, NEW.star >> 12, 1), (3, NEW.star >> 18, 1)
    ON CONFLICT DO UPDATE SET players = players + 1;
END;
CREATE TRIGGER IF NOT EXISTS users_uncounted AFTER DELETE ON users BEGIN
  UPDATE star_counts SET players = players - 1
    WHERE (level, bucket) IN (VALUES (1, OLD.star >> 6), (2, OLD.star >> 12), (3, OLD.star >> 18));
END;
CREATE TRIGGER IF NOT EXISTS users_recounted AFTER UPDATE OF star ON users
  WHEN (OLD.star >> 6) IS NOT (NEW.star >> 6) BEGIN
  UPDATE star_counts SET players = players - 1
    WHERE (level, bucket) IN (VALUES (1, OLD.star >> 6), (2, OLD.star >> 12), (3, OLD.star >> 18));
  INSERT INTO star_counts VALUES (1, NEW.star >> 6, 1), (2, NEW.star >> 12, 1), (3, NEW.star >> 18, 1)
    ON CONFLICT DO UPDATE SET players = players + 1;
END;
)sql";

// The counts made afresh from the players, for a file that had players before
// the counts were kept.
const char* kRecount = R"sql(
DELETE FROM star_counts;
INSERT INTO star_counts SELECT 1, star >> 6, COUNT(*) FROM users GROUP BY 2;
INSERT INTO star_counts SELECT 2, star >> 12, COUNT(*) FROM users GROUP BY 2;
INSERT INTO star_counts SELECT 3, star >> 18, COUNT(*) FROM users GROUP BY 2;
)sql";

// The fixtures' nations are the cup's, with its logos and kits.
const pv::game::TeamEntry& nation(const char* name) {
    const auto teams = pv::game::qv19Mode().teams;
    for (const pv::game::TeamEntry& n : teams)
        if (n.name == name) return n;
    return teams.front();
}

std::string flag(const pv::game::TeamEntry& n) {
    return pv::game::teamLogoName(pv::game::qv19Mode().logoFolder, n.logo);
}

std::string kit(const pv::game::TeamEntry& n) {
    auto triple = [](const std::optional<pv::game::pitch::Rgb>& c) {
        const pv::game::pitch::Rgb rgb = c.value_or(pv::game::pitch::Rgb{});
        return nlohmann::json::array({rgb.r, rgb.g, rgb.b});
    };
    return nlohmann::json{
        {"body", triple(n.kit.body)}, {"helmet", triple(n.kit.helmet)}, {"calor", triple(n.kit.calor)}}
        .dump();
}

void seedTeams(standin::Database& db) {
    const auto& tables = teamTables();
    for (size_t t = 0; t < tables.size(); ++t)
        for (size_t i = 1; i <= tables[t].teams.size(); ++i)
            db.run("INSERT INTO team_score VALUES (?, ?, ?, ?)",
                   {tables[t].name, static_cast<int64_t>(i), tables[t].teams[i - 1],
                    static_cast<int64_t>(2000 + (i * 7919 + t * 104729) % 6000)});
}

// A database seeded by an older build may name the sides otherwise; their totals stay.
void renameTeams(standin::Database& db) {
    db.exec("BEGIN");
    for (const TeamTable& t : teamTables())
        for (size_t i = 1; i <= t.teams.size(); ++i)
            db.run("UPDATE team_score SET team_name = ?1 WHERE table_name = ?2 AND team_id = ?3 AND team_name <> ?1",
                   {t.teams[i - 1], t.name, static_cast<int64_t>(i)});
    db.exec("COMMIT");
}

void seedUsers(standin::Database& db) {
    struct Player {
        const char* name;
        const char* country;
    };
    const Player players[] = {{"Arjun Mehta", "IN"}, {"Liam Carter", "AU"},  {"Sara Khan", "PK"},
                              {"Tom Hughes", "GB"},  {"Nimal Perera", "LK"}, {"Kane Walker", "NZ"},
                              {"Thabo Nkosi", "ZA"}, {"Devon James", "JM"},  {"Rahim Uddin", "BD"},
                              {"Omar Zazai", "AF"},  {"Priya Nair", "IN"},   {"Jack Brown", "GB"}};
    const char* trophies[] = {R"({"kro19_2over":true,"qv19_5over_e":true,"training":true})",
                              R"({"kro18_10over":true,"training":true})", R"({"training":true})"};
    int64_t k = 0;
    for (const Player& p : players) {
        ++k;
        int64_t play = 20 + 7 * k;
        int64_t score = 25 * play + 37 * k;
        int64_t high = k % 3 == 0 ? -(60 + k) : 40 + 5 * k;
        std::string first = std::string(p.name).substr(0, std::string(p.name).find(' '));
        for (char& c : first) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        db.run(
            "INSERT INTO users (fb_id, user_name, email, country, star, score, ball, innings, wicket, play, won,"
            " high_score, four, six, fifty, hundred, multiplier_won, trophy_data)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {"fb_" + std::to_string(1000 + k), std::string(p.name), first + "@example.com", std::string(p.country),
             6000 - 430 * k, score, 30 * play, play, play - k % 4, play, play / 2, high, score / 20, score / 60,
             score / 400, score / 1500, (5 * k) % 17, std::string(k <= 3 ? trophies[k - 1] : "")});
    }
}

void seedLive(standin::Database& db) {
    struct Fixture {
        int64_t id;
        const char* state;
        const char* a;
        const char* b;
        const char* content;
        int64_t scoreA, scoreB, hsA, hsB;
        const char* fbA;
        const char* fbB;
    };
    const Fixture fixtures[] = {
        {98, "result", "Australia", "England", "<font color='#7AAE00'>Australia</font> supporters won by 412 runs",
         3120, 2708, 96, 88, "fb_1002", "fb_1004"},
        {99, "result", "India", "Pakistan", "<font color='#7AAE00'>India</font> supporters won by 235 runs", 2210, 1975,
         102, 91, "fb_1001", "fb_1003"},
        {101, "today", "India", "Australia", "World Cup match 31\nBat for your side!", 1520, 1388, 87, 64, "fb_1011",
         "fb_1002"},
        {102, "today", "England", "South Africa", "World Cup match 32\nBat for your side!", 940, 1012, 45, 71,
         "fb_1012", "fb_1007"},
        {103, "active", "Pakistan", "Sri Lanka", "World Cup match 33\nStarts tomorrow", 0, 0, 0, 0, "", ""},
        {104, "active", "New Zealand", "West Indies", "World Cup match 34\nStarts in two days", 0, 0, 0, 0, "", ""},
    };
    for (const Fixture& f : fixtures) {
        const pv::game::TeamEntry& a = nation(f.a);
        const pv::game::TeamEntry& b = nation(f.b);
        db.run(
            "INSERT INTO live_matches VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {f.id, std::string(f.state), std::string(f.a), std::string(f.b), flag(a), flag(b), std::string(f.content),
             f.scoreA, f.scoreB, f.hsA, f.hsB, std::string(f.fbA), std::string(f.fbB), kit(a), kit(b)});
    }
}

}  // namespace

const std::vector<TeamTable>& teamTables() {
    static const std::vector<TeamTable> tables = [] {
        std::vector<TeamTable> out;
        for (const pv::game::ModeTable* mode :
             {&pv::game::kro19Mode(), &pv::game::kro18Mode(), &pv::game::qv19Mode(), &pv::game::testMode()}) {
            TeamTable t{std::string(mode->tableName), {}};
            for (const pv::game::TeamEntry& team : mode->teams) t.teams.emplace_back(team.name);
            out.push_back(std::move(t));
        }
        return out;
    }();
    return tables;
}

const TeamTable* findTeamTable(const std::string& name) {
    for (const TeamTable& t : teamTables())
        if (t.name == name) return &t;
    return nullptr;
}

void prepareDatabase(standin::Database& db) {
    const bool counted = db.scalar("SELECT COUNT(*) FROM sqlite_schema WHERE name = 'star_counts'") > 0;
    db.exec(kSchema);
    if (!counted) {
        db.exec("BEGIN IMMEDIATE");
        db.exec(kRecount);
        db.exec("COMMIT");
    }
    // Files from before the call log kept the arguments' types.
    if (db.scalar("SELECT COUNT(*) FROM pragma_table_info('calls') WHERE name = 'types'") == 0)
        db.exec("ALTER TABLE calls ADD COLUMN types TEXT NOT NULL DEFAULT '[]'");
    if (db.scalar("SELECT COUNT(*) FROM team_score") > 0) {
        renameTeams(db);
        return;
    }
    db.exec("BEGIN");
    seedTeams(db);
    seedUsers(db);
    seedLive(db);
    db.exec("COMMIT");
}

}  // namespace gameserver
