// The game's commands on the multiplayer stand-in: the table list, seats and
// pairing, the per-ball arrays of a match, the score relay and the verdict.
// A player is always the session's login: ids in the parameters that name
// someone else are refused.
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

struct Totals {
    int64_t runs = 0, wickets = 0;
};

Totals totals(const std::vector<int64_t>& codes) {
    Totals t;
    for (int64_t c : codes) {
        if (c == -1) ++t.wickets;
        else t.runs += c;
    }
    return t;
}

}  // namespace

Json Server::tableRecord(const Table& t) {
    return {{"tableId", t.id},           {"roomName", t.roomName},   {"tableName", t.tableName},
            {"entryPoints", t.entryPoints}, {"winPoints", t.winPoints}, {"noOfBalls", t.noOfBalls},
            {"maxPlayer", t.maxPlayer},     {"status", store_.waiting(t.id) ? "WAITING" : "JOIN"}};
}

Json Server::playersInfo(const Match& m) {
    Json names = Json::object(), stars = Json::object();
    for (const std::string& id : {m.first, m.second}) {
        Player p = store_.player(id);
        names[id] = p.name;
        stars[id] = p.stars;
    }
    return {{"players", {m.first, m.second}}, {"playersName", names}, {"playersStar", stars}};
}

Json Server::ballMaps(const Match& m) {
    Json scores = Json::object();
    for (const std::string& id : {m.first, m.second}) {
        Json balls = Json::object();
        auto it = m.balls.find(id);
        if (it != m.balls.end())
            for (size_t i = 0; i < it->second.size(); ++i) balls[std::to_string(i + 1)] = it->second[i];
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
    auto t = store_.tableByRoom(room);
    if (!t || room != s.room) return true;  // a late command for a room left: nothing to do
    auto tableId = integer(params, "tableId");
    if (!tableId || *tableId != t->id) return false;
    if (cmd == "JoinAction") return joinAction(s, *t);
    if (cmd == "LeaveAction") return leaveAction(s, *t);
    if (cmd == "PlayerScoreAction") return playerScoreAction(s, *t, params);
    std::cerr << "pitchvale-mpserver: unknown room command \"" << cmd.substr(0, 40) << "\" ignored\n";
    return true;
}

bool Server::tableAction(Session& s) {
    Player p = store_.player(s.user);
    Json tables = Json::array();
    for (const Table& t : store_.tables()) tables.push_back(tableRecord(t));
    sendExt(s, {{"action", "TableAction"},
                {"tournamentWin", p.wins},
                {"tournamentLoss", p.losses},
                {"tournamentTie", p.ties},
                {"tables", tables}});
    return true;
}

void Server::onJoinedRoom(Session& s, const Table& t) {
    Json init = tableRecord(t);
    init["action"] = "InitAction";
    init["fbId"] = s.user;
    auto m = store_.runningMatch(t.id, s.user);
    init["interruptGame"] = m.has_value();
    Json interrupt = Json::object();
    if (m) {
        interrupt = playersInfo(*m);
        interrupt["catcherArray"] = m->catchers;
        interrupt["ballsArray"] = m->deliveries;
        interrupt["currentBallNo"] = m->balls[s.user].size();
        Json wickets = Json::object();
        for (const std::string& id : {m->first, m->second}) wickets[id] = totals(m->balls[id]).wickets;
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
    const auto waiting = store_.waiting(t.id);
    const std::string name = store_.player(s.user).name;
    if (!waiting || *waiting == s.user || !sessionOf(*waiting)) {
        store_.setWaiting(t.id, s.user);
        sendExt(s, seated, s.room);
        toEveryone({{"action", "TableUpdateAction"}, {"tableId", t.id}, {"status", "WAITING"}, {"lastFbId", s.user},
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
    Match m = store_.startMatch(t, *waiting, s.user, catchers, deliveries);
    sendExt(s, seated, s.room);
    toEveryone({{"action", "TableUpdateAction"}, {"tableId", t.id}, {"status", "JOIN"}, {"lastFbId", s.user},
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
        toEveryone({{"action", "TableUpdateAction"}, {"tableId", t.id}, {"status", "JOIN"}, {"lastFbId", s.user},
                    {"lastPlayerName", store_.player(s.user).name}});
    }
    sendExt(s, {{"action", "LeaveAction"}, {"tableId", t.id}}, s.room);
    return true;
}

bool Server::playerScoreAction(Session& s, const Table& t, const Json& params) {
    auto ballNo = integer(params, "ballNo");
    auto score = integer(params, "score");
    if (!ballNo || !score) return false;
    auto m = store_.runningMatch(t.id, s.user);
    if (!m) return true;
    auto& mine = m->balls[s.user];
    // A repeated or skipped ball, or a code that is none, changes nothing.
    if (*ballNo != static_cast<int64_t>(mine.size()) + 1 || *ballNo > t.noOfBalls || !isBallCode(*score)) return true;
    store_.addBall(m->id, s.user, *ballNo, *score);
    mine.push_back(*score);
    const Totals mt = totals(mine);
    if (Session* opp = sessionOf(m->opponentOf(s.user)))
        sendExt(*opp, {{"action", "OpponentScoreUpdateAction"},
                       {"tableId", t.id},
                       {"opponentPlayerWicket", mt.wickets},
                       {"opponentPlayerTotalScore", mt.runs},
                       {"opponentPlayerBallNo", *ballNo},
                       {"opponentPlayerScore", *score},
                       {"playersScore", ballMaps(*m)}});
    const auto done = [&](const std::string& id) { return static_cast<int64_t>(m->balls[id].size()) >= t.noOfBalls; };
    if (done(m->first) && done(m->second)) endMatch(t, *m);
    return true;
}

void Server::endMatch(const Table& t, const Match& m) {
    // More runs win; equal runs, fewer dismissals; equal both, a tie that
    // gives each player his fee back.
    const Totals a = totals(m.balls.at(m.first)), b = totals(m.balls.at(m.second));
    std::vector<std::string> winners;
    if (a.runs != b.runs) winners = {a.runs > b.runs ? m.first : m.second};
    else if (a.wickets != b.wickets) winners = {a.wickets < b.wickets ? m.first : m.second};
    else winners = {m.first, m.second};
    const int64_t chip = winners.size() > 1 ? t.entryPoints : t.winPoints;
    store_.finishMatch(m.id, winners, chip);
    Json total = Json::object(), wickets = Json::object(), stars = Json::object();
    for (const auto& [id, tt] : {std::pair{m.first, a}, std::pair{m.second, b}}) {
        total[id] = tt.runs;
        wickets[id] = tt.wickets;
        stars[id] = store_.player(id).stars;
    }
    sendToPlayers(m, {{"action", "GameEndAction"},
                      {"tableId", t.id},
                      {"playersScore", ballMaps(m)},
                      {"playersTotalScore", total},
                      {"playersWicket", wickets},
                      {"playersStar", stars},
                      {"winner", winners},
                      {"winnerChip", chip}});
}

}  // namespace mpserver
