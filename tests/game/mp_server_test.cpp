// The local multiplayer server over loopback: logins, the table list, pairing,
// a whole match with its verdict, a match resumed after a restart, and bad
// clients that leave everyone else playing.
#include <gtest/gtest.h>

#include <algorithm>

#include <arpa/inet.h>
#include <netinet/in.h>

#include "../support/TempDir.hpp"
#include "MPAccounts.hpp"
#include "MPSupport.hpp"
#include "platform/net/mp/Frame.hpp"

namespace pv::game::test {
namespace {

using mp::MPEventType;
using nlohmann::json;

constexpr const char* kRoom = "room_quick_single";  // table 2: fee 10, prize 18, 6 balls

// Each test gets its own server process, started with a fixed seed and the flags from the accounts
// file, and plays against it over real sockets. A test sets balances through accounts and reads
// the port from server, since a restart replaces that object. Members are destroyed in reverse
// order, so the server handle goes before the accounts file it was started with.
class MPServer : public ::testing::Test {
protected:
    void SetUp() override { start(); }
    // May be called again within a test. The new process object is built before the assignment
    // drops the old one, so two servers can overlap for a moment; a test that reuses a database
    // file resets server first. A fatal failure here during SetUp keeps the test body from
    // running.
    void start(std::vector<std::string> extra = {}) {
        extra.push_back("--seed");
        extra.push_back("7");
        for (const std::string& a : accounts.args()) extra.push_back(a);
        server = std::make_unique<pv::test::ServerProcess>(mpServerBinary(), extra);
        ASSERT_TRUE(server->running());
    }
    // Two players seated at the table; the match has begun.
    void pair(RawPlayer& a, RawPlayer& b) {
        // The first player goes through login, room and table before the second begins, so a is
        // the one who waits and b the one who completes the pair. Each step waits for its answer
        // before the next is sent. A failed ASSERT leaves only this helper, which is why callers
        // wrap it in ASSERT_NO_FATAL_FAILURE.
        for (RawPlayer* p : {&a, &b}) {
            ASSERT_TRUE(p->connectAndLogin(server->port()));
            p->client.joinRoom(kRoom);
            ASSERT_TRUE(p->waitFor("InitAction"));
            p->room("JoinAction", {{"tableId", 2}}, kRoom);
            ASSERT_TRUE(p->waitFor("JoinAction"));
        }
        // This can be awaited only after both have joined: a wait inside the loop would hold up a
        // before b had been seated.
        ASSERT_TRUE(a.waitFor("GameTimerAction"));
        ASSERT_TRUE(b.waitFor("GameTimerAction"));
    }
    // Sends the codes as consecutive balls starting at from, so bat(b, {1, 0}, 5) sends ball 5
    // with 1 and ball 6 with 0. It doesn't wait for the server; callers poll for the effect they
    // need.
    void bat(RawPlayer& p, const std::vector<int>& codes, int from = 1) {
        for (size_t i = 0; i < codes.size(); ++i)
            p.room("PlayerScoreAction", {{"tableId", 2}, {"ballNo", from + int(i)}, {"score", codes[i]}}, kRoom);
    }
    AccountsFile accounts;
    std::unique_ptr<pv::test::ServerProcess> server;
};

TEST_F(MPServer, RefusesAWrongTokenAnotherIdsTokenAndAnUnknownZone) {
    struct Case {
        const char* why;
        std::string user, token, zone;
    };
    // The first four rows keep the zone valid and spoil the token; the last keeps a valid token
    // and spoils the zone. A refusal can therefore be put down to one field.
    const Case cases[] = {
        {"forged", "1001", "1893456000." + std::string(64, 'a'), "cricket"},
        {"another id's", "1001", validToken("1002"), "cricket"},
        {"expired", "1001", pv::test::testToken("1001", 1000), "cricket"},
        {"the id as password", "1001", "1001", "cricket"},
        {"unknown zone", "1001", validToken("1001"), "football"},
    };
    for (const Case& c : cases) {
        RawPlayer p(c.user);
        // The connection is set up alike for each row; the row's own zone goes only into the login
        // below.
        p.client.connect({"127.0.0.1", static_cast<uint16_t>(server->port()), "cricket"});
        ASSERT_TRUE(p.until([&] { return p.client.isConnected(); })) << c.why;
        p.client.login(c.user, c.token, c.zone);
        // Waiting for either outcome lets a wrongly accepted login fail at the next check instead
        // of running out the wait.
        ASSERT_TRUE(p.until([&] { return p.has(MPEventType::LoginError) || p.has(MPEventType::Login); })) << c.why;
        EXPECT_TRUE(p.has(MPEventType::LoginError)) << c.why;
        EXPECT_FALSE(p.client.isLoggedIn()) << c.why;
    }
    // The id used in the refused logins still gets in with a valid token, so the refusals neither
    // came from the id itself nor locked it out.
    RawPlayer good("1001");
    EXPECT_TRUE(good.connectAndLogin(server->port()));
}

TEST_F(MPServer, ListsTablesWithWholeFeesAndTheirStatus) {
    RawPlayer p("2001");
    ASSERT_TRUE(p.connectAndLogin(server->port()));
    p.client.sendExtension("TableAction", {{"action", "TableAction"}, {"fbId", "2001"}});
    ASSERT_TRUE(p.waitFor("TableAction"));
    const json& list = *p.message("TableAction");
    EXPECT_EQ(list["tournamentWin"], 0);
    ASSERT_GE(list["tables"].size(), 4u);
    for (const json& t : list["tables"]) {
        EXPECT_TRUE(t["entryPoints"].is_number_integer() && t["entryPoints"] >= 0) << t;
        EXPECT_TRUE(t["noOfBalls"] >= 1 && t["noOfBalls"] <= 12) << t;
        EXPECT_EQ(t["status"], "JOIN");
    }
    // The list follows who waits where: a player seated at table 2 shows it
    // waiting, and his leaving frees it again.
    int lists = 2;  // the one after the login and the one asked for above
    // Asks for a fresh list and returns the status of table 2. Earlier lists are still among p's
    // events, so it counts lists rather than waiting for one: the first call raises lists from 2
    // to 3 and waits for the third. Failures come back as text, because ASSERT can't be used in a
    // lambda that returns a value, and the text then shows up in the caller's EXPECT_EQ.
    const auto statusOfTable2 = [&p, &lists] {
        p.client.sendExtension("TableAction", {{"action", "TableAction"}, {"fbId", "2001"}});
        ++lists;
        const auto listsCome = [&p] {
            return std::count_if(p.events.begin(), p.events.end(), [](const mp::MPEvent& e) {
                return e.type == MPEventType::ExtensionResponse && e.params.value("action", "") == "TableAction";
            });
        };
        if (!p.until([&] { return listsCome() == lists; })) return std::string("no answer");
        for (const json& t : p.message("TableAction")->at("tables"))
            if (t["tableId"] == 2) return t["status"].get<std::string>();
        return std::string("no table 2");
    };
    // Enough to cover the table's fee of 10.
    accounts.set("2002", 100);
    {
        // The inner scope is what makes q leave: its end destroys the player while p stays
        // connected.
        RawPlayer q("2002");
        ASSERT_TRUE(q.connectAndLogin(server->port()));
        q.client.joinRoom(kRoom);
        ASSERT_TRUE(q.waitFor("InitAction"));
        q.room("JoinAction", {{"tableId", 2}}, kRoom);
        ASSERT_TRUE(q.waitFor("JoinAction"));
        EXPECT_EQ(statusOfTable2(), "WAITING");
    }
    // Leaving is handled on the server's own time, so the test waits for the JOIN update before
    // asking again. Asking at once could still find the table WAITING.
    ASSERT_TRUE(p.until([&] {
        const json* update = p.message("TableUpdateAction");
        return update && update->value("status", "") == "JOIN";
    }));
    EXPECT_EQ(statusOfTable2(), "JOIN");
}

TEST_F(MPServer, PairsTwoPlayersRelaysEachBallAndDecidesTheMatch) {
    RawPlayer a("3001"), b("3002");
    accounts.set("3001", 1000);
    accounts.set("3002", 1000);
    ASSERT_NO_FATAL_FAILURE(pair(a, b));
    // The waiting player was announced to everyone in the zone.
    EXPECT_TRUE(a.message("TableUpdateAction"));
    const json& begin = *a.message("GameBeginAction");
    EXPECT_EQ(begin["catcherArray"].size(), 6u);
    EXPECT_EQ(begin["ballsArray"], b.message("GameBeginAction")->at("ballsArray"));
    EXPECT_EQ(a.message("GameTimerAction")->at("players"), json({"3001", "3002"}));

    bat(a, {4, 6, -1, 0, 1, 2});  // 13 runs, 1 out
    // The balls are relayed one by one; only the update for ball 6 carries the final totals
    // checked below.
    ASSERT_TRUE(b.until([&] {
        auto* m = b.message("OpponentScoreUpdateAction");
        return m && m->at("opponentPlayerBallNo") == 6;
    }));
    const json& last = *b.message("OpponentScoreUpdateAction");
    EXPECT_EQ(last["opponentPlayerTotalScore"], 13);
    EXPECT_EQ(last["opponentPlayerWicket"], 1);
    // Scores are keyed by ball number as text, counted from 1, so the third code sent, -1, stands
    // under "3".
    EXPECT_EQ(last["playersScore"]["3001"]["3"], -1);

    // Four balls bring b to 12. The two ignored sends must leave ball 5 open and ball 2 at 6, so
    // that 1 and 0 end the innings on 13. Had the 1 replaced ball 2, the total would be 8; had it
    // been added, 14.
    bat(b, {6, 6, 0, 0});
    bat(b, {7}, 5);     // not a ball code: ignored
    bat(b, {1}, 2);     // a repeat: ignored
    bat(b, {1, 0}, 5);  // 13 runs, no wicket: b wins on wickets
    ASSERT_TRUE(a.waitFor("GameEndAction"));
    ASSERT_TRUE(b.waitFor("GameEndAction"));
    const json& end = *a.message("GameEndAction");
    // Runs are level at 13, and a lost one wicket to none for b. Both paid the fee of 10 and only
    // b gets the prize of 18, which leaves 1008 and 990.
    EXPECT_EQ(end["winner"], json({"3002"}));
    EXPECT_EQ(end["winnerChip"], 18);
    EXPECT_EQ(end["playersTotalScore"]["3002"], 13);
    EXPECT_EQ(end["playersStar"]["3002"], 1000 - 10 + 18);
    EXPECT_EQ(end["playersStar"]["3001"], 1000 - 10);

    // The list sent after login predates the defeat, so the wait is for a list that counts the
    // loss, not just for any list.
    a.client.sendExtension("TableAction", {{"action", "TableAction"}, {"fbId", "3001"}});
    ASSERT_TRUE(
        a.until([&] { return a.message("TableAction") && a.message("TableAction")->at("tournamentLoss") == 1; }));
}

TEST_F(MPServer, ABrokenOffMatchResumesAfterARestart) {
    pv::test::TempDir dir;
    const std::string db = (dir.path() / "mp.sqlite").string();
    // Replaces the server from SetUp, which ran without a database file.
    start({"--db", db});
    accounts.set("4001", 100);
    accounts.set("4002", 100);
    {
        RawPlayer a("4001"), b("4002");
        ASSERT_NO_FATAL_FAILURE(pair(a, b));
        bat(a, {4, -1});
        // Once b has seen ball 2, the server has handled both of a's balls, so stopping it can't
        // race with them.
        ASSERT_TRUE(b.until([&] {
            auto* m = b.message("OpponentScoreUpdateAction");
            return m && m->at("opponentPlayerBallNo") == 2;
        }));
    }
    // The old process object must be gone before the next server opens the same file; start alone
    // would build the new one first.
    server.reset();
    start({"--db", db});
    RawPlayer a("4001");
    ASSERT_TRUE(a.connectAndLogin(server->port()));
    a.client.joinRoom(kRoom);
    ASSERT_TRUE(a.waitFor("InitAction"));
    // a returns alone and sends no JoinAction: the answer to entering the room already carries the
    // interrupted match. Balls 4 and -1 give ball number 2, one wicket, and a score of 4 under
    // "1".
    const json& init = *a.message("InitAction");
    EXPECT_EQ(init["fbId"], "4001");
    EXPECT_EQ(init["interruptGame"], true);
    EXPECT_EQ(init["interrupt"]["currentBallNo"], 2);
    EXPECT_EQ(init["interrupt"]["playersWicket"]["4001"], 1);
    EXPECT_EQ(init["interrupt"]["playersScore"]["4001"]["1"], 4);
    EXPECT_EQ(init["interrupt"]["ballsArray"].size(), 6u);
}

// Raw bytes on a fresh connection; true when the server closed it.
bool closedAfter(int port, const std::string& bytes) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return false;
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    // Bounds each recv, so a server that keeps the connection open yields -1 with a timeout error
    // and the function returns false instead of hanging.
    timeval tv{2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    char buf[256];
    ssize_t n;
    // Reads past anything the server sends before closing; 0 means an orderly close.
    while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0) {}
    // errno is read before close, which may overwrite it.
    const bool reset = n < 0 && errno == ECONNRESET;  // closed with bytes of ours unread
    ::close(fd);
    return n == 0 || reset;
}

// The frame length as four bytes, highest first: 10,000,000 is 0x00989680 and becomes 00 98 96 80.
std::string header(uint32_t n) {
    return {char(n >> 24), char((n >> 16) & 0xFF), char((n >> 8) & 0xFF), char(n & 0xFF)};
}

// An extension request whose parameters nest `depth` arrays, whole and valid.
std::string nestedFrame(size_t depth) {
    // The brackets alone take two bytes per level, 64,000 at depth 32,000. The header gives the
    // true length, so the frame is complete and can't be refused as cut short.
    const std::string text = R"({"t":"ext","cmd":"AckAction","params":{"action":"AckAction","x":)" +
                             std::string(depth, '[') + std::string(depth, ']') + "}}";
    return header(static_cast<uint32_t>(text.size())) + text;
}

TEST_F(MPServer, ClosesConnectionsThatSendBadFramesAndGoesOn) {
    RawPlayer watcher("5001");
    ASSERT_TRUE(watcher.connectAndLogin(server->port()));
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The oversized row announces ten million bytes and sends two, so the server has to close on
    // the length alone; waiting for the body would run into the timeout. The rows with 5 and 7
    // bytes have exact lengths and fail on their content.
    const Case cases[] = {
        {"oversized", header(10'000'000) + "{}"},
        // As deep as the size cap lets a frame be, and deeper.
        {"nested 32,000 deep", nestedFrame(32'000)},
        {"nested 100,000 deep", nestedFrame(100'000)},
        {"not JSON", header(5) + "{{{{{"},
        {"not an object", header(7) + "[1,2,3]"},
        {"empty", header(0)},
        {"unknown kind", mp::encodeFrame({{"t", "shutdown"}})},
        {"wrong field type", mp::encodeFrame({{"t", "login"}, {"user", 1}, {"password", "x"}, {"zone", "cricket"}})},
    };
    for (const Case& c : cases) EXPECT_TRUE(closedAfter(server->port(), c.bytes)) << c.what;

    // A logged-in player naming someone else, or a table id of the wrong type, is closed too.
    RawPlayer liar("5002");
    ASSERT_TRUE(liar.connectAndLogin(server->port()));
    liar.client.joinRoom(kRoom);
    ASSERT_TRUE(liar.waitFor("InitAction"));
    // The table id is valid and the player is logged in as 5002, which leaves the foreign fbId as
    // the reason to close.
    liar.client.sendExtension("JoinAction", {{"action", "JoinAction"}, {"fbId", "5001"}, {"tableId", 2}}, kRoom);
    EXPECT_TRUE(liar.until([&] { return liar.has(MPEventType::ConnectionLost); }));

    // Everyone else is still served.
    watcher.client.sendExtension("AckAction", {{"action", "AckAction"}});
    EXPECT_TRUE(watcher.waitFor("AckAction"));
}

}  // namespace
}  // namespace pv::game::test

namespace pv::game::test {
namespace {

// Silent connections, opened and left alone.
std::vector<int> openSilent(int port, int count) {
    std::vector<int> fds;
    for (int i = 0; i < count; ++i) {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        timeval tv{2, 0};  // bounds the connect too, should the listen queue be full
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Only connected sockets are returned, so the size tells the caller how many got through.
        // The caller owns them and must close them.
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) fds.push_back(fd);
        else ::close(fd);
    }
    return fds;
}

struct CapCase {
    const char* name;
    std::vector<std::string> args;
    int silent;
};
// GoogleTest finds this by argument lookup and prints the case name in its messages instead of the
// raw bytes of the struct.
void PrintTo(const CapCase& c, std::ostream* os) { *os << c.name; }

// Stands apart from MPServer because each case starts the server with its own flags.
class MPServerCap : public ::testing::TestWithParam<CapCase> {};

TEST_P(MPServerCap, SilentConnectionsDoNotKeepANewPlayerOut) {
    std::vector<std::string> args = GetParam().args;
    pv::test::ServerProcess server(mpServerBinary(), args);
    ASSERT_TRUE(server.running());
    // The sockets stay open until the end of the test, so the player logs in while they are still
    // held.
    const std::vector<int> silent = openSilent(server.port(), GetParam().silent);
    // EXPECT rather than ASSERT here and below, so a failure still reaches the loop that closes
    // the sockets.
    EXPECT_EQ(silent.size(), size_t(GetParam().silent));
    RawPlayer p("8001");
    EXPECT_TRUE(p.connectAndLogin(server.port()));
    EXPECT_TRUE(p.waitFor("TableAction"));
    for (int fd : silent) ::close(fd);
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(, MPServerCap,
                         ::testing::Values(CapCase{"twoHundredUnderTheDefaultCap", {}, 200},
                                           CapCase{"moreThanASmallCap", {"--max-connections", "16"}, 40}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace pv::game::test
