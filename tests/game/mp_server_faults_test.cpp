// The local multiplayer server under hostile or careless clients, driven
// in-process on loopback with its own clock: login and frame deadlines, the
// connection cap taken by idle connections, one client's burst beside
// another's request, and refused logins limited per address.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mpserver/LoginLimiter.hpp"
#include "mpserver/Server.hpp"
#include "platform/net/SignedToken.hpp"
#include "platform/net/mp/Frame.hpp"

namespace pv::game::test {
namespace {

using nlohmann::json;

// Shared by the server and token(), so a token made by the fixture passes the server's check and
// one signed otherwise does not.
constexpr const char* kSecret = "secret-of-these-tests";
constexpr const char* kRoom = "room_free_hit";  // table 1, free to enter

// A frame's length as four bytes, highest first: 200 gives 0, 0, 0, 200. Made by hand so a test
// can announce more bytes than it sends.
std::string header(uint32_t n) {
    return {char(n >> 24), char((n >> 16) & 0xFF), char((n >> 8) & 0xFF), char(n & 0xFF)};
}

// The game's keep-alive, as the lobby sends it every 2 s.
std::string ackFrame() {
    return mp::encodeFrame({{"t", "ext"}, {"cmd", "AckAction"}, {"params", {{"action", "AckAction"}}}});
}

// A raw client: whole frames written as given, answers read without waiting.
struct Peer {
    explicit Peer(uint16_t port) {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Sends small pieces at once instead of letting the system gather them, as the tests with
        // split frames need.
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // Connecting may block, since the system completes it from the listen queue without the
        // server's help. Reading may not: server and peers share one thread, and a blocking read
        // would wait for a server that nobody is polling.
        connected = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    ~Peer() { ::close(fd); }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    // Writing to a connection the server has closed must not raise SIGPIPE, which would end the
    // whole test program.
    void sendBytes(const std::string& bytes) { ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    void send(const json& message) { sendBytes(mp::encodeFrame(message)); }
    void login(const std::string& id, const std::string& token) {
        send({{"t", "login"}, {"user", id}, {"password", token}, {"zone", "cricket"}});
    }
    void ext(const std::string& cmd, json params = json::object(), const std::string& room = {}) {
        params["action"] = cmd;
        json m{{"t", "ext"}, {"cmd", cmd}, {"params", params}};
        if (!room.empty()) m["room"] = room;
        send(m);
    }
    // Takes everything that has arrived, then cuts it into messages, so answers sent just before a
    // close are still kept. A closed connection is noticed here and nowhere else: a test must read
    // a peer before it looks at closed.
    void read() {
        char buf[65536];
        for (;;) {
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n > 0) {
                reader.feed(buf, static_cast<size_t>(n));
                continue;
            }
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) closed = true;
            break;
        }
        while (auto f = reader.next())
            if (f->message) got.push_back(*f->message);
    }
    // Answers to "ext" requests with this action.
    int count(const std::string& action) const {
        int n = 0;
        for (const json& m : got)
            if (m.value("t", "") == "ext" && m.value("cmd", "") == action) ++n;
        return n;
    }
    std::optional<json> loginAnswer() const {
        for (const json& m : got)
            if (m.value("t", "") == "login") return m;
        return std::nullopt;
    }
    bool loggedIn() const { return loginAnswer() && loginAnswer()->value("ok", false); }

    int fd = -1;
    bool connected = false, closed = false;
    mp::FrameReader reader{1 << 20};
    std::vector<json> got;
};

class MPServerFaults : public ::testing::Test {
protected:
    // Two clocks are handed in: wallClock, which also dates the tokens, and clockMs, which the
    // tests move to pass deadlines. Moving one leaves the other alone, so a token does not run out
    // when a deadline is crossed. Port 0 lets the system pick a free port.
    void start(mpserver::ServerLimits limits = {}) {
        store = std::make_unique<mpserver::Store>(":memory:");
        server = std::make_unique<mpserver::Server>(
            *store, kSecret, [this] { return wallClock; }, 7, limits);
        server->setSteadyClock([this] { return clockMs; });
        server->setLog([](const std::string&) {});
        ASSERT_TRUE(server->listen(0)) << server->error();
    }
    std::string token(const std::string& id) const { return issueSignedToken(kSecret, id, wallClock + 3600); }

    // A new connection, taken in by the server.
    std::unique_ptr<Peer> connect() {
        // One round is run so that the server accepts the connection now, at the present clockMs.
        // At the cap, this is also when another connection may be closed to make room.
        auto p = std::make_unique<Peer>(server->port());
        EXPECT_TRUE(p->connected);
        round();
        return p;
    }
    std::unique_ptr<Peer> player(const std::string& id) {
        auto p = connect();
        p->login(id, token(id));
        EXPECT_TRUE(until([&] { return p->loginAnswer().has_value(); }, {p.get()}));
        EXPECT_TRUE(p->loggedIn()) << id;
        return p;
    }
    // Two players seated at table 1 with their match begun.
    void pair(Peer& a, Peer& b) {
        for (Peer* p : {&a, &b}) {
            p->send({{"t", "join"}, {"room", kRoom}});
            // Expects exactly one InitAction, so both peers must be new to the room.
            ASSERT_TRUE(until([&] { return p->count("InitAction") == 1; }, {p}));
            p->ext("JoinAction", {{"tableId", 1}}, kRoom);
        }
        ASSERT_TRUE(
            until([&] { return a.count("GameBeginAction") == 1 && b.count("GameBeginAction") == 1; }, {&a, &b}));
    }

    void startCapped(size_t maxConnections) {
        mpserver::ServerLimits limits;
        limits.maxConnections = maxConnections;
        start(limits);
    }
    // The match goes on: the batter's first ball reaches the opponent.
    bool firstBallReaches(Peer& batter, const std::string& id, Peer& opponent) {
        batter.ext("PlayerScoreAction", {{"fbId", id}, {"tableId", 1}, {"ballNo", 1}, {"score", 4}}, kRoom);
        // Good for one use per opponent, because the count covers the whole connection.
        return until([&] { return opponent.count("OpponentScoreUpdateAction") == 1; }, {&batter, &opponent});
    }

    // One poll round of the server, then every peer reads what it got.
    void round(const std::vector<Peer*>& peers = {}) {
        // The server runs only inside this call and does not wait for input, so a test decides
        // exactly when it acts and no time passes unless clockMs is moved.
        server->poll(0);
        for (Peer* p : peers) p->read();
    }
    // The condition is checked before each round and once more after the last, so a result brought
    // by the final round still counts. Only the peers passed in are read.
    bool until(const std::function<bool()>& pred, const std::vector<Peer*>& peers, int rounds = 200) {
        for (int i = 0; i < rounds; ++i) {
            if (pred()) return true;
            round(peers);
        }
        return pred();
    }
    // Rounds enough for the server to act on what the peers sent, and for
    // the peers to see it.
    void settle(const std::vector<Peer*>& peers) {
        for (int i = 0; i < 5; ++i) round(peers);
    }
    // Expects the served peer to have sent a single AckAction, and each peer to have been read
    // since the server acted, as settle does.
    static void expectClosedButServed(const std::vector<Peer*>& closed, const Peer& served) {
        for (const Peer* p : closed) EXPECT_TRUE(p->closed);
        EXPECT_FALSE(served.closed);
        EXPECT_EQ(served.count("AckAction"), 1);
    }

    int64_t clockMs = 1'000'000;
    // The server is declared after the store it works on, so it is destroyed first.
    int64_t wallClock = static_cast<int64_t>(std::time(nullptr));
    std::unique_ptr<mpserver::Store> store;
    std::unique_ptr<mpserver::Server> server;
};

TEST_F(MPServerFaults, AConnectionThatDoesNotLogInInTimeIsClosedAndALoggedInPlayerStays) {
    start();
    auto silent = connect();
    auto refused = connect();
    // Not signed with kSecret, so the login is refused. The connection stays open at that point,
    // and the test shows that a failed attempt does not free it from the deadline.
    refused->login("1001", "1893456000." + std::string(64, 'a'));
    auto playing = player("1002");
    // Half the deadline leaves the silent connection open; the full one added below makes one and
    // a half, well past it for both connections that have not logged in.
    clockMs += server->limits().loginDeadlineMs / 2;
    settle({silent.get(), refused.get(), playing.get()});
    EXPECT_FALSE(silent->closed);

    clockMs += server->limits().loginDeadlineMs;
    // The game's keep-alive is what a logged-in player sends while idle.
    playing->ext("AckAction");
    settle({silent.get(), refused.get(), playing.get()});
    expectClosedButServed({silent.get(), refused.get()}, *playing);
}

TEST_F(MPServerFaults, AFrameLeftUnfinishedIsClosedAtItsDeadline) {
    start();
    const int64_t deadline = server->limits().frameDeadlineMs;
    auto stalled = player("2001");
    auto trickle = player("2002");
    auto patient = player("2003");
    // Announces 200 bytes, sends 20 and then stays quiet.
    stalled->sendBytes(header(200) + std::string(20, ' '));
    // Bytes keep coming, but the frame never ends within the deadline.
    const std::string ack = ackFrame();
    const std::string slow = header(4000) + std::string(4000, ' ');
    // A frame in two pieces, each within the deadline, is served.
    patient->sendBytes(ack.substr(0, 10));
    // The clock moves a quarter of the deadline per step, one and a half in all. The trickling
    // peer sends ten bytes each time and is still closed, so the time runs from the frame's start
    // and not from its last byte. The patient peer finishes at three quarters and may then stay
    // idle.
    for (int step = 0; step < 6; ++step) {
        trickle->sendBytes(slow.substr(step * 10, 10));
        clockMs += deadline / 4;
        if (step == 2) patient->sendBytes(ack.substr(10));
        settle({stalled.get(), trickle.get(), patient.get()});
    }
    expectClosedButServed({stalled.get(), trickle.get()}, *patient);
}

TEST_F(MPServerFaults, IdleConnectionsFillingTheCapDoNotKeepANewPlayerOut) {
    startCapped(128);
    std::vector<std::unique_ptr<Peer>> idle;
    for (int i = 0; i < 200; ++i) {
        idle.push_back(connect());
        // A millisecond between connections gives each its own age, so which one is the oldest is
        // not left to chance.
        clockMs += 1;
    }
    // 200 connections against a cap of 128: the first 72 have been closed on the way, and the
    // newcomer's login costs one more.
    EXPECT_EQ(server->connections(), 128u);
    auto newcomer = player("3001");
    newcomer->ext("TableAction", {{"fbId", "3001"}});
    // Two of these are expected though the test asks once; the other comes without a request from
    // this peer.
    ASSERT_TRUE(until([&] { return newcomer->count("TableAction") == 2; }, {newcomer.get()}));
    EXPECT_EQ(server->connections(), 128u);
    // The oldest idle connections made the room.
    idle.front()->read();
    EXPECT_TRUE(idle.front()->closed);
}

TEST_F(MPServerFaults, AtTheCapTheLongestIdleGoesButNeverAPlayerInAMatchNorOneKeptAlive) {
    startCapped(4);
    auto a = player("4001");
    auto b = player("4002");
    ASSERT_NO_FATAL_FAILURE(pair(*a, *b));
    auto kept = player("4003");
    // Makes the kept player older than the idle one, so that without his keep-alives he would be
    // the first to go.
    clockMs += 1;
    auto idle = player("4004");
    std::vector<Peer*> all = {a.get(), b.get(), kept.get(), idle.get()};
    // Ten seconds pass in steps of two. The two in the match send nothing either and have been
    // quiet longer than the idle one, so it is the match that spares them.
    for (int i = 0; i < 5; ++i) {
        clockMs += 2000;
        kept->ext("AckAction");
        settle(all);
    }
    auto newcomer = player("4005");
    all.push_back(newcomer.get());
    settle(all);
    EXPECT_TRUE(idle->closed);
    for (Peer* p : {a.get(), b.get(), kept.get(), newcomer.get()}) EXPECT_FALSE(p->closed);

    EXPECT_TRUE(firstBallReaches(*a, "4001", *b));
}

TEST_F(MPServerFaults, WhenEveryConnectionIsInAMatchANewOneIsRefusedAndTheMatchGoesOn) {
    startCapped(2);
    auto a = player("5001");
    auto b = player("5002");
    ASSERT_NO_FATAL_FAILURE(pair(*a, *b));
    // A long silence from both players does not make them candidates, so the cap of two has no
    // room to give.
    clockMs += 60'000;
    auto late = connect();
    settle({a.get(), b.get(), late.get()});
    EXPECT_TRUE(late->closed);
    EXPECT_TRUE(firstBallReaches(*a, "5001", *b));
}

TEST_F(MPServerFaults, ABurstFromOneClientDoesNotHoldBackAnotherClientsAnswer) {
    start();
    auto busy = player("6001");
    auto other = player("6002");
    constexpr int kBurst = 400;
    std::string burst;
    for (int i = 0; i < kBurst; ++i) burst += ackFrame();
    // The whole burst is sent ahead of the other client's request, so a server that emptied one
    // connection before turning to the next would answer 400 times first.
    busy->sendBytes(burst);
    other->ext("AckAction");
    int rounds = 0;
    // The condition counts its own calls, and the first comes before any round, so a count of 3
    // means two rounds of the server.
    ASSERT_TRUE(until([&] { return ++rounds, other->count("AckAction") == 1; }, {busy.get(), other.get()}));
    // Answered within a couple of rounds, while most of the burst still waits its turn.
    EXPECT_LE(rounds, 3);
    EXPECT_LT(busy->count("AckAction"), kBurst / 10);
    // Nothing of the burst is lost.
    EXPECT_TRUE(until([&] { return busy->count("AckAction") == kBurst; }, {busy.get(), other.get()}, 1000));
    EXPECT_FALSE(busy->closed);
}

TEST_F(MPServerFaults, RefusedLoginsAreLimitedPerAddressAcrossReconnects) {
    mpserver::ServerLimits limits;
    limits.addressLogins.maxRefusals = 5;
    limits.addressLogins.windowMs = 60'000;
    limits.addressLogins.blockMs = 30'000;
    start(limits);
    const std::string forged = "1893456000." + std::string(64, 'a');
    // Each guess comes on a new connection that is dropped afterwards, so what is counted belongs
    // to the address they share and not to the connection.
    for (int i = 0; i < 5; ++i) {
        auto guesser = connect();
        guesser->login("7001", forged);
        ASSERT_TRUE(until([&] { return guesser->loginAnswer().has_value(); }, {guesser.get()}));
        EXPECT_FALSE(guesser->loggedIn());
    }
    // From the same address, even a good token is refused for a while.
    auto next = connect();
    next->login("7001", token("7001"));
    ASSERT_TRUE(until([&] { return next->loginAnswer().has_value(); }, {next.get()}));
    EXPECT_FALSE(next->loggedIn());
    // The message is checked as well, because a refusal alone could also mean a bad token.
    EXPECT_NE(next->loginAnswer()->value("error", "").find("too many refused logins"), std::string::npos);

    // Past the block of 30 seconds but still inside the window of 60, so the five old refusals do
    // not bring the block back.
    clockMs += 30'001;
    auto later = player("7001");
    EXPECT_TRUE(later->loggedIn());
}

TEST(OpenFileLimit, IsRaisedToHoldTheCapOrTheCapLoweredToFit) {
    // In a child: the limits it sets are its own.
    const pid_t pid = ::fork();
    if (pid == 0) {
        rlimit low{100, 400};
        if (::setrlimit(RLIMIT_NOFILE, &low) != 0) ::_exit(10);
        // 200 connections and the reserved files fit under the hard limit of 400, so the cap is
        // kept and the soft limit rises from 100.
        if (mpserver::fitOpenFileLimit(200) != 200) ::_exit(11);
        rlimit now{};
        ::getrlimit(RLIMIT_NOFILE, &now);
        if (now.rlim_cur < 200 + mpserver::kReservedFiles || now.rlim_cur > 400) ::_exit(12);
        // More than the hard limit holds: the soft limit goes to it, the cap down.
        if (mpserver::fitOpenFileLimit(1024) != 400 - mpserver::kReservedFiles) ::_exit(13);
        ::getrlimit(RLIMIT_NOFILE, &now);
        ::_exit(now.rlim_cur == 400 ? 0 : 14);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // Fails when a signal ended the child, in which case there would be no exit code to read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(LoginLimiter, CountsRefusalsWithinTheWindowAndForgetsOlderOnes) {
    // Three refusals within 1000 ms block for 500 ms. At 1000 the refusal from 0 has dropped out,
    // leaving two; at 1050 those from 100, 1000 and 1050 make three, and the block starts.
    mpserver::LoginLimiter limiter({3, 1000, 500, 4096});
    EXPECT_FALSE(limiter.refused("a", 0));
    EXPECT_FALSE(limiter.refused("a", 100));
    EXPECT_TRUE(limiter.allows("a", 200));
    // The first refusal has left the window by now.
    EXPECT_FALSE(limiter.refused("a", 1000));
    EXPECT_TRUE(limiter.refused("a", 1050));
    EXPECT_FALSE(limiter.allows("a", 1100));
    EXPECT_TRUE(limiter.allows("b", 1100));
    // The block ends exactly at 1050 + 500; that moment itself is allowed again.
    EXPECT_TRUE(limiter.allows("a", 1550));
}

TEST(LoginLimiter, TracksABoundedNumberOfAddresses) {
    // Room for 8 addresses, with a block after two refusals. A hundred other addresses then pass
    // through with one refusal each.
    mpserver::LoginLimiter limiter({2, 1000, 1000, 8});
    EXPECT_FALSE(limiter.refused("blocked", 0));
    EXPECT_TRUE(limiter.refused("blocked", 1));
    for (int i = 0; i < 100; ++i) limiter.refused("guest" + std::to_string(i), 10 + i);
    EXPECT_LE(limiter.tracked(), 8u);
    // The block from time 1 lasts until 1001 and must outlive the crowd: if room were made by
    // dropping blocked addresses, a flood of new ones would lift it early.
    EXPECT_FALSE(limiter.allows("blocked", 200));
}

}  // namespace
}  // namespace pv::game::test
