// The game's commands on the multiplayer stand-in: the table list, seats and
// pairing, the per-ball arrays of a match, the score relay and the verdict.
// A player is always the session's login: ids in the parameters that name
// someone else are refused.
//
// The money rules are the server's: a seat is refused ("LeaveAction") to a
// player whose balance is below the table's fee, or who already waits or plays
// at another table; the fees are taken when the match starts, the winner gets
// the table's prize and a tie gives each player back the fee he paid.
#include <algorithm>
#include <iostream>

#include "Server.hpp"

namespace mpserver {

namespace {

using Json = nlohmann::json;

bool isBallCode(int64_t c) { return c == -1 || (c >= 0 && c <= 4) || c == 6; }

// An integer member, when present with that type.
std::optional<int64_t> integer(const Json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<int64_t>();
}

// A member that must be a text naming the player, when present.
bool namesPlayer(const Json& j, const std::string& user) {
    auto it = j.find("fbId");
    return it == j.end() || (it->is_string() && it->get_ref<const std::string&>() == user);
}

constexpr const char* kNotEnoughStars = "Not Enough Stars!";
constexpr const char* kAtAnotherTable = "Already at another table";
// Shown for an account without a name of its own.
constexpr const char* kNeutralName = "Player";

constexpr size_t kMaxNameBytes = 64;

// The length of the UTF-8 sequence that starts at `at`, or 0 when it is none.
size_t sequenceAt(const std::string& s, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(at);
    const size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || at + n > s.size()) return 0;
    for (size_t i = 1; i < n; ++i)
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
    return n;
}

// A name from the accounts as the boards can show it: valid UTF-8 without
// control characters (anything else becomes "?"), and not too long.
std::string showable(const std::string& raw) {
    std::string out;
    for (size_t at = 0; at < raw.size() && out.size() < kMaxNameBytes;) {
        const size_t n = sequenceAt(raw, at);
        if (n == 0 || (n == 1 && static_cast<unsigned char>(raw[at]) < 0x20)) {
            out += '?';
            ++at;
            continue;
        }
        if (out.size() + n > kMaxNameBytes) break;
        out.append(raw, at, n);
        at += n;
    }
    return out.empty() ? kNeutralName : out;
}

}  // namespace

std::string Server::displayName(const std::string& user) { return showable(store_.account(user).name); }

Json Server::tableRecord(const Table& t) {
    return {{"tableId", t.id},          {"roomName", t.roomName},
            {"tableName", t.tableName}, {"entryPoints", t.entryPoints},
            {"winPoints", t.winPoints}, {"noOfBalls", t.noOfBalls},
            {"maxPlayer", t.maxPlayer}, {"status", store_.waiting(t.id) ? "WAITING" : "JOIN"}};
}

Json Server::balances(const Match& m) {
    Json stars = Json::object();
    for (const std::string& id : {m.first, m.second}) stars[id] = store_.account(id).stars;
    return stars;
}

Json Server::playersInfo(const Match& m) {
    Json names = Json::object();
    for (const std::string& id : {m.first, m.second}) names[id] = displayName(id);
    return {{"players", {m.first, m.second}}, {"playersName", names}, {"playersStar", balances(m)}};
}

Json Server::ballMaps(const Match& m) {
    Json scores = Json::object();
    for (const std::string& id : {m.first, m.second}) {
        Json balls = Json::object();
        const auto& codes = m.ballsOf(id);
        for (size_t i = 0; i < codes.size(); ++i) balls[std::to_string(i + 1)] = codes[i];
        scores[id] = balls;
    }
    return scores;
}

void Server::sendToPlayers(const Match& m, const Json& params) {
    for (const std::string& id : {m.first, m.second})
        if (Session* s = sessionOf(id)) sendExt(*s, params);
}

bool Server::onCommand(Session& s, const std::string& cmd, const Json& params, const std::string& room) {
    if (!namesPlayer(params, s.user)) return false;
    if (room.empty()) {
        if (cmd == "AckAction") {
            sendExt(s, {{"action", "AckAction"}});
            return true;
        }
        if (cmd == "TableAction") return tableAction(s);
        std::cerr << "pitchvale-mpserver: unknown zone command \"" << cmd.substr(0, 40) << "\" ignored\n";
        return true;
    }
    // Room commands: the room must be the one joined, and the table its table.
    const Table* t = store_.tableByRoom(room);
    if (!t || room != s.room) return true;  // a late command for a room left: nothing to do
    auto tableId = integer(params, "tableId");
    if (!tableId || *tableId != t->id) return false;
    if (cmd == "JoinAction") return joinAction(s, *t);
    if (cmd == "LeaveAction") return leaveAction(s, *t);
    if (cmd == "PlayerScoreAction") return playerScoreAction(s, *t, params);
    std::cerr << "pitchvale-mpserver: unknown room command \"" << cmd.substr(0, 40) << "\" ignored\n";
    return true;
}

const std::string& Server::tablesText() {
    if (tablesMadeAt_ != store_.waitingChanges()) {
        Json tables = Json::array();
        for (const Table& t : store_.tables()) tables.push_back(tableRecord(t));
        tablesText_ = tables.dump();
        tablesMadeAt_ = store_.waitingChanges();
    }
    return tablesText_;
}

// The most asked-for answer, written as text around the kept table list: the
// same bytes the message would serialise to (members in name order).
bool Server::tableAction(Session& s) {
    const Record r = store_.record(s.user);
    const std::string& tables = tablesText();
    std::string text;
    text.reserve(tables.size() + 160);
    text += R"({"cmd":"TableAction","params":{"action":"TableAction","tables":)";
    text += tables;
    text += R"(,"tournamentLoss":)" + std::to_string(r.losses);
    text += R"(,"tournamentTie":)" + std::to_string(r.ties);
    text += R"(,"tournamentWin":)" + std::to_string(r.wins);
    text += R"(},"t":"ext"})";
    if (!s.socket.sendText(text)) close(s, "not reading its messages");
    return true;
}

void Server::onJoinedRoom(Session& s, const Table& t) {
    Json init = tableRecord(t);
    init["action"] = "InitAction";
    init["fbId"] = s.user;
    const Match* m = store_.runningMatch(t.id, s.user);
    init["interruptGame"] = m != nullptr;
    Json interrupt = Json::object();
    if (m) {
        interrupt = playersInfo(*m);
        interrupt["catcherArray"] = m->catchers;
        interrupt["ballsArray"] = m->deliveries;
        interrupt["currentBallNo"] = m->ballsOf(s.user).size();
        Json wickets = Json::object();
        for (const std::string& id : {m->first, m->second}) wickets[id] = totals(m->ballsOf(id)).wickets;
        interrupt["playersWicket"] = wickets;
        interrupt["playersScore"] = ballMaps(*m);
    }
    init["interrupt"] = interrupt;
    sendExt(s, init, s.room);
}

bool Server::joinAction(Session& s, const Table& t) {
    const Json seated{{"action", "JoinAction"}, {"tableId", t.id}};
    if (store_.runningMatch(t.id, s.user)) {
        sendExt(s, seated, s.room);  // already playing here: the join resumes it
        return true;
    }
    const auto refuse = [&](const char* why) {
        sendExt(s, {{"action", "LeaveAction"}, {"tableId", t.id}, {"message", why}}, s.room);
        return true;
    };
    const auto waitingAt = store_.waitingTableOf(s.user);
    if (store_.runningMatchOf(s.user) || (waitingAt && *waitingAt != t.id)) return refuse(kAtAnotherTable);
    const Account mine = store_.account(s.user);
    if (mine.stars < t.entryPoints) return refuse(kNotEnoughStars);
    const auto canPay = [&](const std::string& id) { return store_.account(id).stars >= t.entryPoints; };

    const auto waiting = store_.waiting(t.id);
    const std::string name = showable(mine.name);
    if (!waiting || *waiting == s.user || !sessionOf(*waiting) || !canPay(*waiting)) {
        store_.setWaiting(t.id, s.user);
        sendExt(s, seated, s.room);
        toEveryone({{"action", "TableUpdateAction"},
                    {"tableId", t.id},
                    {"status", "WAITING"},
                    {"lastFbId", s.user},
                    {"lastPlayerName", name}});
        return true;
    }
    // A partner: the match starts with every ball's delivery and fielder height.
    std::vector<int64_t> catchers, deliveries;
    std::uniform_int_distribution<int64_t> height(10, 90), delivery(0, 10);
    for (int64_t i = 0; i < t.noOfBalls; ++i) {
        catchers.push_back(height(random_));
        deliveries.push_back(delivery(random_));
    }
    const Match& m = store_.startMatch(t, *waiting, s.user, catchers, deliveries);
    sendExt(s, seated, s.room);
    toEveryone({{"action", "TableUpdateAction"},
                {"tableId", t.id},
                {"status", "JOIN"},
                {"lastFbId", s.user},
                {"lastPlayerName", name}});
    sendToPlayers(m, {{"action", "GameBeginAction"},
                      {"tableId", t.id},
                      {"catcherArray", catchers},
                      {"ballsArray", deliveries},
                      {"message", "Match begins"}});
    Json timer = playersInfo(m);
    timer["action"] = "GameTimerAction";
    timer["tableId"] = t.id;
    sendToPlayers(m, timer);
    return true;
}

bool Server::leaveAction(Session& s, const Table& t) {
    if (store_.waiting(t.id) == s.user) {
        store_.clearWaiting(t.id);
        toEveryone({{"action", "TableUpdateAction"},
                    {"tableId", t.id},
                    {"status", "JOIN"},
                    {"lastFbId", s.user},
                    {"lastPlayerName", displayName(s.user)}});
    }
    sendExt(s, {{"action", "LeaveAction"}, {"tableId", t.id}}, s.room);
    return true;
}

bool Server::playerScoreAction(Session& s, const Table& t, const Json& params) {
    auto ballNo = integer(params, "ballNo");
    auto score = integer(params, "score");
    if (!ballNo || !score) return false;
    const Match* running = store_.runningMatch(t.id, s.user);
    if (!running) return true;
    // A repeated or skipped ball, or a code that is none, changes nothing.
    const auto bowled = static_cast<int64_t>(running->ballsOf(s.user).size());
    if (*ballNo != bowled + 1 || *ballNo > t.noOfBalls || !isBallCode(*score)) return true;
    Match m = *running;  // the verdict takes the match off the running ones
    const auto verdict = store_.addBall(m.id, s.user, *score);
    m.balls[s.user].push_back(*score);
    const BallTotals mt = totals(m.ballsOf(s.user));
    if (Session* opp = sessionOf(m.opponentOf(s.user)))
        sendExt(*opp, {{"action", "OpponentScoreUpdateAction"},
                       {"tableId", t.id},
                       {"opponentPlayerWicket", mt.wickets},
                       {"opponentPlayerTotalScore", mt.runs},
                       {"opponentPlayerBallNo", *ballNo},
                       {"opponentPlayerScore", *score},
                       {"playersScore", ballMaps(m)}});
    if (verdict) sendVerdict(t, m, *verdict);
    return true;
}

void Server::sendVerdict(const Table& t, const Match& m, const Verdict& v) {
    Json total = Json::object(), wickets = Json::object();
    for (const std::string& id : {m.first, m.second}) {
        const BallTotals tt = totals(m.ballsOf(id));
        total[id] = tt.runs;
        wickets[id] = tt.wickets;
    }
    sendToPlayers(m, {{"action", "GameEndAction"},
                      {"tableId", t.id},
                      {"playersScore", ballMaps(m)},
                      {"playersTotalScore", total},
                      {"playersWicket", wickets},
                      {"playersStar", balances(m)},
                      {"winner", v.winners},
                      {"winnerChip", v.chip}});
}

void Server::periodicStep() {
    const int64_t now = now_();
    if (now < nextStep_) return;
    nextStep_ = now + 1;
    try {
        store_.applyQueuedMoves();
        endAbandonedMatches(now);
    } catch (const std::exception& e) { std::cerr << "pitchvale-mpserver: " << e.what() << "\n"; }
}

// A player away from his unfinished match (no connection in its room) for the
// resume window loses it; the one who stayed wins it and its prize, whether or
// not he is still connected. While the other is himself away within his
// window the match waits for him; when neither came back, both get their fees
// back. The table is free again either way.
void Server::endAbandonedMatches(int64_t now) {
    for (int64_t id : store_.runningMatchIds()) {
        const Match* m = store_.match(id);
        const Table* t = m ? store_.table(m->tableId) : nullptr;
        if (!t) continue;
        for (const std::string& p : {m->first, m->second}) {
            if (inRoom(p, t->roomName)) awaySince_.erase({id, p});
            else awaySince_.emplace(std::pair{id, p}, now);
        }
        const auto over = [&](const std::string& p) {
            return static_cast<int64_t>(m->ballsOf(p).size()) >= t->noOfBalls;
        };
        const auto awayFor = [&](const std::string& p) -> std::optional<int64_t> {
            auto it = awaySince_.find({id, p});
            if (over(p) || it == awaySince_.end()) return std::nullopt;
            return now - it->second;
        };
        const auto gone = [&](const std::string& p) { return awayFor(p) >= resumeWindow_; };
        const bool firstGone = gone(m->first), secondGone = gone(m->second);
        if (!firstGone && !secondGone) continue;
        std::vector<std::string> stayed = {m->first, m->second};
        if (firstGone != secondGone) {
            const std::string& other = firstGone ? m->second : m->first;
            if (awayFor(other)) continue;  // may still come back
            stayed = {other};
        }
        const Match ended = *m;
        std::cerr << "pitchvale-mpserver: match " << id << " abandoned\n";
        const Verdict v = store_.endEarly(id, stayed);
        sendVerdict(*t, ended, v);
    }
    std::erase_if(awaySince_, [&](const auto& away) { return !store_.match(away.first.first); });
}

void Server::noteAway(const std::string& user) {
    if (const Match* m = store_.runningMatchOf(user)) awaySince_.emplace(std::pair{m->id, user}, now_());
}

bool Server::inRoom(const std::string& user, const std::string& room) {
    for (auto& [id, s] : sessions_)
        if (s->user == user && s->room == room && !s->closing) return true;
    return false;
}

}  // namespace mpserver
