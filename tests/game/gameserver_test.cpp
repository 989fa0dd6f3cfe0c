// The stand-in game server, run as its own process and called the way the game
// calls it: remoting packets over HTTP.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <poll.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <map>
#include <optional>
#include <set>

#include <sqlite3.h>

#include "../support/TempDir.hpp"
#include "ServerProcess.hpp"
#include "game/remoting/RemoteMethods.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/net/SignedToken.hpp"
#include "platform/net/amf/Remoting.hpp"
#include "BuildPaths.hpp"

using namespace pv;
using amf::Value;
using nlohmann::json;

namespace {

// The stand-in with its clock fixed (for the daily spin).
class ServerProcess : public test::ServerProcess {
public:
    // Extra flags are handed on behind the fixed clock, so a test names just what it needs, such
    // as `--hooks` or `--db`.
    explicit ServerProcess(std::vector<std::string> extra = {})
        : test::ServerProcess(PV_BINARY_DIR "/pitchvale-gameserver", withClock(std::move(extra))) {}

private:
    // Token expiry and the spin's remaining time are checked to the second below, which works
    // because each server started through this class gets the same `--now`.
    static std::vector<std::string> withClock(std::vector<std::string> extra) {
        extra.insert(extra.begin(), {"--now", "1700000000"});
        return extra;
    }
};

// Turns the callback client into a blocking call. With `post` set it sends a POST, without it a
// GET, and `headers` go out with a POST only. Returns nullopt when the rounds of the loop run out
// before a response is in.
std::optional<HttpResponse> exchange(HttpClient& client, const std::string& url, std::optional<amf::Bytes> post,
                                     const HttpHeaders& headers = {}) {
    // Filled by the callback while the loop below drives the client, so the loop can use it as its
    // stop sign.
    std::optional<HttpResponse> got;
    auto done = [&](const HttpResponse& r) { got = r; };
    if (post) client.post(url, std::move(*post), amf::kAmfContentType, headers, done);
    else client.get(url, done);
    // Bounded, so that a server which stays silent on purpose, as with the "drop" hook, ends in
    // nullopt and not in a hanging test.
    for (int i = 0; i < 1000 && !got; ++i) {
        client.wait(10);
        client.pump();
    }
    return got;
}

// What a signed-in game sends beside a write for a player: his token.
HttpHeaders asThePlayer(const std::string& method, const std::vector<Value>& args) {
    // An empty name means the call writes for no player. It then goes out without an Authorization
    // header.
    const std::string player = game::remoting::playerOfCall(method, args);
    if (player.empty()) return {};
    return {{"Authorization", "Bearer " + test::testToken(player)}};
}

// The reply to one call, or nullopt when none came. A write for a player goes
// with his token unless `headers` says what to send instead.
std::optional<amf::Reply> callServer(HttpClient& client, const ServerProcess& server, const std::string& method,
                                     const std::vector<Value>& args, std::optional<HttpHeaders> headers = {}) {
    // Counts across the whole test process, so each call has a reply address of its own and
    // `findReply` picks the answer by it.
    static int calls = 0;
    std::string uri = "/" + std::to_string(++calls);
    // An empty but present `headers` differs from an absent one: `HttpHeaders{}` sends no token at
    // all, while nullopt puts in the token of the player named in the call.
    auto r = exchange(client, server.base() + "/qv_amfphp/Amfphp/", amf::encodeRequest(method, uri, args),
                      headers ? *headers : asThePlayer(method, args));
    // A failed HTTP status and an undecodable body both become nullopt. A remoting fault is
    // different: it comes back as a reply with `fault` set, so tests can tell a refusal from no
    // answer.
    if (!r || !r->ok) return std::nullopt;
    auto messages = amf::decodeResponse(r->body);
    if (!messages) return std::nullopt;
    return amf::findReply(*messages, uri);
}

// GoogleTest builds a new fixture for each test, so each test has its own server process. Exact
// totals and the first answer of `getTopper` rely on no other test having touched that server.
class GameServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so a server that did not
        // start shows up as this one message.
        ASSERT_TRUE(server_.running()) << "could not start " PV_BINARY_DIR "/pitchvale-gameserver";
    }

    std::optional<HttpResponse> get(const std::string& path) {
        return exchange(client_, server_.base() + path, std::nullopt);
    }
    std::optional<HttpResponse> postRaw(const std::string& path, amf::Bytes body) {
        return exchange(client_, server_.base() + path, std::move(body));
    }
    std::optional<amf::Reply> call(const std::string& method, const std::vector<Value>& args = {},
                                   std::optional<HttpHeaders> headers = {}) {
        return callServer(client_, server_, method, args, std::move(headers));
    }
    // The result of a call that must succeed, as JSON.
    json result(const std::string& method, const std::vector<Value>& args = {}) {
        // These checks are not fatal, as the function has to return a value. Without a reply the
        // caller gets JSON null; after a fault it gets the fault's body, with the failure already
        // recorded.
        auto r = call(method, args);
        EXPECT_TRUE(r.has_value()) << method;
        if (!r) return nullptr;
        EXPECT_FALSE(r->fault) << method << ": " << amf::toJson(r->body).dump();
        return amf::toJson(r->body);
    }

    ServerProcess server_{{"--hooks"}};  // the call log is a test hook
    // Declared after `server_`, so it is destroyed first and the server outlives the client's
    // connections.
    HttpClient client_;
};

// The 18 arguments of one match report, by position. Tests change single places: 4 is the runs, 5
// the balls, 8 the matches played, 10 the high score, 16 the stars and 17 the trophy data as JSON
// text. The high score is sent as minus the runs, so 57 runs report -57.
std::vector<Value> scoreReport(const std::string& id, int runs, int stars) {
    return {id, "New Player", "new@example.com",     "IN", runs, 30, 1, 1, 1, 1, -runs, 0, 4, 2, 0,
            0,  stars,        R"({"training":true})"};
}

}  // namespace

TEST_F(GameServerTest, HealthCheck) {
    auto r = get("/health");
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(r->ok);
    EXPECT_EQ(std::string(r->body.begin(), r->body.end()), "ok");
}

TEST_F(GameServerTest, RankingsPerTableBestFirst) {
    // Each table has its own number of teams, so a list mixed up with another table's shows in the
    // row count, the two kro tables apart.
    for (auto [table, teams] : {std::pair{"kro_2019", 8}, {"kro_2018", 8}, {"qv_2019", 10}, {"test_match", 14}}) {
        json rows = result("pitchvale.getRank", {table});
        ASSERT_TRUE(rows.is_array());
        ASSERT_EQ(rows.size(), static_cast<size_t>(teams)) << table;
        // Collects the ids to catch duplicates: a team listed twice would leave the set smaller
        // than the row count.
        std::set<std::string> ids;
        for (size_t i = 0; i < rows.size(); ++i) {
            ids.insert(rows[i]["team_id"].get<std::string>());
            EXPECT_FALSE(rows[i]["team_name"].get<std::string>().empty());
            // Equal neighbours are allowed here. The order among ties is checked in the rankings
            // tests further down.
            if (i > 0) { EXPECT_GE(rows[i - 1]["team_score"].get<int>(), rows[i]["team_score"].get<int>()); }
        }
        EXPECT_EQ(ids.size(), static_cast<size_t>(teams));
    }
    // An unknown table gives an empty list and no fault, since `result` would record a fault as a
    // failure.
    EXPECT_TRUE(result("pitchvale.getRank", {"kro_2017"}).empty());
}

TEST_F(GameServerTest, ScoreReportsAddToTheSidesTotal) {
    // Asks the server anew each time, so it sees the total after a write. A side missing from the
    // table gives -1.
    auto scoreOf = [&](const std::string& id) {
        for (const json& row : result("pitchvale.getRank", {"qv_2019"}))
            if (row["team_id"] == id) return row["team_score"].get<int>();
        return -1;
    };
    int before = scoreOf("5");
    // The team id is sent as a number but comes back in the rows as text, hence 5 here and "5" in
    // `scoreOf`.
    EXPECT_EQ(result("pitchvale.updateScore", {5, 321, "qv_2019"}), true);
    EXPECT_EQ(scoreOf("5"), before + 321);
    // The table holds ten teams, so team 11 is refused with a fault instead of being added, and
    // side 5's total stays as it was.
    auto bad = call("pitchvale.updateScore", {11, 5, "qv_2019"});
    ASSERT_TRUE(bad.has_value());
    EXPECT_TRUE(bad->fault);
    EXPECT_EQ(scoreOf("5"), before + 321);
}

TEST_F(GameServerTest, CareerRecordFollowsTheReports) {
    EXPECT_EQ(result("pitchvale.updateNewUser", {"fb_new", "New Player", "new@example.com", "IN"}), true);
    // Registering alone must create the record: one row with no stars, before a match has been
    // reported.
    json fresh = result("pitchvale.getUserRank", {"fb_new"});
    ASSERT_EQ(fresh["userData"].size(), 1u);
    EXPECT_EQ(fresh["userData"][0]["star"], 0);

    EXPECT_EQ(result("pitchvale.updateUserScore", scoreReport("fb_new", 57, 10)), true);
    EXPECT_EQ(result("pitchvale.updateUserScore", scoreReport("fb_new", 12, 3)), true);
    json rank = result("pitchvale.getUserRank", {"fb_new"});
    const json& row = rank["userData"][0];
    // Stars, runs, balls and fours add up over the two reports: 10 + 3 stars, 57 + 12 runs, 30 +
    // 30 balls and 4 + 4 fours.
    EXPECT_EQ(row["star"], 13);
    EXPECT_EQ(row["score"], 69);
    EXPECT_EQ(row["ball"], 60);
    EXPECT_EQ(row["play"], 2);
    EXPECT_EQ(row["won"], 2);
    EXPECT_EQ(row["four"], 8);
    EXPECT_EQ(row["high_score"], -12);  // the latest report's career high score
    EXPECT_EQ(row["trophy_data"], R"({"training":true})");
    // Thirteen stars leave the new player below the first ten, so he has a rank of his own but no
    // place among the leaders, whose list stops at ten.
    EXPECT_GT(rank["myRank"].get<int>(), 10);
    EXPECT_EQ(rank["leaderData"].size(), 10u);

    // The call log keeps every argument of every call.
    auto log = get("/debug/calls");
    ASSERT_TRUE(log && log->ok);
    json calls = json::parse(log->body);
    // The log also holds the registration and the rank queries made above, so the reports are
    // counted by their method name.
    int reports = 0;
    for (const json& c : calls)
        if (c["method"] == "pitchvale.updateUserScore") {
            ++reports;
            ASSERT_EQ(c["args"].size(), 18u);
            EXPECT_EQ(c["args"][17], R"({"training":true})");
        }
    EXPECT_EQ(reports, 2);

    // With the last argument gone there are 17. The server must refuse such a report, not fill the
    // gap.
    auto shortReport = scoreReport("fb_new", 1, 1);
    shortReport.pop_back();
    auto refused = call("pitchvale.updateUserScore", shortReport);
    ASSERT_TRUE(refused.has_value());
    EXPECT_TRUE(refused->fault);
}

TEST_F(GameServerTest, PlayerRankingAndDailySpin) {
    json rank = result("pitchvale.getUserRank", {"fb_1001"});
    // This player leads the server's starting data, so his rank and the first leader row can be
    // checked against each other.
    EXPECT_EQ(rank["myRank"], 1);
    ASSERT_EQ(rank["leaderData"].size(), 10u);
    EXPECT_EQ(rank["leaderData"][0]["fb_id"], "fb_1001");
    for (size_t i = 1; i < 10; ++i)
        EXPECT_GE(rank["leaderData"][i - 1]["star"].get<int>(), rank["leaderData"][i]["star"].get<int>());
    json row = rank["userData"][0];
    EXPECT_EQ(row["isDailySpin"], "true");
    // Taken before the spin, because the gain in stars afterwards has to equal the prize announced
    // here.
    int prize = row["daily_spin_value"].get<int>();
    EXPECT_NE(std::set<int>({10, 20, 30, 40, 50, 100}).count(prize), 0u);
    // The trophy data is JSON kept as text inside the JSON row, so it needs a second parse.
    EXPECT_TRUE(json::parse(row["trophy_data"].get<std::string>()).contains("kro19_2over"));

    json spin = result("pitchvale.updateDailySpin", {"fb_1001"});
    EXPECT_EQ(spin["status"], "done");
    json after = result("pitchvale.getUserRank", {"fb_1001"})["userData"][0];
    // The spin pays in stars: the new total is the old one plus the announced prize.
    EXPECT_EQ(after["star"], row["star"].get<int>() + prize);
    EXPECT_EQ(after["isDailySpin"], "false");
    // Exactly a day, 86400 seconds. The fixed clock makes this testable, as a running one could
    // have moved on between the two calls.
    EXPECT_EQ(after["spinRemainTime"], 24 * 3600);
    // A second spin is turned down through its status and not by a fault, so the call itself still
    // succeeds.
    EXPECT_EQ(result("pitchvale.updateDailySpin", {"fb_1001"})["status"], "not_ready");

    // An unknown player is no error either: the reply comes with an empty `userData`.
    EXPECT_TRUE(result("pitchvale.getUserRank", {"nobody"})["userData"].empty());
}

TEST_F(GameServerTest, LiveFixturesTotalsAndCommentary) {
    json live = result("pitchvale.getLive");
    ASSERT_TRUE(live["matches"].is_array());
    // Tallies the fixtures by state; the totals below expect two of each.
    std::map<std::string, int> states;
    for (const json& m : live["matches"]) {
        ++states[m["state"].get<std::string>()];
        for (const char* key : {"id", "teamA_flag", "teamB_flag", "content", "teamA_score", "teamB_score", "teamA_hs",
                                "teamB_hs", "teamA_fb_id", "teamB_fb_id"})
            EXPECT_TRUE(m.contains(key)) << key;
        // The colour is JSON text inside the row, like the trophy data, so it is parsed on its
        // own.
        EXPECT_TRUE(json::parse(m["teamA_color"].get<std::string>())["body"].is_array());
    }
    EXPECT_EQ(states["today"], 2);
    EXPECT_EQ(states["active"], 2);
    EXPECT_EQ(states["result"], 2);

    // This form names the player, so his token goes along and his runs are recorded as the side's
    // high score. The plain `updateLiveScore` below names nobody.
    EXPECT_EQ(result("pitchvale.updateLiveScoreFB", {101, "A", 120, "fb_hero"}), true);
    EXPECT_EQ(result("pitchvale.updateLiveScore", {101, "B", 7}), true);
    // `m101` starts as JSON null and stays null if fixture 101 is not in the list, in which case
    // the checks below fail.
    json m101, again = result("pitchvale.getLive");
    for (const json& m : again["matches"])
        if (m["id"] == 101) m101 = m;
    // The starting total of 1520 plus 120 gives 1640, the number the commentary has to mention
    // further down.
    EXPECT_EQ(m101["teamA_score"], 1520 + 120);
    EXPECT_EQ(m101["teamB_score"], 1388 + 7);
    EXPECT_EQ(m101["teamA_hs"], 120);
    EXPECT_EQ(m101["teamA_fb_id"], "fb_hero");

    json stream = result("pitchvale.getLiveStream");
    // Commentary of the two fixtures of today and the two results, plain text.
    ASSERT_EQ(stream.size(), 4u);
    // The entries are checked by index, so their order counts: result 98 comes first, and 101 is
    // third.
    EXPECT_EQ(stream[2]["id"], 101);
    EXPECT_NE(stream[2]["content"].get<std::string>().find("1640"), std::string::npos);
    EXPECT_EQ(stream[0]["id"], 98);
    EXPECT_EQ(stream[0]["content"], "Australia supporters won by 412 runs");
    // A '<' would mean that markup from the fixture's content has got through into the plain text.
    for (const json& item : stream) EXPECT_EQ(item["content"].get<std::string>().find('<'), std::string::npos);

    // Unlike fixture 101, this one takes no runs and answers with a fault.
    auto upcoming = call("pitchvale.updateLiveScore", {103, "A", 5});
    ASSERT_TRUE(upcoming.has_value());
    EXPECT_TRUE(upcoming->fault);
}

TEST_F(GameServerTest, TopPlayerChangesStatisticEachCall) {
    // The statistic moves on with each call and begins at "score" in a newly started server. An
    // earlier `getTopper` in this test would shift both answers.
    json first = result("pitchvale.getTopper");
    EXPECT_EQ(first["type"], "score");
    ASSERT_EQ(first["data"].size(), 1u);
    EXPECT_TRUE(first["data"][0].contains("fb_id"));
    EXPECT_TRUE(first["data"][0].contains("user_name"));
    EXPECT_TRUE(first["data"][0]["score"].is_number());
    EXPECT_EQ(result("pitchvale.getTopper")["type"], "four");
}

TEST_F(GameServerTest, UnknownMethodsAndBadPackets) {
    // The packet itself is sound, so the refusal comes as a fault inside a successful HTTP reply.
    // The two cases below fail at the HTTP level instead.
    auto r = call("pitchvale.noSuchMethod", {1});
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(r->fault);
    EXPECT_EQ(r->body["faultCode"].asString(), "Amfphp_Method");
    // The version is followed by a single byte where the two-byte header count should be, so the
    // packet cannot be decoded.
    auto junk = postRaw("/qv_amfphp/Amfphp/", {0, 3, 0xFF});
    ASSERT_TRUE(junk.has_value());
    EXPECT_EQ(junk->status, 400);
    auto missing = get("/elsewhere");
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing->status, 404);
}

TEST_F(GameServerTest, CallLogKeepsEachArgumentsType) {
    result("pitchvale.updateUserScore", scoreReport("fb_types", 3, 1));
    json calls = json::parse(get("/debug/calls")->body);
    ASSERT_FALSE(calls.empty());
    // The report has to be the latest remoting call for `back()` to find it. Fetching the log is a
    // plain GET and not such a call.
    const json& last = calls.back();
    // The types stand in argument order, so the indexes below are the positions in `scoreReport`.
    ASSERT_EQ(last["types"].size(), 18u);
    EXPECT_EQ(last["types"][0], "string");
    EXPECT_EQ(last["types"][4], "integer");
    EXPECT_EQ(last["types"][10], "integer");  // -3 fits an AMF3 integer here
    EXPECT_EQ(last["types"][17], "string");
}

TEST(GameServerPlain, TestHooksAndTheCallLogNeedTheirFlag) {
    ServerProcess server;
    ASSERT_TRUE(server.running());
    HttpClient client;
    // The server here runs without `--hooks`. The refusal is 404, as for a path that does not
    // exist, so the body of the request does not matter.
    auto hook = exchange(client, server.base() + "/debug/next", amf::Bytes{'{', '}'});
    ASSERT_TRUE(hook.has_value());
    EXPECT_EQ(hook->status, 404);
    // Makes a call with personal data first, so that there is something the log could give away.
    ASSERT_TRUE(callServer(client, server, "pitchvale.updateNewUser", {"fb_plain", "P", "p@example.com", "IN"}));
    auto log = exchange(client, server.base() + "/debug/calls", std::nullopt);
    ASSERT_TRUE(log.has_value());
    EXPECT_EQ(log->status, 404);  // nobody's e-mail address is handed out
}

TEST(GameServerHooks, NullFaultLateAndDrop) {
    ServerProcess server({"--hooks"});
    ASSERT_TRUE(server.running());
    HttpClient client;
    // Queues one prepared answer and returns the HTTP status, or 0 when no response came.
    auto hook = [&](const std::string& body) {
        auto r = exchange(client, server.base() + "/debug/next", amf::Bytes(body.begin(), body.end()));
        return r ? r->status : 0L;
    };
    // The calls further down use up these four in the order they are queued: two `getLive`, then
    // `getTopper`, then `getRank`. The third names no method, so it must come after the `getLive`
    // pair, or a call meant for those could meet it.
    EXPECT_EQ(hook(R"({"method": "pitchvale.getLive", "mode": "null"})"), 200);
    EXPECT_EQ(hook(R"({"method": "pitchvale.getLive", "mode": "fault"})"), 200);
    EXPECT_EQ(hook(R"({"mode": "late", "delayMs": 50})"), 200);
    EXPECT_EQ(hook(R"({"method": "pitchvale.getRank", "mode": "drop"})"), 200);
    // An unknown mode, a list in place of an object, a delay given as text and broken JSON are
    // each refused with 400.
    for (const char* bad : {R"({"mode": "sometimes"})", R"([1])", R"({"mode": "late", "delayMs": "soon"})", "{"})
        EXPECT_EQ(hook(bad), 400) << bad;

    // A null result is a real reply whose body is null. The caller can tell it from a fault, and
    // from no reply at all.
    auto null = callServer(client, server, "pitchvale.getLive", {});
    ASSERT_TRUE(null.has_value());
    EXPECT_FALSE(null->fault);
    EXPECT_TRUE(null->body.isNull());
    auto fault = callServer(client, server, "pitchvale.getLive", {});
    ASSERT_TRUE(fault.has_value());
    EXPECT_TRUE(fault->fault);
    auto late = callServer(client, server, "pitchvale.getTopper", {});  // the any-method hook
    ASSERT_TRUE(late.has_value());
    // A late answer is the ordinary one, just delayed, so its content is checked as usual.
    EXPECT_EQ(late->body["type"].asString(), "score");
    // The dropped call gets no reply, which `callServer` reports as nullopt.
    EXPECT_FALSE(callServer(client, server, "pitchvale.getRank", {"kro_2019"}).has_value());
    auto normal = callServer(client, server, "pitchvale.getRank", {"kro_2019"});  // each hook serves once
    ASSERT_TRUE(normal.has_value());
    EXPECT_EQ(normal->body.size(), 8u);
}

TEST(GameServerFile, KeepsItsDataAcrossRestarts) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // file.
    auto db = std::filesystem::temp_directory_path() / ("gameserver_test_" + std::to_string(::getpid()) + ".sqlite");
    std::filesystem::remove(db);
    // One full life of a server: start on the file, add 10 to team 1, read the total back and stop
    // when the lambda returns. Anything the second call knows about the first has come through the
    // database.
    auto scoreOfTeam1 = [&] {
        ServerProcess server({"--db", db.string()});
        HttpClient client;
        callServer(client, server, "pitchvale.updateScore", {1, 10, "test_match"});
        auto reply = callServer(client, server, "pitchvale.getRank", {"test_match"});
        if (!reply) return -1;
        for (const json& row : amf::toJson(reply->body))
            if (row["team_id"] == "1") return row["team_score"].get<int>();
        return -1;
    };
    int first = scoreOfTeam1();
    int second = scoreOfTeam1();
    // Removed before the assertions, because a failing ASSERT leaves the test at once and the file
    // would stay behind.
    std::filesystem::remove(db);
    ASSERT_GT(first, 0);
    // The second run adds its own 10 to what the first one stored, so the totals differ by exactly
    // that.
    EXPECT_EQ(second, first + 10);
}

// --- hostile callers --------------------------------------------------------

namespace {

constexpr size_t kMaxMessages = 32;  // of one envelope

// A call sent with an Idempotency-Key header.
std::optional<amf::Reply> callWithKey(HttpClient& client, const ServerProcess& server, const std::string& key,
                                      const std::string& method, const std::vector<Value>& args) {
    // Headers given to `callServer` replace the default ones, so the player's token has to be put
    // in here again. Without it a keyed write for a player would be refused.
    HttpHeaders headers = asThePlayer(method, args);
    headers.emplace_back("Idempotency-Key", key);
    return callServer(client, server, method, args, headers);
}

// A remoting envelope of `count` messages, each calling `target` with no arguments.
amf::Bytes envelope(size_t count, const std::string& target) {
    // Version 3, no headers, then the message count as two bytes, high byte first: 33 becomes 0,
    // 33. Two bytes hold at most 65535, which is the largest flood tested below.
    amf::Bytes out = {0, 3, 0, 0, static_cast<uint8_t>(count >> 8), static_cast<uint8_t>(count)};
    for (size_t i = 0; i < count; ++i) {
        const std::string uri = "/" + std::to_string(i + 1);
        // Both strings are written as a two-byte length followed by the bytes, the target before
        // the reply address. The other way round the server would read the address as the method.
        for (const std::string* s : {&target, &uri}) {
            out.push_back(static_cast<uint8_t>(s->size() >> 8));
            out.push_back(static_cast<uint8_t>(s->size()));
            out.insert(out.end(), s->begin(), s->end());
        }
        // The four length bytes say 5, which covers the array marker 0x0A and its four-byte count
        // of zero.
        for (uint8_t b : {0, 0, 0, 5, 0x0A, 0, 0, 0, 0}) out.push_back(b);  // length 5: an empty strict array
    }
    return out;
}

// Matches on the player's record, from a `getUserRank` result. A player without a record counts as
// 0, so callers need no check of their own.
int64_t playedBy(json rank) { return rank["userData"].empty() ? 0 : rank["userData"][0]["play"].get<int64_t>(); }

}  // namespace

TEST_F(GameServerTest, ARepeatedIdempotencyKeyIsAnsweredAsFirstAndAppliedOnce) {
    const auto report = scoreReport("fb_once", 20, 2);
    // Three sends with the same key all get the first answer, true, while the record counts a
    // single match.
    for (int attempt = 0; attempt < 3; ++attempt) {
        auto r = callWithKey(client_, server_, "report-1", "pitchvale.updateUserScore", report);
        ASSERT_TRUE(r.has_value());
        EXPECT_FALSE(r->fault);
        EXPECT_EQ(r->body, Value(true));
    }
    EXPECT_EQ(playedBy(result("pitchvale.getUserRank", {"fb_once"})), 1);
    // Another report is another match; a key is not reused for another call.
    ASSERT_TRUE(callWithKey(client_, server_, "report-2", "pitchvale.updateUserScore", report));
    EXPECT_EQ(playedBy(result("pitchvale.getUserRank", {"fb_once"})), 2);
    // The same key with another call is neither carried out nor answered with the stored reply; it
    // is a fault.
    auto reused = callWithKey(client_, server_, "report-2", "pitchvale.updateScore", {1, 5, "kro_2019"});
    ASSERT_TRUE(reused.has_value());
    EXPECT_TRUE(reused->fault);
    // Without the header every call counts, as before.
    result("pitchvale.updateUserScore", report);
    // One match for "report-1", one for "report-2" and one for the report sent without a key.
    EXPECT_EQ(playedBy(result("pitchvale.getUserRank", {"fb_once"})), 3);
}

TEST_F(GameServerTest, NumbersOnlyAsNumbersAndWithinAMatch) {
    // Each case changes one argument of a good report: `place` is its position in the list made by
    // `scoreReport`.
    struct Case {
        const char* label;
        size_t place;
        Value value;
        bool accepted;
    };
    // The bounds are tested from both sides: 110 stars pass and 111 do not. A double is taken when
    // it is whole, so 30.0 passes as 30 and 2.5 is refused, while digits sent as text fail even
    // when they read as a number.
    const Case cases[] = {
        {"runsAsText", 4, Value(" 5"), false},       {"starsAsText", 16, Value("5"), false},
        {"tooManyStars", 16, Value(1e12), false},    {"mostStarsOfAMatch", 16, Value(110), true},
        {"oneStarBeyond", 16, Value(111), false},    {"fractionOfARun", 4, Value(2.5), false},
        {"negativeBalls", 5, Value(-1), false},      {"wholeDouble", 4, Value(30.0), true},
        {"highScoreAsText", 10, Value("-5"), false}, {"playedTwice", 8, Value(2), false},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so a wrong value from one case does not carry over and hide
        // what the next one tests.
        auto args = scoreReport("fb_numbers", 30, 1);
        args[c.place] = c.value;
        auto r = call("pitchvale.updateUserScore", args);
        ASSERT_TRUE(r.has_value()) << c.label;
        EXPECT_EQ(!r->fault, c.accepted) << c.label;
    }
    // Two of the ten cases are accepted, so the record must show two matches; the eight refused
    // ones have added nothing.
    EXPECT_EQ(playedBy(result("pitchvale.getUserRank", {"fb_numbers"})), 2);
    auto side = call("pitchvale.updateScore", {1, "10", "kro_2019"});
    ASSERT_TRUE(side.has_value());
    EXPECT_TRUE(side->fault);
}

TEST_F(GameServerTest, TextThatIsNotUtf8IsRefusedAtTheDoor) {
    // The byte 0xFF occurs nowhere in UTF-8. The escape ends before the "m" because that is no hex
    // digit; a letter from a to f there would be read as part of it.
    auto bad = call("pitchvale.updateNewUser", {"fb_bytes", "Na\xFFme", "x@example.com", "IN"});
    ASSERT_TRUE(bad.has_value());
    EXPECT_TRUE(bad->fault);
    // The method name is checked as well as the arguments, here with 0xC0, which is not valid in
    // UTF-8 either.
    auto badMethod = call("pitchvale.getTop\xC0per");
    ASSERT_TRUE(badMethod.has_value());
    EXPECT_TRUE(badMethod->fault);
    // Everything any client reads later is still sound.
    EXPECT_TRUE(result("pitchvale.getUserRank", {"fb_bytes"}).is_object());
    EXPECT_TRUE(result("pitchvale.getTopper").is_object());
    auto log = get("/debug/calls");
    ASSERT_TRUE(log && log->ok);
    // Parsing with exceptions off turns bad JSON into a discarded value. A stray byte in the log
    // then fails this check instead of throwing out of the test.
    EXPECT_TRUE(json::parse(log->body, nullptr, false).is_array());
}

TEST_F(GameServerTest, FloodsOfMessagesAreRefusedAndTheServerAnswersAtOnce) {
    // The largest count the format can carry, and the first one beyond the limit.
    const std::pair<size_t, long> floods[] = {{65535, 413}, {kMaxMessages + 1, 413}};
    for (const auto& [count, status] : floods) {
        // The second allowed covers the refused flood and the ordinary call after it, so a server
        // still busy with the flood would also miss it.
        const auto start = std::chrono::steady_clock::now();
        auto r = postRaw("/qv_amfphp/Amfphp/", envelope(count, "pitchvale.getLive"));
        ASSERT_TRUE(r.has_value()) << count;
        EXPECT_EQ(r->status, status) << count;
        EXPECT_TRUE(result("pitchvale.getRank", {"kro_2019"}).is_array());
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << count;
    }
    // A full envelope is still taken, and its calls logged.
    auto full = postRaw("/qv_amfphp/Amfphp/", envelope(kMaxMessages, "pitchvale.getLive"));
    ASSERT_TRUE(full && full->ok);
}

TEST_F(GameServerTest, TheCallLogStaysBounded) {
    // Arguments that expand through references to megabytes are not logged expanded.
    Value row = Value::array();
    for (int i = 0; i < 64; ++i) row.push(std::string(100, 'x'));
    Value block = Value::array();
    for (int i = 0; i < 64; ++i) block.push(row);
    Value bomb = Value::array();
    for (int i = 0; i < 6; ++i) bomb.push(block);
    // Makes sure the packet really is small, since repeated values are sent as references.
    // Otherwise the test would just be sending a large body.
    ASSERT_LT(amf::encodeRequest("pitchvale.getLive", "/1", {bomb}).size(), 20000u);
    for (int i = 0; i < 20; ++i) call("pitchvale.getLive", {bomb});
    // 35 envelopes of 32 messages are 1120 calls, which takes the log past its limit of 1000
    // entries.
    for (int i = 0; i < 35; ++i) postRaw("/qv_amfphp/Amfphp/", envelope(kMaxMessages, "pitchvale.getLive"));
    auto log = get("/debug/calls");
    ASSERT_TRUE(log && log->ok);
    // For a thousand entries this leaves fewer than 200 bytes each on average.
    EXPECT_LT(log->body.size(), 200000u);
    const json calls = json::parse(log->body);
    EXPECT_EQ(calls.size(), 1000u);  // the latest thousand
}

TEST_F(GameServerTest, SlowClientsDoNotLockOthersOut) {
    std::vector<int> slow;
    // Forty connections, each with a request that has been started and not finished.
    for (int i = 0; i < 40; ++i) {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(server_.port()));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
            // The blank line that ends the headers is left out on purpose, so the server cannot
            // answer and has to keep waiting for the rest.
            const std::string head = "POST /qv_amfphp/Amfphp/ HTTP/1.1\r\nX-Slow: 1\r\n";
            ::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
        }
        // Kept even when connecting failed, so that the loop at the end closes every descriptor.
        slow.push_back(fd);
    }
    for (int round = 0; round < 3; ++round) {
        // One more header line each round keeps the slow requests alive without completing them;
        // 11 is the length of that text. MSG_NOSIGNAL turns a connection already closed by the
        // server into an error code, where SIGPIPE would end the test process.
        for (int fd : slow) ::send(fd, "X-More: 1\r\n", 11, MSG_NOSIGNAL);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(result("pitchvale.getRank", {"kro_2019"}).is_array()) << round;
        // An ordinary call has to get through within a second while all forty are still open.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << round;
    }
    for (int fd : slow) ::close(fd);
}

// --- who may write for a player -----------------------------------------------

namespace {

// Picks one fixture out of a `getLive` result, or JSON null when it is not there.
json liveMatch(const json& live, int id) {
    for (const json& m : live["matches"])
        if (m["id"] == id) return m;
    return nullptr;
}

}  // namespace

TEST_F(GameServerTest, AWriteForAPlayerNeedsHisOwnTokenAndARefusedOneAppliesNothing) {
    const std::string id = "fb_guarded";
    ASSERT_EQ(result("pitchvale.updateNewUser", {id, "Guarded", "g@example.com", "IN"}), true);
    // Taken after the registration and before the refused writes, to be compared as a whole later
    // on.
    const json before = result("pitchvale.getUserRank", {id});
    const json liveBefore = result("pitchvale.getLive");
    // The comparison below is worth something only with a real row in it; two empty results would
    // be equal as well.
    ASSERT_EQ(before["userData"].size(), 1u);

    struct Token {
        const char* why;
        HttpHeaders headers;
    };
    // Each entry spoils one thing. The expired token ends at 1000, long before the server's clock
    // of 1700000000. The forged one and the one under another secret end after it, so their
    // signature has to be what fails. The last carries a good token under the wrong scheme.
    const Token tokens[] = {
        {"no token", {}},
        {"another player's", {{"Authorization", "Bearer " + test::testToken("fb_other")}}},
        {"expired", {{"Authorization", "Bearer " + test::testToken(id, 1000)}}},
        {"forged", {{"Authorization", "Bearer 1893456000." + std::string(64, 'a')}}},
        {"under another secret", {{"Authorization", "Bearer " + pv::issueSignedToken("other", id, 1893456000)}}},
        {"not a bearer token", {{"Authorization", "Basic " + test::testToken(id)}}},
    };
    // The writes that name a player. Their arguments are otherwise acceptable, for instance 100
    // stars with a limit of 110, so the token is left as the reason for a refusal.
    const std::pair<const char*, std::vector<Value>> writes[] = {
        {"pitchvale.updateNewUser", {id, "Taken Over", "x@example.com", "XX"}},
        {"pitchvale.updateUserScore", scoreReport(id, 50, 100)},
        {"pitchvale.updateDailySpin", {id}},
        {"pitchvale.updateLiveScoreFB", {101, "A", 500, id}},
    };
    for (const Token& t : tokens)
        for (const auto& [method, args] : writes) {
            SCOPED_TRACE(std::string(t.why) + " " + method);
            // Passed as a present value, so the "no token" entry really sends none and
            // `callServer` does not put in the player's own.
            auto r = call(method, args, t.headers);
            ASSERT_TRUE(r.has_value());
            ASSERT_TRUE(r->fault);
            EXPECT_EQ(amf::toJson(r->body)["faultCode"], "Amfphp_Auth");
        }
    // Nothing of it reached the records.
    EXPECT_EQ(result("pitchvale.getUserRank", {id}), before);
    // Compares the one fixture the refused live score named.
    EXPECT_EQ(liveMatch(result("pitchvale.getLive"), 101), liveMatch(liveBefore, 101));

    // Reads and the writes that name nobody need no token; the player's own token writes.
    EXPECT_FALSE(call("pitchvale.updateLiveScore", {101, "B", 5}, HttpHeaders{})->fault);
    EXPECT_FALSE(call("pitchvale.getUserRank", {id}, HttpHeaders{})->fault);
    EXPECT_EQ(result("pitchvale.updateUserScore", scoreReport(id, 50, 100)), true);
    // One match: the same report was refused six times above and has left no trace.
    EXPECT_EQ(result("pitchvale.getUserRank", {id})["userData"][0]["play"], 1);
}

TEST_F(GameServerTest, TheFirstDeviceToSignInHoldsTheIdAndGetsTokensForIt) {
    // The second argument is the credential of the device, 64 hex digits. The server ties the id
    // to the first one it sees.
    auto first = server_.signInElsewhere("fb_device", std::string(64, '1'));
    ASSERT_TRUE(first && first->ok);
    const json reply = json::parse(std::string(first->body.begin(), first->body.end()));
    // The server's clock is fixed for these tests: the token lasts an hour of it.
    EXPECT_EQ(reply["expiresAt"], 1700000000 + 3600);
    EXPECT_EQ(reply["expiresIn"], 3600);
    // Checked with the shared test secret at the server's fixed time, which shows the token is
    // signed for this id and already valid at that moment.
    EXPECT_EQ(pv::checkSignedToken(test::testSecret(), "fb_device", reply["token"], 1700000000), pv::TokenCheck::Valid);

    // The same credential may sign in again and the id stays with it. A different credential for
    // that id gets 403, along with a text for the player.
    auto again = server_.signInElsewhere("fb_device", std::string(64, '1'));
    ASSERT_TRUE(again && again->ok);
    auto other = server_.signInElsewhere("fb_device", std::string(64, '2'));
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(other->status, 403);
    EXPECT_EQ(json::parse(std::string(other->body.begin(), other->body.end()))["error"],
              "This account is already signed in on another device.");
}

TEST_F(GameServerTest, WhatIsNoSignInIsRefusedAndRegistersNothing) {
    // Has the length and the digits of a proper credential, so the cases using it must be refused
    // for something else in the body.
    const std::string good = std::string(64, 'a');
    struct Case {
        const char* why;
        std::string body;
        int status;
    };
    // All are 400 but the last, whose size alone gives 413. The credential of z's has the right
    // length and the wrong characters, and the 2000 nested lists must be turned down like any
    // other bad body.
    const Case cases[] = {
        {"not JSON", "hello", 400},
        {"a list", "[1]", 400},
        {"no credential", R"({"id":"fb_x"})", 400},
        {"a short credential", R"({"id":"fb_x","credential":"abc"})", 400},
        {"a credential that is not hex", R"({"id":"fb_x","credential":")" + std::string(64, 'z') + R"("})", 400},
        {"an id with a slash", R"({"id":"fb/x","credential":")" + good + R"("})", 400},
        {"a number for an id", R"({"id":7,"credential":")" + good + R"("})", 400},
        {"a nested member", R"({"id":"fb_x","credential":")" + good + R"(","name":{"a":"b"}})", 400},
        {"nested deep", std::string(2000, '[') + std::string(2000, ']'), 400},
        {"too large", R"({"id":"fb_x","credential":")" + good + R"(","name":")" + std::string(5000, 'n') + R"("})",
         413},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        auto r = server_.post("/social/signin", c.body);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->status, c.status);
    }
    // fb_x is still free for the first device that signs in properly.
    auto first = server_.signInElsewhere("fb_x", good);
    ASSERT_TRUE(first && first->ok);
}

TEST(StandInSecrets, AServerRefusesToStartWithoutAUsableSecretFile) {
    test::TempDir dir;
    // A file with nothing but a line break exists and can be read, yet holds no secret, so it must
    // count the same as a missing one.
    test::writeBytes(dir.path() / "empty", "\n");
    for (const char* binary : {PV_BINARY_DIR "/pitchvale-gameserver", PV_BINARY_DIR "/pitchvale-mpserver"})
        for (const std::string& file : {(dir.path() / "missing").string(), (dir.path() / "empty").string()}) {
            SCOPED_TRACE(std::string(binary) + " " + file);
            // Uses the general class, because the binary varies here and the fixed clock is not
            // wanted.
            test::ServerProcess server(binary, {"--secret-file", file});
            EXPECT_FALSE(server.running());
        }
}

// --- durability, rounds of calls and the rankings' indexes -------------------

namespace {

// A connection of its own to the stand-in, HTTP written and read by hand, so a
// test decides what goes on which connection and when.
class RawConnection {
public:
    // Connecting may fail without an exception; tests ask `connected()` before they send.
    explicit RawConnection(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~RawConnection() { ::close(fd_); }
    // The object owns its socket and closes it when destroyed. A copy would close the same
    // descriptor a second time.
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return connected_; }
    // Sends a request and returns without waiting, so many can be in flight at once. Each line in
    // `headers` has to end with its own line break, as the text goes in unchanged before
    // Content-Length.
    void post(const amf::Bytes& body, const std::string& headers = "") {
        std::string request = "POST /qv_amfphp/Amfphp/ HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " +
                              std::string(amf::kAmfContentType) + "\r\n" + headers +
                              "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
        request.append(body.begin(), body.end());
        ::send(fd_, request.data(), request.size(), MSG_NOSIGNAL);
    }
    // The head and body of the next reply; nullopt when none comes within 5 s.
    std::optional<std::pair<std::string, amf::Bytes>> reply() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            // Bytes left over from an earlier read are looked at first, so a reply that has
            // already arrived is returned without waiting for the socket.
            const size_t headEnd = in_.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                const std::string head = in_.substr(0, headEnd);
                const size_t at = head.find("Content-Length: ");
                // The 16 skips the text "Content-Length: " itself. A head without that line counts
                // as having an empty body.
                const size_t length = at == std::string::npos ? 0 : std::stoul(head.substr(at + 16));
                // The 4 is the blank line after the head. With a head of 60 bytes and a length of
                // 10, the reply is complete at 74 bytes; until then reading goes on.
                if (in_.size() >= headEnd + 4 + length) {
                    amf::Bytes body(in_.begin() + static_cast<std::ptrdiff_t>(headEnd + 4),
                                    in_.begin() + static_cast<std::ptrdiff_t>(headEnd + 4 + length));
                    // Takes out this one reply only. The start of the next one, if it came in the
                    // same read, stays for the next call.
                    in_.erase(0, headEnd + 4 + length);
                    return std::pair{head, body};
                }
            }
            // Short waits, so that the deadline is looked at again every 50 ms even when nothing
            // arrives.
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            char buf[4096];
            ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            // A closed or broken connection ends the wait at once, so reading from a server that
            // was killed does not take the full five seconds.
            if (n <= 0) return std::nullopt;
            in_.append(buf, static_cast<size_t>(n));
        }
        return std::nullopt;
    }
    // The reply to a call sent as `uri`.
    std::optional<amf::Reply> callReply(const std::string& uri) {
        // The HTTP status is not looked at: what counts is whether the body decodes and holds an
        // answer for `uri`.
        auto r = reply();
        if (!r) return std::nullopt;
        auto messages = amf::decodeResponse(r->second);
        if (!messages) return std::nullopt;
        return amf::findReply(*messages, uri);
    }

private:
    int fd_;
    bool connected_ = false;
    std::string in_;
};

// The header that lets a raw request write for `id`.
std::string bearer(const std::string& id) { return "Authorization: Bearer " + test::testToken(id) + "\r\n"; }

std::filesystem::path freshDatabase(const std::string& name) {
    auto db =
        std::filesystem::temp_directory_path() / ("gameserver_" + name + "_" + std::to_string(::getpid()) + ".sqlite");
    // SQLite in write-ahead mode keeps `-wal` and `-shm` files beside the database. They go too,
    // so that nothing of an earlier run is picked up. Removing a file that is not there is no
    // error.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(db.string() + suffix);
    return db;
}

// Writes to the stand-in's file from outside, as another process sharing it does.
void writeDirectly(const std::filesystem::path& db, const std::string& sql) {
    // Opens its own connection. A failed ASSERT in here returns from this helper only, not from
    // the test that called it.
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
    // A running server may be holding the lock, so the write waits up to two seconds for it before
    // it fails.
    sqlite3_busy_timeout(h, 2000);
    char* error = nullptr;
    const int rc = sqlite3_exec(h, sql.c_str(), nullptr, nullptr, &error);
    // Copied before the text is freed, and the connection is closed before the last check, as that
    // check may leave the function.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(h);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

}  // namespace

TEST(GameServerFile, AnAnsweredReportSurvivesAKillRightAfterItsAnswer) {
    const auto db = freshDatabase("kill");
    constexpr int kReports = 24;
    int answered = 0;
    std::set<std::string> answeredIds;
    {
        ServerProcess server({"--db", db.string()});
        ASSERT_TRUE(server.running());
        // Reports in flight together, so that they share rounds; the server dies
        // the moment the first answer is in.
        std::vector<std::unique_ptr<RawConnection>> clients;
        // All connections are made before the first report is sent, so the reports follow each
        // other closely.
        for (int i = 0; i < kReports; ++i) {
            clients.push_back(std::make_unique<RawConnection>(server.port()));
            ASSERT_TRUE(clients.back()->connected());
        }
        for (int i = 0; i < kReports; ++i)
            clients[i]->post(amf::encodeRequest("pitchvale.updateUserScore", "/1",
                                                scoreReport("fb_kill_" + std::to_string(i), 10 + i, 1)),
                             bearer("fb_kill_" + std::to_string(i)));
        // Waits for the first client alone. The others may be anywhere between sent and answered
        // when the server dies.
        auto first = clients[0]->callReply("/1");
        server.crash();
        ASSERT_TRUE(first.has_value());
        ASSERT_FALSE(first->fault);
        // Whatever else was answered before the end counts too.
        for (int i = 0; i < kReports; ++i) {
            // The first client's reply has already been taken off its connection and counts as
            // answered; reading again would find nothing.
            if (i > 0) {
                auto r = clients[i]->callReply("/1");
                // A report without an answer was promised to nobody. It may be stored or not, so
                // it is left out of the check.
                if (!r || r->fault) continue;
            }
            ++answered;
            answeredIds.insert("fb_kill_" + std::to_string(i));
        }
    }
    // A second server on the same file has only what reached the disk before the kill.
    ServerProcess again({"--db", db.string()});
    ASSERT_TRUE(again.running());
    HttpClient client;
    for (const std::string& id : answeredIds) {
        auto rank = callServer(client, again, "pitchvale.getUserRank", {id});
        ASSERT_TRUE(rank.has_value()) << id;
        EXPECT_EQ(playedBy(amf::toJson(rank->body)), 1) << id << " was answered but is not stored";
    }
    EXPECT_GE(answered, 1);
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(db.string() + suffix);
}

TEST(GameServerRounds, CallsArrivingTogetherKeepTheirOwnOutcomes) {
    ServerProcess server;
    ASSERT_TRUE(server.running());
    struct Sent {
        const char* label;
        std::string method;
        std::vector<Value> args;
        std::string headers;
        bool fault;
    };
    // Two complete header lines, as `RawConnection::post` expects: the key and the token for the
    // same player.
    const std::string keyed = "Idempotency-Key: round-report\r\n" + bearer("fb_round");
    // Good and bad calls are mixed on purpose, so that a fault in one would show if it undid or
    // failed its neighbours. The two keyed entries are identical and both expect success.
    const std::vector<Sent> sent = {
        {"report", "pitchvale.updateUserScore", scoreReport("fb_round", 20, 2), bearer("fb_round"), false},
        {"badReport", "pitchvale.updateUserScore", {"fb_round"}, bearer("fb_round"), true},
        {"keyedReport", "pitchvale.updateUserScore", scoreReport("fb_round", 5, 1), keyed, false},
        {"sameKeyAgain", "pitchvale.updateUserScore", scoreReport("fb_round", 5, 1), keyed, false},
        {"noSuchTeam", "pitchvale.updateScore", {99, 5, "kro_2019"}, "", true},
        {"read", "pitchvale.getRank", {"kro_2019"}, "", false},
        {"otherReport", "pitchvale.updateUserScore", scoreReport("fb_round_2", 7, 1), bearer("fb_round_2"), false},
    };
    std::vector<std::unique_ptr<RawConnection>> clients;
    for (size_t i = 0; i < sent.size(); ++i) clients.push_back(std::make_unique<RawConnection>(server.port()));
    // All of them wait at the door while the server is stopped, so they come in one round.
    HttpClient client;
    ASSERT_TRUE(callServer(client, server, "pitchvale.getLive", {}));  // the connections are accepted
    // While the process is stopped the system still takes in the bytes for it, so all seven
    // requests are waiting when it goes on.
    server.pause();
    for (size_t i = 0; i < sent.size(); ++i)
        clients[i]->post(amf::encodeRequest(sent[i].method, "/1", sent[i].args), sent[i].headers);
    server.resume();
    for (size_t i = 0; i < sent.size(); ++i) {
        // Each call has its own connection, so reading in this order is fine whichever the server
        // answered first.
        auto r = clients[i]->callReply("/1");
        ASSERT_TRUE(r.has_value()) << sent[i].label;
        EXPECT_EQ(r->fault, sent[i].fault) << sent[i].label;
    }
    json record = amf::toJson(callServer(client, server, "pitchvale.getUserRank", {"fb_round"})->body);
    EXPECT_EQ(playedBy(record), 2);  // the report and the keyed one, once
    // 20 runs from the plain report and 5 from the keyed one. The report with missing arguments
    // and the repeated one add nothing.
    EXPECT_EQ(record["userData"][0]["score"], 25);
    EXPECT_EQ(playedBy(amf::toJson(callServer(client, server, "pitchvale.getUserRank", {"fb_round_2"})->body)), 1);
}

TEST(GameServerConnections, TwoRequestsOnOneConnectionAreBothAnswered) {
    ServerProcess server;
    ASSERT_TRUE(server.running());
    RawConnection raw(server.port());
    ASSERT_TRUE(raw.connected());
    raw.post(amf::encodeRequest("pitchvale.getRank", "/1", {"kro_2019"}));
    auto first = raw.reply();
    ASSERT_TRUE(first.has_value());
    // The server has to announce that it keeps the connection open, which the second request on
    // the same socket then relies on.
    EXPECT_NE(first->first.find("Connection: keep-alive"), std::string::npos);
    raw.post(amf::encodeRequest("pitchvale.getRank", "/2", {"qv_2019"}));
    // Asking for "/2" makes sure this is the answer to the second request and not the first one
    // again.
    auto second = raw.callReply("/2");
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->body.size(), 10u);
}

// --- the rankings against a plain computation --------------------------------

namespace {

// Holds the values the rankings sort by. What a case does not set stays 0.
struct Player {
    std::string id;
    int64_t star = 0;
    int64_t score = 0;
    int64_t four = 0;
    int64_t six = 0;
    int64_t fifty = 0;
    int64_t hundred = 0;
    int64_t highScore = 0;
    int64_t multiplierWon = 0;
};

struct RankingCase {
    const char* name;
    std::vector<Player> players;
    std::vector<int64_t> teamScores;  // of "test_match", team 1 first
};

// Empties the table first, so the server's own starting players cannot take places in the expected
// order. Ids go into the statement as they are and must not contain a quote.
std::string insertPlayers(const std::vector<Player>& players) {
    std::string sql = "DELETE FROM users;";
    for (const Player& p : players)
        sql +=
            "INSERT INTO users (fb_id, user_name, star, score, four, six, fifty, hundred, high_score,"
            " multiplier_won) VALUES ('" +
            p.id + "', 'Name of " + p.id + "', " + std::to_string(p.star) + ", " + std::to_string(p.score) + ", " +
            std::to_string(p.four) + ", " + std::to_string(p.six) + ", " + std::to_string(p.fifty) + ", " +
            std::to_string(p.hundred) + ", " + std::to_string(p.highScore) + ", " + std::to_string(p.multiplierWon) +
            ");";
    return sql;
}

// Best first: more of `value`, then the smaller social id.
std::vector<Player> rankedBy(std::vector<Player> players, int64_t (*value)(const Player&)) {
    std::sort(players.begin(), players.end(), [&](const Player& a, const Player& b) {
        return value(a) != value(b) ? value(a) > value(b) : a.id < b.id;
    });
    return players;
}

std::vector<Player> spreadPlayers() {
    // Stars on both sides of every range the counts keep, and below zero.
    const int64_t stars[] = {0, 63, 64, 65, 4095, 4096, 262143, 262144, 1000000, -1, -64, -65, 127, 128, 5000};
    std::vector<Player> out;
    int i = 0;
    for (int64_t s : stars) {
        Player p;
        // Starting at 100 keeps all numbers at three digits, so the order of the ids as text is
        // also their order as numbers.
        p.id = "fb_s" + std::to_string(100 + i);
        p.star = s;
        p.score = (i * 37) % 11;
        p.four = i % 3;
        p.six = 5 - i % 4;
        // Odd players get a negative value. The largest by size is -12 at i = 11, ahead of 11 at i
        // = 10, so a ranking that looked at the sign would name the wrong player.
        p.highScore = i % 2 ? -(i * 7 % 13) : i * 5 % 13;
        p.multiplierWon = i % 5;
        out.push_back(p);
        ++i;
    }
    return out;
}

std::vector<Player> tiedPlayers() {
    std::vector<Player> out;
    for (const char* id :
         {"fb_b", "fb_a", "fb_d", "fb_c", "fb_aa", "fb_e", "fb_f", "fb_g", "fb_h", "fb_i", "fb_j", "fb_k"}) {
        Player p;
        p.id = id;
        // Everyone starts level, and the ids are listed out of order, so the places can come from
        // the ids alone and not from the order of insertion.
        p.star = 500;
        p.score = 100;
        // Compared as text, which puts "fb_aa" between "fb_a" and "fb_b". Those before "fb_d" have
        // -40 and the rest 40, all equal by size, so "fb_a" with -40 has to win.
        p.highScore = std::string(id) < "fb_d" ? -40 : 40;  // as high whether out or not
        out.push_back(p);
    }
    // One player just above the tie and one just below: "fb_e" comes first, "fb_a" second and
    // "fb_f" last.
    out[5].star = 501;
    out[6].star = 499;
    return out;
}

std::vector<Player> manyPlayers() {
    std::vector<Player> out;
    for (int i = 0; i < 300; ++i) {
        Player p;
        // 7919 and 300 share no factor, so the 300 ids are all different but come in a scattered
        // order: i = 1 gives "fb_m1119".
        p.id = "fb_m" + std::to_string(1000 + (i * 7919) % 300);
        p.star = (i * 104729) % 9000 - 200;  // ties, and a range across several counts
        p.score = (i * 31) % 50;
        p.four = (i * 17) % 20;
        p.six = (i * 13) % 20;
        p.fifty = i % 7;
        p.hundred = i % 3;
        // The largest size, 89, is reached at i = 49, 139 and 229, all odd and so all -89. The
        // smallest id among them decides, "fb_m1041".
        p.highScore = (i % 2 ? -1 : 1) * ((i * 11) % 90);
        p.multiplierWon = (i * 3) % 10;
        out.push_back(p);
    }
    return out;
}

// GoogleTest finds this by its name and shows the case's name in messages, where it would
// otherwise print the raw bytes.
void PrintTo(const RankingCase& c, std::ostream* os) { *os << c.name; }

// Fourteen scores each, one for every team of the "test_match" table.
const RankingCase kRankingCases[] = {
    {"StarsAcrossEveryRange", spreadPlayers(), {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140}},
    {"TiesBrokenBySocialId", tiedPlayers(), {500, 500, 400, 500, 400, 300, 500, 500, 0, 0, 1, 1, 500, 2}},
    {"ThreeHundredPlayers", manyPlayers(), {7, 3, 7, 3, 7, 3, 7, 3, 7, 3, 7, 3, 7, 3}},
};

class GameServerRankings : public ::testing::TestWithParam<RankingCase> {};

// Compares the server's star ranking with a sort done here. It asks for nothing but `getUserRank`,
// so it leaves the rotation of the top-player statistics alone.
void expectRankings(HttpClient& client, const ServerProcess& server, const std::vector<Player>& players,
                    const std::string& label) {
    const std::vector<Player> byStars = rankedBy(players, [](const Player& p) { return p.star; });
    for (size_t place = 0; place < byStars.size(); ++place) {
        auto reply = callServer(client, server, "pitchvale.getUserRank", {byStars[place].id});
        ASSERT_TRUE(reply.has_value());
        const json rank = amf::toJson(reply->body);
        // Equal stars do not share a rank: each player's place in the sorted list, counted from 1,
        // is his own.
        EXPECT_EQ(rank["myRank"], place + 1) << label << " " << byStars[place].id << " with " << byStars[place].star;
        // The leaders are checked with the first player only, as the other replies are asked for
        // their ranks.
        if (place > 0) continue;
        ASSERT_EQ(rank["leaderData"].size(), std::min<size_t>(10, byStars.size())) << label;
        for (size_t i = 0; i < rank["leaderData"].size(); ++i) {
            EXPECT_EQ(rank["leaderData"][i]["fb_id"], byStars[i].id) << label << " leader " << i;
            EXPECT_EQ(rank["leaderData"][i]["star"], byStars[i].star) << label << " leader " << i;
        }
    }
}

}  // namespace

TEST_P(GameServerRankings, GiveTheAnswersOfAPlainComputation) {
    const RankingCase& c = GetParam();
    // The case's name is part of the file name, so the cases do not share a database.
    const auto db = freshDatabase(std::string("rank_") + c.name);
    { ServerProcess made({"--db", db.string()}); }  // makes the schema, seeds, and stops
    // Done between two servers: the first has made the tables and gone, and the next one starts up
    // with this data already in place.
    writeDirectly(db, insertPlayers(c.players));
    std::string teams;
    for (size_t i = 0; i < c.teamScores.size(); ++i)
        teams += "UPDATE team_score SET score = " + std::to_string(c.teamScores[i]) +
                 " WHERE table_name = 'test_match' AND team_id = " + std::to_string(i + 1) + ";";
    writeDirectly(db, teams);

    ServerProcess server({"--db", db.string()});
    ASSERT_TRUE(server.running());
    HttpClient client;
    expectRankings(client, server, c.players, "seeded");

    // The statistics of the top-player panel, in the order the calls go round.
    using Stat = int64_t (*)(const Player&);
    // The order must match the server's own rotation, which begins at "score" because this server
    // was just started and has not been asked yet. The high score is compared by size, without its
    // sign.
    const std::pair<const char*, Stat> stats[] = {
        {"score", [](const Player& p) { return p.score; }},
        {"four", [](const Player& p) { return p.four; }},
        {"six", [](const Player& p) { return p.six; }},
        {"fifty", [](const Player& p) { return p.fifty; }},
        {"hundred", [](const Player& p) { return p.hundred; }},
        {"high_score", [](const Player& p) { return std::abs(p.highScore); }},
        {"star", [](const Player& p) { return p.star; }},
        {"multiplier_won", [](const Player& p) { return p.multiplierWon; }},
    };
    for (const auto& [kind, value] : stats) {
        const json top = amf::toJson(callServer(client, server, "pitchvale.getTopper", {})->body);
        const Player best = rankedBy(c.players, value).front();
        EXPECT_EQ(top["type"], kind);
        ASSERT_EQ(top["data"].size(), 1u) << kind;
        EXPECT_EQ(top["data"][0]["fb_id"], best.id) << kind;
        // Ranked by size but reported as stored: the winner among the spread players shows -12,
        // not 12.
        if (std::string(kind) == "high_score") { EXPECT_EQ(top["data"][0][kind], best.highScore); }
    }

    const json rows = amf::toJson(callServer(client, server, "pitchvale.getRank", {"test_match"})->body);
    std::vector<std::pair<int64_t, int64_t>> expected;  // score, team id
    for (size_t i = 0; i < c.teamScores.size(); ++i) expected.emplace_back(c.teamScores[i], i + 1);
    // Ties go to the smaller team id as a number. In the case with ties, teams 9 and 10 both have
    // 0 and must come in that order, though as text "10" would be first.
    std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]["team_id"], std::to_string(expected[i].second)) << i;
        EXPECT_EQ(rows[i]["team_score"], expected[i].first) << i;
    }

    // Stars changed from outside while the server runs, and by the server's own writes.
    std::vector<Player> changed = c.players;
    // Three kinds of move: a jump of 70000 stars, a new tie between two players, and a small loss
    // for the last one. The expected list is changed first and the statement below is built from
    // it.
    changed[0].star += 70000;
    changed[1].star = changed[2].star;
    changed.back().star -= 5;
    writeDirectly(db, "UPDATE users SET star = " + std::to_string(changed[0].star) + " WHERE fb_id = '" +
                          changed[0].id + "'; UPDATE users SET star = " + std::to_string(changed[1].star) +
                          " WHERE fb_id = '" + changed[1].id + "'; UPDATE users SET star = " +
                          std::to_string(changed.back().star) + " WHERE fb_id = '" + changed.back().id + "';");
    // The server's own write goes on top of the outside ones: a report with 100 stars, which the
    // next line adds to the expected list as well.
    ASSERT_TRUE(callServer(client, server, "pitchvale.updateUserScore", scoreReport(changed[3].id, 1, 100)));
    changed[3].star += 100;
    // Asked of the same running server, so ranks it worked out earlier must not be served again.
    expectRankings(client, server, changed, "changed");
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(db.string() + suffix);
}

// The names appear in the test names, where GoogleTest accepts letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, GameServerRankings, ::testing::ValuesIn(kRankingCases),
                         [](const ::testing::TestParamInfo<RankingCase>& p) { return p.param.name; });

TEST(GameServerFile, RankingsFollowEveryChangeWhateverWroteIt) {
    const auto db = freshDatabase("follow");
    ServerProcess server({"--db", db.string()});
    ASSERT_TRUE(server.running());
    HttpClient client;
    // Makes a new call each time and takes the best row, or JSON null when there is no reply.
    auto firstOf = [&] {
        auto r = callServer(client, server, "pitchvale.getRank", {"kro_2018"});
        return r ? amf::toJson(r->body)[0] : json();
    };
    const json before = firstOf();
    EXPECT_EQ(firstOf(), before);  // asked again, nothing changed
    // Another process sharing the file puts team 8 far ahead.
    writeDirectly(db, "UPDATE team_score SET score = 90000 WHERE table_name = 'kro_2018' AND team_id = 8");
    // Nothing tells the server about the outside write; the next call has to notice it by itself.
    EXPECT_EQ(firstOf()["team_id"], "8");
    EXPECT_EQ(firstOf()["team_score"], 90000);
    // And the server's own write.
    ASSERT_TRUE(callServer(client, server, "pitchvale.updateScore", {8, 5, "kro_2018"}));
    // 90000 + 5: the server adds to the value written from outside and not to the one it had read
    // before.
    EXPECT_EQ(firstOf()["team_score"], 90005);
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(db.string() + suffix);
}
