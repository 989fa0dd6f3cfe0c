/*
 * Carries out the remote calls: call looks up the handler by name, the handler checks its
 * arguments with the helpers at the top, runs its SQL and returns a value for the client. Refusals
 * leave as a thrown Fault, mostly before anything is written. Score reports, live runs and spins
 * add to stored totals, from which the rankings, career rows and live texts are read back. Besides
 * the database, results depend on the clock, for the daily spin, and on a counter in memory, for
 * getTopper.
 */
#include "Methods.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <map>
#include <set>
#include <nlohmann/json.hpp>

#include "Seed.hpp"

namespace gameserver {

using pv::amf::Value;
using Args = std::vector<Value>;

namespace {

// Handlers run this first, so the indexes they use afterwards exist.
void expectCount(const Args& args, size_t n) {
    if (args.size() != n)
        throw Fault("Amfphp_Argument",
                    "expected " + std::to_string(n) + " arguments, got " + std::to_string(args.size()));
}

// Indexes count from 0 but messages from 1: index 0 is reported as "argument 1".
std::string place(size_t i) { return "argument " + std::to_string(i + 1); }

std::string text(const Args& args, size_t i) {
    if (!args.at(i).isString()) throw Fault("Amfphp_Argument", place(i) + " must be text");
    return args[i].asString();
}

// Numbers come as numbers (AMF integers, or doubles for what does not fit one);
// text that looks like a number is refused.
double number(const Args& args, size_t i) {
    const Value& v = args.at(i);
    // NaN has to stop here: comparisons with it are false, so the limit on the high score in
    // updateUserScore would let it through.
    if (v.isNumber() && std::isfinite(v.asNumber())) return v.asNumber();
    throw Fault("Amfphp_Argument", place(i) + " must be a number");
}

// What one innings or one report can hold: far above any real match, far below
// what would let one call rewrite the tables.
constexpr int64_t kMaxRuns = 100000;
constexpr int64_t kMaxId = 1000000000;

// The upper limit is included: with max 100, both 0 and 100 pass, while 101, -1 and 2.5 are
// refused. The range is checked before the cast because converting a double that does not fit the
// integer type is undefined.
int64_t count(const Args& args, size_t i, int64_t max) {
    double d = number(args, i);
    if (d < 0 || d > static_cast<double>(max) || d != std::floor(d))
        throw Fault("Amfphp_Argument", place(i) + " must be a whole number from 0 to " + std::to_string(max));
    return static_cast<int64_t>(d);
}

// The id is the key of a users row, so an empty one is refused; liveScore uses the empty id for
// players who are not signed in.
std::string socialId(const Args& args, size_t i) {
    std::string id = text(args, i);
    if (id.empty()) throw Fault("Amfphp_Argument", place(i) + ": empty social id");
    return id;
}

Value ok() { return true; }

// The multiplication wraps modulo 2^64. Unlike std::hash, the result is the same in every run and
// build, which spinPrize needs to keep a player's prize for the day across a restart. The loop
// reads unsigned bytes so that non-ASCII ids do not depend on the sign of char.
uint64_t fnv1a(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

}  // namespace

// Names must match exactly, with the service prefix. A new handler that changes stored data also
// has to be entered in writes.
Value Methods::call(const std::string& method, const Args& args) {
    using Handler = Value (Methods::*)(const Args&);
    static const std::map<std::string, Handler> handlers = {
        {"pitchvale.updateNewUser", &Methods::updateNewUser},
        {"pitchvale.updateUserScore", &Methods::updateUserScore},
        {"pitchvale.updateScore", &Methods::updateScore},
        {"pitchvale.getRank", &Methods::getRank},
        {"pitchvale.getTopper", &Methods::getTopper},
        {"pitchvale.getUserRank", &Methods::getUserRank},
        {"pitchvale.getLive", &Methods::getLive},
        {"pitchvale.getLiveStream", &Methods::getLiveStream},
        {"pitchvale.updateLiveScore", &Methods::updateLiveScore},
        {"pitchvale.updateLiveScoreFB", &Methods::updateLiveScoreFB},
        {"pitchvale.updateDailySpin", &Methods::updateDailySpin},
    };
    auto it = handlers.find(method);
    if (it == handlers.end()) throw Fault("Amfphp_Method", "method " + method + " not found");
    return (this->*it->second)(args);
}

// An unknown name counts as reading; call then refuses it. getTopper is not listed, since it moves
// only a counter in memory.
bool Methods::writes(const std::string& method) {
    static const std::set<std::string> writing = {
        "pitchvale.updateNewUser",   "pitchvale.updateUserScore",   "pitchvale.updateScore",
        "pitchvale.updateLiveScore", "pitchvale.updateLiveScoreFB", "pitchvale.updateDailySpin",
    };
    return writing.count(method) > 0;
}

// getTopper is left out because its counter changes the result, and getUserRank because the career
// row holds the remaining spin time, which moves with the clock.
bool Methods::readsStoreOnly(const std::string& method) {
    return method == "pitchvale.getRank" || method == "pitchvale.getLive" || method == "pitchvale.getLiveStream";
}

// Registering again overwrites name, e-mail and country but leaves the totals and the last spin of
// an existing player as they are.
Value Methods::updateNewUser(const Args& args) {
    expectCount(args, 4);
    db_.run(
        "INSERT INTO users (fb_id, user_name, email, country) VALUES (?, ?, ?, ?)"
        " ON CONFLICT (fb_id) DO UPDATE SET user_name = excluded.user_name, email = excluded.email,"
        " country = excluded.country",
        {socialId(args, 0), text(args, 1), text(args, 2), text(args, 3)});
    return ok();
}

// Social id, name, e-mail, country; runs, balls, innings, wickets, played, won;
// career high score (signed); trophy now; fours, sixes, fifties, hundreds, stars;
// the trophies as JSON text.
Value Methods::updateUserScore(const Args& args) {
    expectCount(args, 18);
    std::string id = socialId(args, 0);
    // Values are appended in argument order, so SQL parameter ?n is args[n - 1]: ?5 is args[4],
    // the runs. Both statements below bind this same row and rely on that order. ?12, the trophy
    // now, goes into the report only.
    std::vector<standin::SqlValue> row = {id, text(args, 1), text(args, 2), text(args, 3)};
    // Runs, balls, innings, wickets, played, won; then trophy now, fours, sixes, fifties, hundreds, stars.
    static constexpr int64_t kFirst[] = {kMaxRuns, kMaxRuns, 100, 100, 1, 1};
    // Limits pair with arguments by position: stars are args[16], so their limit is kSecond[16 -
    // 11], 110. The limit of 1 on played and won means that one report adds at most one match.
    static constexpr int64_t kSecond[] = {1, kMaxRuns, kMaxRuns, kMaxRuns, kMaxRuns, 110};
    for (size_t i = 4; i <= 9; ++i) row.emplace_back(count(args, i, kFirst[i - 4]));
    // Not read through count, because it may be negative. The report keeps it as sent; the users
    // row gets it rounded.
    const double high = number(args, 10);
    if (std::fabs(high) > kMaxRuns) throw Fault("Amfphp_Argument", place(10) + " is beyond any innings");
    row.emplace_back(high);
    for (size_t i = 11; i <= 16; ++i) row.emplace_back(count(args, i, kSecond[i - 11]));
    std::string trophies = text(args, 17);
    // An empty text is accepted and leaves the stored trophies as they are in the update below.
    if (!trophies.empty() && !nlohmann::json::parse(trophies, nullptr, false).is_object())
        throw Fault("Amfphp_Argument", place(17) + " must be a JSON object");
    row.emplace_back(trophies);
    db_.run(
        "INSERT INTO score_reports (fb_id, user_name, email, country, runs, balls, innings, wickets, played, won,"
        " high_score, trophy_now, fours, sixes, fifties, hundreds, stars, trophy_data)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        row);
    // A player who was not registered gets a bare row here, since the UPDATE that follows would
    // otherwise match nothing and the totals would be lost. An existing row is left alone.
    db_.run("INSERT OR IGNORE INTO users (fb_id) VALUES (?)", {id});
    // The client sends its career high score after the match, so it replaces ours.
    db_.run(
        "UPDATE users SET user_name = ?2, email = ?3, country = ?4, score = score + ?5, ball = ball + ?6,"
        " innings = innings + ?7, wicket = wicket + ?8, play = play + ?9, won = won + ?10,"
        " high_score = CAST(ROUND(?11) AS INTEGER), four = four + ?13, six = six + ?14, fifty = fifty + ?15,"
        " hundred = hundred + ?16, star = star + ?17,"
        " trophy_data = CASE WHEN ?18 = '' THEN trophy_data ELSE ?18 END WHERE fb_id = ?1",
        row);
    return ok();
}

Value Methods::updateScore(const Args& args) {
    expectCount(args, 3);
    int64_t team = count(args, 0, kMaxId);
    int64_t runs = count(args, 1, kMaxRuns);
    std::string table = text(args, 2);
    const TeamTable* t = findTeamTable(table);
    if (!t) throw Fault("Amfphp_Argument", "no team table " + table);
    // Team ids run from 1 to the size of the table. Without this check a wrong id would update no
    // row and still be answered with success.
    if (team < 1 || team > static_cast<int64_t>(t->teams.size()))
        throw Fault("Amfphp_Argument", "no team " + std::to_string(team) + " in " + table);
    db_.run("UPDATE team_score SET score = score + ? WHERE table_name = ? AND team_id = ?", {runs, table, team});
    return ok();
}

// Best team first. The ids go out as text, as a database driver gives them.
Value Methods::getRank(const Args& args) {
    expectCount(args, 1);
    Value rows = Value::array();
    auto q =
        db_.query("SELECT team_id, team_name, score FROM team_score WHERE table_name = ? ORDER BY score DESC, team_id",
                  {text(args, 0)});
    // Teams level on score go by the smaller id. A table name without rows gives an empty list,
    // not a fault.
    while (q.step())
        rows.push(Value::object(
            {{"team_id", std::to_string(q.integer(0))}, {"team_name", q.text(1)}, {"team_score", q.integer(2)}}));
    return rows;
}

// The statistic changes with every call, in this order, so each result screen
// shows another one.
Value Methods::getTopper(const Args& args) {
    expectCount(args, 0);
    static const char* kinds[] = {"score", "four", "six", "fifty", "hundred", "high_score", "star", "multiplier_won"};
    // The counter is shared by all callers and starts at 0 with each Methods object: calls 1 to 8
    // go from score to multiplier_won, and call 9 is score again.
    std::string kind = kinds[topperCalls_++ % 8];
    // High scores are ranked by size without the sign, so -120 comes before 90, yet the value sent
    // out keeps its sign. The column name joined into the SQL comes from the fixed list above.
    std::string order = kind == "high_score" ? "ABS(high_score)" : kind;
    Value data = Value::array();
    auto q = db_.query("SELECT fb_id, user_name, " + kind + " FROM users ORDER BY " + order + " DESC, fb_id LIMIT 1");
    if (q.step()) data.push(Value::object({{"fb_id", q.text(0)}, {"user_name", q.text(1)}, {kind, q.integer(2)}}));
    return Value::object({{"type", kind}, {"data", data}});
}

Value Methods::getUserRank(const Args& args) {
    expectCount(args, 1);
    std::string id = text(args, 0);
    Value leaders = Value::array();
    auto q = db_.query("SELECT fb_id, user_name, star FROM users ORDER BY star DESC, fb_id LIMIT 10");
    while (q.step())
        leaders.push(Value::object({{"fb_id", q.text(0)}, {"user_name", q.text(1)}, {"star", q.integer(2)}}));
    // For an id that is not stored, the rank stays 0 and userData empty, while the leaders are
    // still sent.
    int64_t rank = 0;
    Value career = Value::array();
    auto me = db_.query("SELECT star FROM users WHERE fb_id = ?", {id});
    if (me.step()) {
        // playersAhead breaks ties as the leader query does, by social id, so the rank agrees with
        // the place in that list.
        rank = 1 + playersAhead(me.integer(0), id);
        career.push(careerRow(id));
    }
    return Value::object({{"myRank", rank}, {"leaderData", leaders}, {"userData", career}});
}

// Those with more stars, or as many and a social id before `fbId`: whole
// ranges of stars from the counts, the rest of the player's own range of 64
// from the index.
int64_t Methods::playersAhead(int64_t star, const std::string& fbId) {
    // Levels 1, 2 and 3 hold counts for ranges of 64, 4096 and 262144 stars. For 5000 stars, level
    // 3 covers 262144 and up, level 2 covers 8192 to 262143, level 1 covers 5056 to 8191, and the
    // index covers 5001 to 5055 and the ties. The ranges meet without overlap, so nobody is
    // counted twice. The sum is right only while star_counts agrees with the stars in users.
    return db_.scalar(
        "SELECT (SELECT COALESCE(SUM(players), 0) FROM star_counts WHERE level = 3 AND bucket > (?1 >> 18))"
        " + (SELECT COALESCE(SUM(players), 0) FROM star_counts"
        "    WHERE level = 2 AND bucket > (?1 >> 12) AND bucket < (((?1 >> 18) + 1) << 6))"
        " + (SELECT COALESCE(SUM(players), 0) FROM star_counts"
        "    WHERE level = 1 AND bucket > (?1 >> 6) AND bucket < (((?1 >> 12) + 1) << 6))"
        " + (SELECT COUNT(*) FROM users WHERE star > ?1 AND star < (((?1 >> 6) + 1) << 6))"
        " + (SELECT COUNT(*) FROM users WHERE star = ?1 AND fb_id < ?2)",
        {star, fbId});
}

Value Methods::careerRow(const std::string& fbId) {
    auto q = db_.query(
        "SELECT star, score, ball, play, won, innings, wicket, high_score, fifty, hundred, four, six, trophy_data,"
        " last_spin, user_name FROM users WHERE fb_id = ?",
        {fbId});
    if (!q.step()) return Value();
    int64_t lastSpin = q.integer(13);
    // A last spin of 0 means none yet, so nothing is left to wait. After a spin 10 hours ago,
    // 86400 - 36000 = 50400 seconds remain; once the period is over, the result stays at 0.
    int64_t left = lastSpin == 0 ? 0 : std::max<int64_t>(0, lastSpin + kSpinPeriod - clock_());
    Value row = Value::object({{"fb_id", fbId}, {"user_name", q.text(14)}});
    // These names must follow the order of the first twelve columns in the SELECT, as the loop
    // pairs them by index.
    const char* columns[] = {"star",   "score",      "ball",  "play",    "won",  "innings",
                             "wicket", "high_score", "fifty", "hundred", "four", "six"};
    for (int c = 0; c < 12; ++c) row.set(columns[c], q.integer(c));
    row.set("trophy_data", q.text(12));
    // Sent as the text "true" or "false", not as a boolean.
    row.set("isDailySpin", left == 0 ? "true" : "false");
    row.set("spinRemainTime", left);
    row.set("daily_spin_value", left == 0 ? spinPrize(fbId) : 0);
    return row;
}

// One of the wheel's six prizes, fixed for a player and a day.
int64_t Methods::spinPrize(const std::string& fbId) const {
    static const int64_t prizes[] = {10, 100, 50, 40, 30, 20};
    // The clock divided by the period gives a day number, for example 1000000 / 86400 = 11, so
    // prizes change at midnight UTC and not 24 hours after a player's own spin. The career row and
    // updateDailySpin both ask here, so the prize shown is the one paid that day.
    return prizes[(fnv1a(fbId) ^ static_cast<uint64_t>(clock_() / kSpinPeriod)) % 6];
}

Value Methods::getLive(const Args& args) {
    expectCount(args, 0);
    static const char* columns[] = {"id",          "state",       "teamA_flag",  "teamB_flag", "content",
                                    "teamA_score", "teamB_score", "teamA_hs",    "teamB_hs",   "teamA_fb_id",
                                    "teamB_fb_id", "teamA_color", "teamB_color", "teamA_name", "teamB_name"};
    std::string sql = "SELECT ";
    // The SELECT is built from the same list that names the fields, so column c of a row always
    // belongs to columns[c].
    for (size_t c = 0; c < std::size(columns); ++c) sql += std::string(c ? ", " : "") + columns[c];
    auto q = db_.query(sql + " FROM live_matches ORDER BY id");
    Value matches = Value::array();
    while (q.step()) {
        Value m = Value::object();
        for (int c = 0; c < static_cast<int>(std::size(columns)); ++c) {
            // The id, both scores and both best innings go out as numbers, the rest as text.
            // Reordering the list means changing these indexes too.
            bool whole = c == 0 || (c >= 5 && c <= 8);
            m.set(columns[c], whole ? Value(q.integer(c)) : Value(q.text(c)));
        }
        matches.push(m);
    }
    return Value::object({{"matches", matches}});
}

// Commentary, as plain text, of the fixtures being played (from the
// supporters' totals) and of the finished ones (their margin).
Value Methods::getLiveStream(const Args& args) {
    expectCount(args, 0);
    auto q = db_.query(
        "SELECT id, state, teamA_name, teamB_name, teamA_score, teamB_score FROM live_matches"
        " WHERE state IN ('today', 'result') ORDER BY id");
    Value items = Value::array();
    while (q.step()) {
        const bool today = q.text(1) == "today";
        std::string a = q.text(2), b = q.text(3);
        int64_t sa = q.integer(4), sb = q.integer(5);
        std::string content;
        // With 120 v 95, a fixture of today gives a score line and then "... supporters lead by 25
        // runs"; a finished one gives only "... supporters won by 25 runs".
        if (today) content = a + " " + std::to_string(sa) + " v " + std::to_string(sb) + " " + b + "\n";
        if (sa == sb) content += today ? "Scores level!" : "Supporters tied on " + std::to_string(sa);
        else
            content += (sa > sb ? a : b) + " supporters " + (today ? "lead" : "won") + " by " +
                       std::to_string(std::llabs(sa - sb)) + " runs";
        items.push(Value::object({{"id", q.integer(0)}, {"content", content}}));
    }
    return items;
}

Value Methods::updateLiveScore(const Args& args) { return liveScore(args, false); }
Value Methods::updateLiveScoreFB(const Args& args) { return liveScore(args, true); }

// The runs go to the side's total; a signed-in player's innings may become the side's best.
Value Methods::liveScore(const Args& args, bool signedIn) {
    expectCount(args, signedIn ? 4 : 3);
    int64_t match = count(args, 0, kMaxId);
    std::string side = text(args, 1);
    int64_t runs = count(args, 2, kMaxRuns);
    std::string id = signedIn ? socialId(args, 3) : "";
    // The side becomes part of column names in the SQL below, where it cannot be bound as a
    // parameter, so only these two exact letters may get past this line.
    if (side != "A" && side != "B") throw Fault("Amfphp_Argument", "side must be \"A\" or \"B\"");
    auto q = db_.query("SELECT state, team" + side + "_hs FROM live_matches WHERE id = ?", {match});
    if (!q.step()) throw Fault("Amfphp_Argument", "no live match " + std::to_string(match));
    if (q.text(0) != "today") throw Fault("Amfphp_Argument", "match " + std::to_string(match) + " is not on today");
    // The best must be beaten, not equalled: with 80 stored, another 80 leaves the earlier holder
    // and 81 replaces them. The runs count for the side's total either way.
    bool best = signedIn && runs > q.integer(1);
    std::string col = "team" + side;
    db_.run("UPDATE live_matches SET " + col + "_score = " + col + "_score + ? WHERE id = ?", {runs, match});
    if (best)
        db_.run("UPDATE live_matches SET " + col + "_hs = ?, " + col + "_fb_id = ? WHERE id = ?", {runs, id, match});
    db_.run("INSERT INTO live_reports (match_id, side, runs, fb_id) VALUES (?, ?, ?, ?)", {match, side, runs, id});
    return ok();
}

Value Methods::updateDailySpin(const Args& args) {
    expectCount(args, 1);
    std::string id = socialId(args, 0);
    auto q = db_.query("SELECT last_spin FROM users WHERE fb_id = ?", {id});
    if (!q.step()) throw Fault("Amfphp_Argument", "no player " + id);
    int64_t now = clock_();
    int64_t lastSpin = q.integer(0);
    // Waiting is a normal answer, not a fault. A spin exactly 86400 seconds after the last one is
    // allowed, which matches the remaining time of 0 in careerRow.
    if (lastSpin != 0 && now - lastSpin < kSpinPeriod)
        return Value::object({{"status", "not_ready"}, {"spinRemainTime", lastSpin + kSpinPeriod - now}});
    int64_t prize = spinPrize(id);
    // Stars and spin time change in one statement, so a prize is not paid without starting the
    // next wait. The prize counts towards the star ranking.
    db_.run("UPDATE users SET star = star + ?, last_spin = ? WHERE fb_id = ?", {prize, now, id});
    return Value::object({{"status", "done"}, {"prize", prize}});
}

}  // namespace gameserver
