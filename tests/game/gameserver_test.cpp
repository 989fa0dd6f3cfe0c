// The stand-in game server, run as its own process and called the way the game
// calls it: remoting packets over HTTP.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <map>
#include <optional>
#include <set>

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
    explicit ServerProcess(std::vector<std::string> extra = {})
        : test::ServerProcess(PV_BINARY_DIR "/pitchvale-gameserver", withClock(std::move(extra))) {}

private:
    static std::vector<std::string> withClock(std::vector<std::string> extra) {
        extra.insert(extra.begin(), {"--now", "1700000000"});
        return extra;
    }
};

std::optional<HttpResponse> exchange(HttpClient& client, const std::string& url, std::optional<amf::Bytes> post,
                                     const HttpHeaders& headers = {}) {
    std::optional<HttpResponse> got;
    auto done = [&](const HttpResponse& r) { got = r; };
    if (post)
        client.post(url, std::move(*post), amf::kAmfContentType, headers, done);
    else
        client.get(url, done);
    for (int i = 0; i < 1000 && !got; ++i) {
        client.wait(10);
        client.pump();
    }
    return got;
}

// What a signed-in game sends beside a write for a player: his token.
HttpHeaders asThePlayer(const std::string& method, const std::vector<Value>& args) {
    const std::string player = game::remoting::playerOfCall(method, args);
    if (player.empty()) return {};
    return {{"Authorization", "Bearer " + test::testToken(player)}};
}

// The reply to one call, or nullopt when none came. A write for a player goes
// with his token unless `headers` says what to send instead.
std::optional<amf::Reply> callServer(HttpClient& client, const ServerProcess& server, const std::string& method,
                                     const std::vector<Value>& args, std::optional<HttpHeaders> headers = {}) {
    static int calls = 0;
    std::string uri = "/" + std::to_string(++calls);
    auto r = exchange(client, server.base() + "/qv_amfphp/Amfphp/", amf::encodeRequest(method, uri, args),
                      headers ? *headers : asThePlayer(method, args));
    if (!r || !r->ok) return std::nullopt;
    auto messages = amf::decodeResponse(r->body);
    if (!messages) return std::nullopt;
    return amf::findReply(*messages, uri);
}

class GameServerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server_.running()) << "could not start " PV_BINARY_DIR "/pitchvale-gameserver"; }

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
        auto r = call(method, args);
        EXPECT_TRUE(r.has_value()) << method;
        if (!r) return nullptr;
        EXPECT_FALSE(r->fault) << method << ": " << amf::toJson(r->body).dump();
        return amf::toJson(r->body);
    }

    ServerProcess server_{{"--hooks"}};  // the call log is a test hook
    HttpClient client_;
};

std::vector<Value> scoreReport(const std::string& id, int runs, int stars) {
    return {id, "New Player", "new@example.com", "IN", runs, 30, 1, 1, 1, 1, -runs, 0, 4, 2, 0, 0, stars,
            R"({"training":true})"};
}

}  // namespace

TEST_F(GameServerTest, HealthCheck) {
    auto r = get("/health");
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(r->ok);
    EXPECT_EQ(std::string(r->body.begin(), r->body.end()), "ok");
}

TEST_F(GameServerTest, RankingsPerTableBestFirst) {
    for (auto [table, teams] : {std::pair{"kro_2019", 8}, {"kro_2018", 8}, {"qv_2019", 10}, {"test_match", 14}}) {
        json rows = result("pitchvale.getRank", {table});
        ASSERT_TRUE(rows.is_array());
        ASSERT_EQ(rows.size(), static_cast<size_t>(teams)) << table;
        std::set<std::string> ids;
        for (size_t i = 0; i < rows.size(); ++i) {
            ids.insert(rows[i]["team_id"].get<std::string>());
            EXPECT_FALSE(rows[i]["team_name"].get<std::string>().empty());
            if (i > 0) {
                EXPECT_GE(rows[i - 1]["team_score"].get<int>(), rows[i]["team_score"].get<int>());
            }
        }
        EXPECT_EQ(ids.size(), static_cast<size_t>(teams));
    }
    EXPECT_TRUE(result("pitchvale.getRank", {"kro_2017"}).empty());
}

TEST_F(GameServerTest, ScoreReportsAddToTheSidesTotal) {
    auto scoreOf = [&](const std::string& id) {
        for (const json& row : result("pitchvale.getRank", {"qv_2019"}))
            if (row["team_id"] == id) return row["team_score"].get<int>();
        return -1;
    };
    int before = scoreOf("5");
    EXPECT_EQ(result("pitchvale.updateScore", {5, 321, "qv_2019"}), true);
    EXPECT_EQ(scoreOf("5"), before + 321);
    auto bad = call("pitchvale.updateScore", {11, 5, "qv_2019"});
    ASSERT_TRUE(bad.has_value());
    EXPECT_TRUE(bad->fault);
    EXPECT_EQ(scoreOf("5"), before + 321);
}

TEST_F(GameServerTest, CareerRecordFollowsTheReports) {
    EXPECT_EQ(result("pitchvale.updateNewUser", {"fb_new", "New Player", "new@example.com", "IN"}), true);
    json fresh = result("pitchvale.getUserRank", {"fb_new"});
    ASSERT_EQ(fresh["userData"].size(), 1u);
    EXPECT_EQ(fresh["userData"][0]["star"], 0);

    EXPECT_EQ(result("pitchvale.updateUserScore", scoreReport("fb_new", 57, 10)), true);
    EXPECT_EQ(result("pitchvale.updateUserScore", scoreReport("fb_new", 12, 3)), true);
    json rank = result("pitchvale.getUserRank", {"fb_new"});
    const json& row = rank["userData"][0];
    EXPECT_EQ(row["star"], 13);
    EXPECT_EQ(row["score"], 69);
    EXPECT_EQ(row["ball"], 60);
    EXPECT_EQ(row["play"], 2);
    EXPECT_EQ(row["won"], 2);
    EXPECT_EQ(row["four"], 8);
    EXPECT_EQ(row["high_score"], -12);  // the latest report's career high score
    EXPECT_EQ(row["trophy_data"], R"({"training":true})");
    EXPECT_GT(rank["myRank"].get<int>(), 10);
    EXPECT_EQ(rank["leaderData"].size(), 10u);

    // The call log keeps every argument of every call.
    auto log = get("/debug/calls");
    ASSERT_TRUE(log && log->ok);
    json calls = json::parse(log->body);
    int reports = 0;
    for (const json& c : calls)
        if (c["method"] == "pitchvale.updateUserScore") {
            ++reports;
            ASSERT_EQ(c["args"].size(), 18u);
            EXPECT_EQ(c["args"][17], R"({"training":true})");
        }
    EXPECT_EQ(reports, 2);

    auto shortReport = scoreReport("fb_new", 1, 1);
    shortReport.pop_back();
    auto refused = call("pitchvale.updateUserScore", shortReport);
    ASSERT_TRUE(refused.has_value());
    EXPECT_TRUE(refused->fault);
}

TEST_F(GameServerTest, PlayerRankingAndDailySpin) {
    json rank = result("pitchvale.getUserRank", {"fb_1001"});
    EXPECT_EQ(rank["myRank"], 1);
    ASSERT_EQ(rank["leaderData"].size(), 10u);
    EXPECT_EQ(rank["leaderData"][0]["fb_id"], "fb_1001");
    for (size_t i = 1; i < 10; ++i)
        EXPECT_GE(rank["leaderData"][i - 1]["star"].get<int>(), rank["leaderData"][i]["star"].get<int>());
    json row = rank["userData"][0];
    EXPECT_EQ(row["isDailySpin"], "true");
    int prize = row["daily_spin_value"].get<int>();
    EXPECT_NE(std::set<int>({10, 20, 30, 40, 50, 100}).count(prize), 0u);
    EXPECT_TRUE(json::parse(row["trophy_data"].get<std::string>()).contains("kro19_2over"));

    json spin = result("pitchvale.updateDailySpin", {"fb_1001"});
    EXPECT_EQ(spin["status"], "done");
    json after = result("pitchvale.getUserRank", {"fb_1001"})["userData"][0];
    EXPECT_EQ(after["star"], row["star"].get<int>() + prize);
    EXPECT_EQ(after["isDailySpin"], "false");
    EXPECT_EQ(after["spinRemainTime"], 24 * 3600);
    EXPECT_EQ(result("pitchvale.updateDailySpin", {"fb_1001"})["status"], "not_ready");

    EXPECT_TRUE(result("pitchvale.getUserRank", {"nobody"})["userData"].empty());
}

TEST_F(GameServerTest, LiveFixturesTotalsAndCommentary) {
    json live = result("pitchvale.getLive");
    ASSERT_TRUE(live["matches"].is_array());
    std::map<std::string, int> states;
    for (const json& m : live["matches"]) {
        ++states[m["state"].get<std::string>()];
        for (const char* key : {"id", "teamA_flag", "teamB_flag", "content", "teamA_score", "teamB_score",
                                "teamA_hs", "teamB_hs", "teamA_fb_id", "teamB_fb_id"})
            EXPECT_TRUE(m.contains(key)) << key;
        EXPECT_TRUE(json::parse(m["teamA_color"].get<std::string>())["body"].is_array());
    }
    EXPECT_EQ(states["today"], 2);
    EXPECT_EQ(states["active"], 2);
    EXPECT_EQ(states["result"], 2);

    EXPECT_EQ(result("pitchvale.updateLiveScoreFB", {101, "A", 120, "fb_hero"}), true);
    EXPECT_EQ(result("pitchvale.updateLiveScore", {101, "B", 7}), true);
    json m101, again = result("pitchvale.getLive");
    for (const json& m : again["matches"])
        if (m["id"] == 101) m101 = m;
    EXPECT_EQ(m101["teamA_score"], 1520 + 120);
    EXPECT_EQ(m101["teamB_score"], 1388 + 7);
    EXPECT_EQ(m101["teamA_hs"], 120);
    EXPECT_EQ(m101["teamA_fb_id"], "fb_hero");

    json stream = result("pitchvale.getLiveStream");
    // Commentary of the two fixtures of today and the two results, plain text.
    ASSERT_EQ(stream.size(), 4u);
    EXPECT_EQ(stream[2]["id"], 101);
    EXPECT_NE(stream[2]["content"].get<std::string>().find("1640"), std::string::npos);
    EXPECT_EQ(stream[0]["id"], 98);
    EXPECT_EQ(stream[0]["content"], "Australia supporters won by 412 runs");
    for (const json& item : stream) EXPECT_EQ(item["content"].get<std::string>().find('<'), std::string::npos);

    auto upcoming = call("pitchvale.updateLiveScore", {103, "A", 5});
    ASSERT_TRUE(upcoming.has_value());
    EXPECT_TRUE(upcoming->fault);
}

TEST_F(GameServerTest, TopPlayerChangesStatisticEachCall) {
    json first = result("pitchvale.getTopper");
    EXPECT_EQ(first["type"], "score");
    ASSERT_EQ(first["data"].size(), 1u);
    EXPECT_TRUE(first["data"][0].contains("fb_id"));
    EXPECT_TRUE(first["data"][0].contains("user_name"));
    EXPECT_TRUE(first["data"][0]["score"].is_number());
    EXPECT_EQ(result("pitchvale.getTopper")["type"], "four");
}

TEST_F(GameServerTest, UnknownMethodsAndBadPackets) {
    auto r = call("pitchvale.noSuchMethod", {1});
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(r->fault);
    EXPECT_EQ(r->body["faultCode"].asString(), "Amfphp_Method");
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
    const json& last = calls.back();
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
    auto hook = exchange(client, server.base() + "/debug/next", amf::Bytes{'{', '}'});
    ASSERT_TRUE(hook.has_value());
    EXPECT_EQ(hook->status, 404);
    ASSERT_TRUE(callServer(client, server, "pitchvale.updateNewUser", {"fb_plain", "P", "p@example.com", "IN"}));
    auto log = exchange(client, server.base() + "/debug/calls", std::nullopt);
    ASSERT_TRUE(log.has_value());
    EXPECT_EQ(log->status, 404);  // nobody's e-mail address is handed out
}

TEST(GameServerHooks, NullFaultLateAndDrop) {
    ServerProcess server({"--hooks"});
    ASSERT_TRUE(server.running());
    HttpClient client;
    auto hook = [&](const std::string& body) {
        auto r = exchange(client, server.base() + "/debug/next", amf::Bytes(body.begin(), body.end()));
        return r ? r->status : 0L;
    };
    EXPECT_EQ(hook(R"({"method": "pitchvale.getLive", "mode": "null"})"), 200);
    EXPECT_EQ(hook(R"({"method": "pitchvale.getLive", "mode": "fault"})"), 200);
    EXPECT_EQ(hook(R"({"mode": "late", "delayMs": 50})"), 200);
    EXPECT_EQ(hook(R"({"method": "pitchvale.getRank", "mode": "drop"})"), 200);
    for (const char* bad : {R"({"mode": "sometimes"})", R"([1])", R"({"mode": "late", "delayMs": "soon"})", "{"})
        EXPECT_EQ(hook(bad), 400) << bad;

    auto null = callServer(client, server, "pitchvale.getLive", {});
    ASSERT_TRUE(null.has_value());
    EXPECT_FALSE(null->fault);
    EXPECT_TRUE(null->body.isNull());
    auto fault = callServer(client, server, "pitchvale.getLive", {});
    ASSERT_TRUE(fault.has_value());
    EXPECT_TRUE(fault->fault);
    auto late = callServer(client, server, "pitchvale.getTopper", {});  // the any-method hook
    ASSERT_TRUE(late.has_value());
    EXPECT_EQ(late->body["type"].asString(), "score");
    EXPECT_FALSE(callServer(client, server, "pitchvale.getRank", {"kro_2019"}).has_value());
    auto normal = callServer(client, server, "pitchvale.getRank", {"kro_2019"});  // each hook serves once
    ASSERT_TRUE(normal.has_value());
    EXPECT_EQ(normal->body.size(), 8u);
}

TEST(GameServerFile, KeepsItsDataAcrossRestarts) {
    auto db = std::filesystem::temp_directory_path() / ("gameserver_test_" + std::to_string(::getpid()) + ".sqlite");
    std::filesystem::remove(db);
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
    std::filesystem::remove(db);
    ASSERT_GT(first, 0);
    EXPECT_EQ(second, first + 10);
}

// --- hostile callers --------------------------------------------------------

namespace {

constexpr size_t kMaxMessages = 32;  // of one envelope

// A call sent with an Idempotency-Key header.
std::optional<amf::Reply> callWithKey(HttpClient& client, const ServerProcess& server, const std::string& key,
                                      const std::string& method, const std::vector<Value>& args) {
    HttpHeaders headers = asThePlayer(method, args);
    headers.emplace_back("Idempotency-Key", key);
    return callServer(client, server, method, args, headers);
}

// A remoting envelope of `count` messages, each calling `target` with no arguments.
amf::Bytes envelope(size_t count, const std::string& target) {
    amf::Bytes out = {0, 3, 0, 0, static_cast<uint8_t>(count >> 8), static_cast<uint8_t>(count)};
    for (size_t i = 0; i < count; ++i) {
        const std::string uri = "/" + std::to_string(i + 1);
        for (const std::string* s : {&target, &uri}) {
            out.push_back(static_cast<uint8_t>(s->size() >> 8));
            out.push_back(static_cast<uint8_t>(s->size()));
            out.insert(out.end(), s->begin(), s->end());
        }
        for (uint8_t b : {0, 0, 0, 5, 0x0A, 0, 0, 0, 0}) out.push_back(b);  // length 5: an empty strict array
    }
    return out;
}

int64_t playedBy(json rank) { return rank["userData"].empty() ? 0 : rank["userData"][0]["play"].get<int64_t>(); }

}  // namespace

TEST_F(GameServerTest, ARepeatedIdempotencyKeyIsAnsweredAsFirstAndAppliedOnce) {
    const auto report = scoreReport("fb_once", 20, 2);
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
    auto reused = callWithKey(client_, server_, "report-2", "pitchvale.updateScore", {1, 5, "kro_2019"});
    ASSERT_TRUE(reused.has_value());
    EXPECT_TRUE(reused->fault);
    // Without the header every call counts, as before.
    result("pitchvale.updateUserScore", report);
    EXPECT_EQ(playedBy(result("pitchvale.getUserRank", {"fb_once"})), 3);
}

TEST_F(GameServerTest, NumbersOnlyAsNumbersAndWithinAMatch) {
    struct Case {
        const char* label;
        size_t place;
        Value value;
        bool accepted;
    };
    const Case cases[] = {
        {"runsAsText", 4, Value(" 5"), false},     {"starsAsText", 16, Value("5"), false},
        {"tooManyStars", 16, Value(1e12), false},  {"mostStarsOfAMatch", 16, Value(110), true},
        {"oneStarBeyond", 16, Value(111), false},  {"fractionOfARun", 4, Value(2.5), false},
        {"negativeBalls", 5, Value(-1), false},    {"wholeDouble", 4, Value(30.0), true},
        {"highScoreAsText", 10, Value("-5"), false}, {"playedTwice", 8, Value(2), false},
    };
    for (const Case& c : cases) {
        auto args = scoreReport("fb_numbers", 30, 1);
        args[c.place] = c.value;
        auto r = call("pitchvale.updateUserScore", args);
        ASSERT_TRUE(r.has_value()) << c.label;
        EXPECT_EQ(!r->fault, c.accepted) << c.label;
    }
    EXPECT_EQ(playedBy(result("pitchvale.getUserRank", {"fb_numbers"})), 2);
    auto side = call("pitchvale.updateScore", {1, "10", "kro_2019"});
    ASSERT_TRUE(side.has_value());
    EXPECT_TRUE(side->fault);
}

TEST_F(GameServerTest, TextThatIsNotUtf8IsRefusedAtTheDoor) {
    auto bad = call("pitchvale.updateNewUser", {"fb_bytes", "Na\xFFme", "x@example.com", "IN"});
    ASSERT_TRUE(bad.has_value());
    EXPECT_TRUE(bad->fault);
    auto badMethod = call("pitchvale.getTop\xC0per");
    ASSERT_TRUE(badMethod.has_value());
    EXPECT_TRUE(badMethod->fault);
    // Everything any client reads later is still sound.
    EXPECT_TRUE(result("pitchvale.getUserRank", {"fb_bytes"}).is_object());
    EXPECT_TRUE(result("pitchvale.getTopper").is_object());
    auto log = get("/debug/calls");
    ASSERT_TRUE(log && log->ok);
    EXPECT_TRUE(json::parse(log->body, nullptr, false).is_array());
}

TEST_F(GameServerTest, FloodsOfMessagesAreRefusedAndTheServerAnswersAtOnce) {
    const std::pair<size_t, long> floods[] = {{65535, 413}, {kMaxMessages + 1, 413}};
    for (const auto& [count, status] : floods) {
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
    ASSERT_LT(amf::encodeRequest("pitchvale.getLive", "/1", {bomb}).size(), 20000u);
    for (int i = 0; i < 20; ++i) call("pitchvale.getLive", {bomb});
    for (int i = 0; i < 35; ++i) postRaw("/qv_amfphp/Amfphp/", envelope(kMaxMessages, "pitchvale.getLive"));
    auto log = get("/debug/calls");
    ASSERT_TRUE(log && log->ok);
    EXPECT_LT(log->body.size(), 200000u);
    const json calls = json::parse(log->body);
    EXPECT_EQ(calls.size(), 1000u);  // the latest thousand
}

TEST_F(GameServerTest, SlowClientsDoNotLockOthersOut) {
    std::vector<int> slow;
    for (int i = 0; i < 40; ++i) {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(server_.port()));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
            const std::string head = "POST /qv_amfphp/Amfphp/ HTTP/1.1\r\nX-Slow: 1\r\n";
            ::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
        }
        slow.push_back(fd);
    }
    for (int round = 0; round < 3; ++round) {
        for (int fd : slow) ::send(fd, "X-More: 1\r\n", 11, MSG_NOSIGNAL);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(result("pitchvale.getRank", {"kro_2019"}).is_array()) << round;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << round;
    }
    for (int fd : slow) ::close(fd);
}

// --- who may write for a player -----------------------------------------------

namespace {

json liveMatch(const json& live, int id) {
    for (const json& m : live["matches"])
        if (m["id"] == id) return m;
    return nullptr;
}

}  // namespace

TEST_F(GameServerTest, AWriteForAPlayerNeedsHisOwnTokenAndARefusedOneAppliesNothing) {
    const std::string id = "fb_guarded";
    ASSERT_EQ(result("pitchvale.updateNewUser", {id, "Guarded", "g@example.com", "IN"}), true);
    const json before = result("pitchvale.getUserRank", {id});
    const json liveBefore = result("pitchvale.getLive");
    ASSERT_EQ(before["userData"].size(), 1u);

    struct Token { const char* why; HttpHeaders headers; };
    const Token tokens[] = {
        {"no token", {}},
        {"another player's", {{"Authorization", "Bearer " + test::testToken("fb_other")}}},
        {"expired", {{"Authorization", "Bearer " + test::testToken(id, 1000)}}},
        {"forged", {{"Authorization", "Bearer 1893456000." + std::string(64, 'a')}}},
        {"under another secret", {{"Authorization", "Bearer " + pv::issueSignedToken("other", id, 1893456000)}}},
        {"not a bearer token", {{"Authorization", "Basic " + test::testToken(id)}}},
    };
    const std::pair<const char*, std::vector<Value>> writes[] = {
        {"pitchvale.updateNewUser", {id, "Taken Over", "x@example.com", "XX"}},
        {"pitchvale.updateUserScore", scoreReport(id, 50, 100)},
        {"pitchvale.updateDailySpin", {id}},
        {"pitchvale.updateLiveScoreFB", {101, "A", 500, id}},
    };
    for (const Token& t : tokens)
        for (const auto& [method, args] : writes) {
            SCOPED_TRACE(std::string(t.why) + " " + method);
            auto r = call(method, args, t.headers);
            ASSERT_TRUE(r.has_value());
            ASSERT_TRUE(r->fault);
            EXPECT_EQ(amf::toJson(r->body)["faultCode"], "Amfphp_Auth");
        }
    // Nothing of it reached the records.
    EXPECT_EQ(result("pitchvale.getUserRank", {id}), before);
    EXPECT_EQ(liveMatch(result("pitchvale.getLive"), 101), liveMatch(liveBefore, 101));

    // Reads and the writes that name nobody need no token; the player's own token writes.
    EXPECT_FALSE(call("pitchvale.updateLiveScore", {101, "B", 5}, HttpHeaders{})->fault);
    EXPECT_FALSE(call("pitchvale.getUserRank", {id}, HttpHeaders{})->fault);
    EXPECT_EQ(result("pitchvale.updateUserScore", scoreReport(id, 50, 100)), true);
    EXPECT_EQ(result("pitchvale.getUserRank", {id})["userData"][0]["play"], 1);
}

TEST_F(GameServerTest, TheFirstDeviceToSignInHoldsTheIdAndGetsTokensForIt) {
    auto first = server_.signInElsewhere("fb_device", std::string(64, '1'));
    ASSERT_TRUE(first && first->ok);
    const json reply = json::parse(std::string(first->body.begin(), first->body.end()));
    // The server's clock is fixed for these tests: the token lasts an hour of it.
    EXPECT_EQ(reply["expiresAt"], 1700000000 + 3600);
    EXPECT_EQ(reply["expiresIn"], 3600);
    EXPECT_EQ(pv::checkSignedToken(test::testSecret(), "fb_device", reply["token"], 1700000000), pv::TokenCheck::Valid);

    auto again = server_.signInElsewhere("fb_device", std::string(64, '1'));
    ASSERT_TRUE(again && again->ok);
    auto other = server_.signInElsewhere("fb_device", std::string(64, '2'));
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(other->status, 403);
    EXPECT_EQ(json::parse(std::string(other->body.begin(), other->body.end()))["error"],
              "This account is already signed in on another device.");
}

TEST_F(GameServerTest, WhatIsNoSignInIsRefusedAndRegistersNothing) {
    const std::string good = std::string(64, 'a');
    struct Case { const char* why; std::string body; int status; };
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
        {"too large", R"({"id":"fb_x","credential":")" + good + R"(","name":")" + std::string(5000, 'n') + R"("})", 413},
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
    test::writeBytes(dir.path() / "empty", "\n");
    for (const char* binary : {PV_BINARY_DIR "/pitchvale-gameserver", PV_BINARY_DIR "/pitchvale-mpserver"})
        for (const std::string& file : {(dir.path() / "missing").string(), (dir.path() / "empty").string()}) {
            SCOPED_TRACE(std::string(binary) + " " + file);
            test::ServerProcess server(binary, {"--secret-file", file});
            EXPECT_FALSE(server.running());
        }
}
