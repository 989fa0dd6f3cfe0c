// The remoting client against the stand-in game server, for real over
// loopback: calls, results, faults, failures and their toast, on a headless run
// whose frames pump the game's HTTP client.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "ServerProcess.hpp"
#include "ShellFixture.hpp"
#include "game/Settings.hpp"
#include "game/custom/Controls.hpp"
#include "game/data/UserData.hpp"
#include "game/remoting/Gateway.hpp"
#include "game/remoting/RemoteConnectionService.hpp"
#include "game/remoting/RemoteMethods.hpp"
#include "game/util/ToastLumo.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/net/MiniHttpServer.hpp"
#include "platform/runtime/Application.hpp"
#include "BuildPaths.hpp"

using namespace pv;
using namespace pv::game;
using namespace pv::game::remoting;
using nlohmann::json;
using pv::game::test::Shell;

namespace {

// A URL on 127.0.0.1 where nothing listens.
std::string deadGateway() {
    // Listens only to be given a port number. The URL is built while `gone` still exists, and
    // `gone` is destroyed when the function returns, so the caller gets a port that was free a
    // moment ago.
    MiniHttpServer gone([](const HttpRequest&) { return HttpReply{}; });
    if (!gone.listen()) return "http://127.0.0.1:9/qv_amfphp/Amfphp/";
    return "http://127.0.0.1:" + std::to_string(gone.port()) + "/qv_amfphp/Amfphp/";
}

// One caller following the game's pattern: listens for the ready event, and in
// its handler stops listening, closes the connection, keeps the result and
// drops the connection.
struct Caller {
    // Held from call() until the handler runs, and then null. A call that fails never runs the
    // handler, so the connection stays here and a test can still ask it about pendingCalls() or
    // connected().
    std::unique_ptr<RemoteConnectionService> connection;
    ListenerId listener = 0;
    std::optional<json> result;
    // Adds up over repeated calls on the same Caller, so a test that calls twice waits for 2 the
    // second time.
    int replies = 0;

    // The default URL is evaluated at each call, so it follows whichever gateway is current then.
    // The handler captures `this`, so a Caller has to stay where it is, alive, while a reply may
    // still come.
    void call(std::string_view method, std::vector<amf::Value> args,
              std::string url = RemoteConnectionService::gateway()) {
        connection = std::make_unique<RemoteConnectionService>(std::move(url), RemoteConnectionService::READY);
        const RemoteMethod* entry = findRemoteMethod(method);
        // Has to be set before send(). A method that is not in the table keeps its warnings on,
        // because `entry` is null and the expression is false.
        connection->disableWarning = entry && !entry->warns;
        // The order inside matters: the result is copied out of the event before reset() destroys
        // the connection, and nothing after that touches the connection.
        listener = connection->addEventListener(RemoteConnectionService::READY, [this](Event& e) {
            connection->removeEventListener(listener);
            connection->connectionClose();
            result = e.data;
            ++replies;
            connection.reset();
        });
        connection->send(std::string(method), std::move(args));
    }
};

// Gives each test its own server process, headless application and gateway. GoogleTest builds a
// new fixture object per test, so the server's record of calls starts empty every time.
class Remoting : public ::testing::Test {
protected:
    pv::test::StandInTokens tokens;  // the player's calls go as a signed-in game's do
    // The server is already up here, as it is a member built with the fixture. Its address must be
    // in the options before the Application exists, since Gateway::start() gets nothing but that
    // application.
    void SetUp() override {
        ASSERT_TRUE(server.running()) << "could not start " PV_BINARY_DIR "/pitchvale-gameserver";
        Options o;
        o.headless = true;
        o.settings["game-server"] = server.gateway();
        app = std::make_unique<Application>(o);
        ToastLumo::instance.init(app->stage());
        gateway = Gateway::start(*app);
    }
    // Undoes SetUp in reverse: the gateway was started on the application and the toast was
    // initialised with its stage, so both go before `app`. UserData is static, and without the
    // reset one test's player would show up in the next.
    void TearDown() override {
        gateway.reset();
        ToastLumo::instance.release();
        app.reset();
        UserData::resetForTests();
    }

    // Frames until `done`, bounded so a lost reply fails instead of hanging.
    bool frames(const std::function<bool()>& done, int max = 3000) {
        // `done` is tested before each frame and once more at the end, so it may run up to max + 1
        // times and must be harmless to repeat. If it already holds, no frame is run at all.
        for (int i = 0; i < max && !done(); ++i) app->frame();
        return done();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) app->frame();
    }
    size_t toasts() const { return ToastLumo::instance.shownCount(); }

    // A plain exchange with the server's debug pages, outside the game's client.
    std::optional<HttpResponse> debug(const std::string& path, std::optional<json> post = std::nullopt) {
        // This client belongs to the function, so the loop has to pump it itself. No application
        // frame runs meanwhile, which means a debug exchange does not move the game's own calls
        // along.
        HttpClient http;
        std::optional<HttpResponse> got;
        auto done = [&](const HttpResponse& r) { got = r; };
        // Presence decides the verb, not content: passing json::object() posts "{}", while leaving
        // the argument out makes a GET.
        if (post) {
            std::string text = post->dump();
            http.post(server.base() + path, std::vector<uint8_t>(text.begin(), text.end()), "application/json", done);
        } else {
            http.get(server.base() + path, done);
        }
        for (int i = 0; i < 1000 && !got; ++i) {
            http.wait(5);
            http.pump();
        }
        // Empty if no answer came within the 1000 rounds. An answer that reports an error is
        // returned too, so callers that care must also look at `ok`.
        return got;
    }
    // Arranges how the server treats the next call of `method`; one hook covers one call. The
    // ASSERT ends only this helper, so after a failure the test body still carries on, already
    // marked as failed.
    void hook(const std::string& method, const std::string& mode, int delayMs = 0) {
        json h = {{"method", method}, {"mode", mode}};
        if (delayMs) h["delayMs"] = delayMs;
        auto r = debug("/debug/next", h);
        ASSERT_TRUE(r && r->ok) << (r ? r->error : "no reply");
    }
    json calls() {
        auto r = debug("/debug/calls");
        if (!r || !r->ok) return json::array();
        return json::parse(r->body, nullptr, false);
    }
    // Goes through the whole list without stopping, so the latest matching call wins. If the
    // method was never called the result is a null json, which a test can use to show that nothing
    // was sent.
    json lastCall(const std::string& method) {
        json found;
        for (const json& c : calls())
            if (c["method"] == method) found = c;
        return found;
    }

    // Declared before `app` and `gateway`, so it is built first and destroyed last: the client
    // side never outlives the server it talks to.
    pv::test::ServerProcess server{PV_BINARY_DIR "/pitchvale-gameserver", {"--hooks"}};
    std::unique_ptr<Application> app;
    std::shared_ptr<Gateway> gateway;
};

}  // namespace

TEST_F(Remoting, CareerReportArrivesWithItsEighteenArgumentsInOrder) {
    auto& u = UserData::key;
    u.FB_ID = "fb_report";
    u.FB_NAME = "Report Player";
    u.EMAIL_ID = "report@example.com";
    u.COUNTRY = "NZ";
    // Only trophies that are true are expected in the report: of these three, "qv19_5over" is
    // false and must be missing from the text sent as the last argument.
    u.TROPHY_DATA = {{"kro19_2over", true}, {"training", true}, {"qv19_5over", false}};
    CareerReport r;
    r.runs = 57;
    r.balls = 31;
    r.innings = 1;
    r.wickets = 0;
    r.won = 1;
    r.highScore = -57;
    r.trophyNow = 1;
    r.fours = 6;
    r.sixes = 2;
    r.fifties = 1;
    r.starsEarned = 110;  // the most one match can earn

    Caller caller;
    caller.call(method::updateUserScore, userScoreArgs(u, r));
    ASSERT_TRUE(frames([&] { return caller.replies > 0; }));
    EXPECT_EQ(caller.replies, 1);
    EXPECT_EQ(caller.result, json(true));
    EXPECT_EQ(caller.connection, nullptr);
    EXPECT_EQ(toasts(), 0u);

    json call = lastCall(method::updateUserScore);
    ASSERT_EQ(call["args"].size(), 18u);
    // The fields of the report start at index 4, after the four strings about the player: runs 57,
    // balls 31, innings 1, wickets 0, won 1. The high score is at index 10 and the stars earned at
    // index 16.
    EXPECT_EQ(call["args"], json::parse(R"(["fb_report", "Report Player", "report@example.com", "NZ",
        57, 31, 1, 0, 1, 1, -57.0, 1, 6, 2, 1, 0, 110, "{\"kro19_2over\":true,\"training\":true}"])"));
    // The types need a check of their own because json compares numbers by value: -57 and -57.0
    // are equal, so the comparison above would pass with either encoding.
    std::vector<std::string> types(18, "integer");
    for (int i : {0, 1, 2, 3, 17}) types[static_cast<size_t>(i)] = "string";
    types[10] = "double";  // the signed career high score goes as a Number
    EXPECT_EQ(call["types"], json(types));
    // The trophies travel as JSON text inside a string, so they have to be parsed a second time to
    // become an object.
    EXPECT_TRUE(json::parse(call["args"][17].get<std::string>()).is_object());
}

TEST_F(Remoting, RepliesAnsweredOutOfOrderReachTheirOwnCallers) {
    // With no delay given, the reply waits for /debug/release. The call made second is therefore
    // answered first, and a client that matched replies by order of sending would hand the topper
    // to `first`.
    hook(method::getRank, "late");  // held until released
    Caller first, second;
    first.call(method::getRank, {"qv_2019"});
    second.call(method::getTopper, {});
    ASSERT_TRUE(frames([&] { return second.replies > 0; }));
    EXPECT_EQ(first.replies, 0);
    ASSERT_TRUE(debug("/debug/release", json::object()));
    ASSERT_TRUE(frames([&] { return first.replies > 0; }));

    ASSERT_TRUE(second.result && second.result->is_object());
    EXPECT_EQ((*second.result)["type"], "score");
    ASSERT_TRUE(first.result && first.result->is_array());
    EXPECT_EQ(first.result->size(), 10u);
    EXPECT_TRUE((*first.result)[0].contains("team_id"));
    EXPECT_EQ(first.replies + second.replies, 2);
}

TEST_F(Remoting, UnreachableServerToastsOncePerFailedWriteAndNeverForASilentRead) {
    const std::string dead = deadGateway();
    Caller write1, write2, read;
    write1.call(method::updateScore, {1, 20, "kro_2019"}, dead);
    // Waits for the pending count to drop rather than for a reply, as a failed call never raises
    // the ready event. The connection can be dereferenced here for the same reason: no handler has
    // dropped it.
    ASSERT_TRUE(frames([&] { return write1.connection->pendingCalls() == 0; }));
    EXPECT_EQ(toasts(), 1u);
    EXPECT_EQ(ToastLumo::instance.text(), "Net Connectioin Failed! Check internet to update your score.");
    EXPECT_FALSE(write1.connection->connected());
    EXPECT_EQ(write1.replies, 0);  // the handler never runs: the caller's field stays set

    frames(30);  // a moment later, a second failed write shows it again
    write2.call(method::updateLiveScore, {101, "A", 7}, dead);
    ASSERT_TRUE(frames([&] { return write2.connection->pendingCalls() == 0; }));
    EXPECT_EQ(toasts(), 2u);

    read.call(method::getRank, {"kro_2019"}, dead);
    ASSERT_TRUE(read.connection->disableWarning);
    ASSERT_TRUE(frames([&] { return read.connection->pendingCalls() == 0; }));
    // A few more frames, so that a toast shown late would still be counted by the check that
    // follows.
    frames(5);
    EXPECT_EQ(toasts(), 2u);
    EXPECT_EQ(read.replies + write1.replies + write2.replies, 0);
    EXPECT_FALSE(read.connection->connected());
}

TEST_F(Remoting, TwoCallsOnOneFailedConnectionShowOneToast) {
    RemoteConnectionService connection(deadGateway(), RemoteConnectionService::READY);
    connection.send(method::updateDailySpin, "fb_1001");
    connection.send(method::updateDailySpin, "fb_1001");
    // Both calls are still pending because no frame has run: the failure is reported from the
    // frame loop, not from within send(). The two failures then share one connection, which warns
    // once.
    EXPECT_EQ(connection.pendingCalls(), 2u);
    ASSERT_TRUE(frames([&] { return connection.pendingCalls() == 0; }));
    frames(5);
    EXPECT_EQ(toasts(), 1u);
}

TEST_F(Remoting, EachFailureOfTheTransportIsAFailedConnection) {
    // Shorter than the 3000 ms for which the "late" case holds its answer, so that call runs into
    // the time-out first.
    gateway->client().setTotalTimeoutMs(400);
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::string url;
        const char* code;
    };
    // The codes tell how far a call got. No usable connection gives ConnectFailed, here a refused
    // port or a TLS handshake with a plain server. A connection that is dropped, too slow or leads
    // to no such page gives CallFailed, and a page that answers without being the gateway gives
    // BadVersion.
    const std::vector<Case> cases = {
        {"no server", [] {}, deadGateway(), status::ConnectFailed},
        {"connection dropped", [&] { hook(method::updateNewUser, "drop"); }, server.gateway(), status::CallFailed},
        {"answer after the time-out", [&] { hook(method::updateNewUser, "late", 3000); }, server.gateway(),
         status::CallFailed},
        {"not the gateway", [] {}, server.base() + "/health", status::BadVersion},
        {"no such page", [] {}, server.base() + "/elsewhere", status::CallFailed},
        {"TLS to a plain server", [] {}, "https://127.0.0.1:" + std::to_string(server.port()) + "/qv_amfphp/Amfphp/",
         status::ConnectFailed},
    };
    for (const Case& c : cases) {
        c.arrange();
        // The toast count runs on from case to case, so each case is measured against its own
        // starting value.
        size_t before = toasts();
        // The fourth argument names the event under which failures are dispatched. A new
        // connection per case matters, because a connection that has already failed would not
        // toast again.
        RemoteConnectionService connection(c.url, RemoteConnectionService::READY, "", "fault");
        std::vector<json> faults;
        int results = 0;
        connection.addEventListener("fault", [&](Event& e) { faults.push_back(e.data); });
        connection.addEventListener(RemoteConnectionService::READY, [&](Event&) { ++results; });
        connection.send(method::updateNewUser, "fb_t", "T", "t@example.com", "IN");
        ASSERT_TRUE(frames([&] { return connection.pendingCalls() == 0; })) << c.what;
        // Fatal, because the next line reads faults[0]. Exactly one is wanted: a failure reported
        // twice is as wrong as one not reported.
        ASSERT_EQ(faults.size(), 1u) << c.what;
        EXPECT_EQ(faults[0]["code"], c.code) << c.what;
        EXPECT_EQ(results, 0) << c.what;
        EXPECT_EQ(toasts(), before + 1) << c.what;
        EXPECT_FALSE(connection.connected()) << c.what;
    }
}

// A TLS server whose certificate nobody vouches for: openssl's test server
// with a fresh self-signed certificate.
class UntrustedTlsServer {
public:
    // Leaves pid_ at -1 when the certificate cannot be made or no port is found. running() is then
    // false and the test is skipped rather than failed.
    UntrustedTlsServer() {
        // The process id in the name keeps test processes that run at the same time out of each
        // other's key files.
        dir_ = std::filesystem::temp_directory_path() / ("pv_tls_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        std::string key = (dir_ / "key.pem").string(), cert = (dir_ / "cert.pem").string();
        std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " + key +
                           " -out " + cert + " >/dev/null 2>&1";
        if (std::system(make.c_str()) != 0) return;
        // Borrows a free port and gives it back: the probe must be closed before the fork, or
        // openssl could not bind the same port.
        MiniHttpServer probe([](const HttpRequest&) { return HttpReply{}; });
        if (!probe.listen()) return;
        port_ = probe.port();
        probe.close();
        pid_ = ::fork();
        if (pid_ == 0) {
            // Runs in the child. If openssl cannot be started, _exit ends the child at once,
            // without the exit handlers and buffered output it inherited from the test process.
            std::string port = std::to_string(port_);
            ::execlp("openssl", "openssl", "s_server", "-quiet", "-www", "-accept", port.c_str(), "-cert", cert.c_str(),
                     "-key", key.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // The child needs time to bind its port. Polls up to 100 times with 50 ms between tries,
        // about 5 seconds, and stops at the first connection accepted.
        for (int i = 0; i < 100 && !accepting(); ++i) ::usleep(50000);
    }
    ~UntrustedTlsServer() {
        // The test on pid_ is essential: kill() with -1 would signal every process the user may
        // signal. waitpid() then collects the child, so it has ended before its key files are
        // deleted.
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        std::filesystem::remove_all(dir_);
    }
    bool running() const { return pid_ > 0 && accepting(); }
    std::string url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/qv_amfphp/Amfphp/"; }

private:
    // Only opens a TCP connection and closes it again, with no TLS handshake, so it shows that
    // something listens on the port and nothing about the certificate.
    bool accepting() const {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port_));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(fd);
        return ok;
    }
    std::filesystem::path dir_;
    int port_ = 0;
    pid_t pid_ = -1;
};

TEST_F(Remoting, AnHttpsGatewayMustShowATrustedCertificate) {
    UntrustedTlsServer tls;
    // Asked before the connection is made, so a machine without openssl skips the test instead of
    // reporting a refused port as a rejected certificate, which would carry the same code.
    if (!tls.running()) GTEST_SKIP() << "openssl is not available to play a TLS server";
    RemoteConnectionService connection(tls.url(), RemoteConnectionService::READY, "", "fault");
    std::optional<json> fault;
    connection.addEventListener("fault", [&](Event& e) { fault = e.data; });
    connection.send(method::getLive);
    ASSERT_TRUE(frames([&] { return connection.pendingCalls() == 0; }));
    ASSERT_TRUE(fault.has_value());
    // Unchecked, the server's status page would have come back as a reply that is not AMF.
    EXPECT_EQ((*fault)["code"], status::ConnectFailed);
    EXPECT_EQ(toasts(), 1u);
}

TEST_F(Remoting, NullResultReachesTheHandlerAndKeepsTheEarlierData) {
    RemoteConnectionService connection(RemoteConnectionService::gateway(), RemoteConnectionService::READY);
    std::vector<json> seen;
    connection.addEventListener(RemoteConnectionService::READY, [&](Event& e) { seen.push_back(e.data); });
    connection.send(method::getRank, "kro_2018");
    ASSERT_TRUE(frames([&] { return seen.size() == 1; }));
    ASSERT_TRUE(connection.data.is_array());
    EXPECT_EQ(connection.data.size(), 8u);

    // The null is for this one call only. The handler has to see it as a second event, while
    // `data` still holds the 8 rows of the getRank call before it.
    hook(method::getUserRank, "null");
    connection.send(method::getUserRank, "fb_1001");
    ASSERT_TRUE(frames([&] { return seen.size() == 2; }));
    EXPECT_TRUE(seen[1].is_null());
    EXPECT_EQ(connection.data.size(), 8u);  // the connection's own data keeps its earlier value
    EXPECT_TRUE(connection.value().isArray());
    EXPECT_EQ(toasts(), 0u);
}

TEST_F(Remoting, ReadyNameHearsOnlyResultsThatAreNotNull) {
    // The second argument names the event for every result, the third the event for results that
    // are not null. A null result therefore raises "loaded" alone, and a real one raises both.
    RemoteConnectionService connection(RemoteConnectionService::gateway(), "loaded", "ready");
    int loaded = 0, ready = 0;
    connection.addEventListener("loaded", [&](Event&) { ++loaded; });
    connection.addEventListener("ready", [&](Event&) { ++ready; });
    hook(method::getLive, "null");
    connection.send(method::getLive);
    ASSERT_TRUE(frames([&] { return loaded == 1; }));
    EXPECT_EQ(ready, 0);
    // The hook was used up by the first call, so this one gets real data: `loaded` goes to 2 and
    // `ready` to 1.
    connection.send(method::getLive);
    ASSERT_TRUE(frames([&] { return loaded == 2; }));
    EXPECT_EQ(ready, 1);
    EXPECT_TRUE(connection.data["matches"].is_array());

    // Turns off the ready event alone. The third result still raises "loaded", while `ready` stays
    // at 1.
    connection.handleReady = false;
    connection.send(method::getLive);
    ASSERT_TRUE(frames([&] { return loaded == 3; }));
    EXPECT_EQ(ready, 1);
}

TEST_F(Remoting, RemoteFaultIsSilentAndClosesTheConnection) {
    RemoteConnectionService connection(RemoteConnectionService::gateway(), RemoteConnectionService::READY, "", "fault");
    std::optional<json> fault;
    int results = 0;
    connection.addEventListener("fault", [&](Event& e) { fault = e.data; });
    connection.addEventListener(RemoteConnectionService::READY, [&](Event&) { ++results; });
    hook(method::getTopper, "fault");
    connection.send(method::getTopper);
    ASSERT_TRUE(frames([&] { return fault.has_value(); }));
    // A fault sent by the server carries "faultCode", whereas a failure of the transport carries
    // "code". Only the second kind toasts.
    EXPECT_EQ((*fault)["faultCode"], "Amfphp_Test");
    EXPECT_EQ(results, 0);
    EXPECT_EQ(toasts(), 0u);
    EXPECT_FALSE(connection.connected());

    // A fault from the service itself (a refused call) is the same.
    fault.reset();
    // Sent on the connection that the fault has just closed, and it still reaches the server,
    // which refuses these arguments. The earlier fault had to be cleared first, or the wait below
    // would end at once on the old one.
    connection.send(method::updateScore, 99, 5, "qv_2019");
    ASSERT_TRUE(frames([&] { return fault.has_value(); }));
    EXPECT_EQ((*fault)["faultCode"], "Amfphp_Argument");
    EXPECT_EQ(toasts(), 0u);
}

TEST_F(Remoting, OtherStatusReportsLeaveTheConnectionOpen) {
    RemoteConnectionService connection(RemoteConnectionService::gateway(), RemoteConnectionService::READY, "", "fault");
    std::optional<json> report;
    connection.addEventListener("fault", [&](Event& e) { report = e.data; });
    // Hands the status straight to the connection with no network involved. Every status is
    // reported to the listener, but of the two tried here only CallFailed closes the connection
    // and toasts.
    connection.onNetStatus("NetConnection.Connect.Closed");
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ((*report)["code"], "NetConnection.Connect.Closed");
    EXPECT_TRUE(connection.connected());
    EXPECT_EQ(toasts(), 0u);
    connection.onNetStatus(status::CallFailed);
    EXPECT_FALSE(connection.connected());
    EXPECT_EQ(toasts(), 1u);
}

TEST_F(Remoting, ACallerThatGoesAwayDropsTheReplyButTheReportStillArrives) {
    bool touched = false;
    {
        auto connection = std::make_unique<RemoteConnectionService>(RemoteConnectionService::gateway(),
                                                                    RemoteConnectionService::READY);
        connection->addEventListener(RemoteConnectionService::READY, [&](Event&) { touched = true; });
        // No frame runs before the connection is destroyed at the end of this block, so the send
        // has to be carried through by the gateway alone.
        connection->send(method::updateScore, 3, 44, "kro_2018");
    }
    // The connection is gone and cannot be asked, so the gateway's own busy() tells when the
    // exchange is over.
    ASSERT_TRUE(frames([&] { return !gateway->busy(); }));
    EXPECT_FALSE(touched);
    json call = lastCall(method::updateScore);
    EXPECT_EQ(call["args"], json::parse(R"([3, 44, "kro_2018"])"));

    // A listener bound to a lifetime that ends is skipped; the others still hear.
    RemoteConnectionService connection(RemoteConnectionService::gateway(), RemoteConnectionService::READY);
    auto life = std::make_unique<CallGroup>();
    int bound = 0, unbound = 0;
    connection.addEventListener(
        RemoteConnectionService::READY, [&](Event&) { ++bound; }, life->token());
    connection.addEventListener(RemoteConnectionService::READY, [&](Event&) { ++unbound; });
    connection.send(method::getTopper);
    // Ends the lifetime after the call is sent but before its reply, so the token must be checked
    // when the event is delivered, not only when the listener is added.
    life.reset();
    ASSERT_TRUE(frames([&] { return unbound == 1; }));
    EXPECT_EQ(bound, 0);
}

TEST_F(Remoting, ASharedConnectionMayBeDroppedByItsOwnHandler) {
    auto connection =
        RemoteConnectionService::create(RemoteConnectionService::gateway(), RemoteConnectionService::READY);
    std::weak_ptr<RemoteConnectionService> watch = connection;
    std::optional<json> got;
    connection->addEventListener(RemoteConnectionService::READY, [&](Event& e) {
        connection->removeEventListeners(RemoteConnectionService::READY);
        connection->connectionClose();
        got = e.data;
        connection.reset();
    });
    connection->send(method::getLiveStream);
    ASSERT_TRUE(frames([&] { return got.has_value(); }));
    // Looked at once the frame that ran the handler is over. A reference held just for the
    // dispatch is fine, but one kept any longer would leave the object alive and fail here.
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(got->is_array());
}

TEST_F(Remoting, AKeptConnectionStillWarnsAfterItsCallerWent) {
    auto connection = std::make_unique<RemoteConnectionService>(deadGateway(), RemoteConnectionService::READY);
    connection->send(method::updateUserScore, userScoreArgs(UserData::key, CareerReport{}));
    // Ownership moves to the gateway, which holds the connection until its call is answered or
    // fails. adopted() counts those held: 1 here, and 0 once the failure has come in.
    RemoteConnectionService::keepUntilAnswered(std::move(connection));
    EXPECT_EQ(gateway->adopted(), 1u);
    ASSERT_TRUE(frames([&] { return gateway->adopted() == 0; }));
    EXPECT_EQ(toasts(), 1u);
}

TEST_F(Remoting, WithoutAGatewayACallFailsAtOnce) {
    // With the gateway gone, gateway() gives an empty URL. The connection starts out unconnected,
    // and send() fails inside the call itself: the toast is counted below with no frame run.
    gateway.reset();
    RemoteConnectionService connection(RemoteConnectionService::gateway(), RemoteConnectionService::READY);
    EXPECT_FALSE(connection.connected());
    connection.send(method::updateNewUser, "a", "b", "c", "d");
    EXPECT_EQ(toasts(), 1u);
    connection.disableWarning = true;
    connection.send(method::getLive);
    EXPECT_EQ(toasts(), 1u);
    // The method name is recorded even for a call that could not be sent.
    EXPECT_EQ(connection.method(), method::getLive);
}

TEST(RemoteMethods, TheElevenMethodsOfTheService) {
    std::set<std::string_view> names;
    for (const RemoteMethod& m : kRemoteMethods) {
        EXPECT_EQ(m.name.substr(0, 10), "pitchvale.");
        names.insert(m.name);
        // Compares addresses, so the lookup must return the table's own entry. A name listed twice
        // would fail here, as both entries cannot be the one found.
        EXPECT_EQ(findRemoteMethod(m.name), &m);
        auto connection = openConnection(m.name);
        EXPECT_EQ(connection->disableWarning, !m.warns) << m.name;
        EXPECT_EQ(connection->loadedEvent(), "RemoteConnectionServiceEventReady");
        EXPECT_EQ(connection->objectEncoding(), 3u);
    }
    EXPECT_EQ(names.size(), 11u);
    // The declared argument count and the list userScoreArgs() builds are separate, and both have
    // to stay at 18.
    EXPECT_EQ(findRemoteMethod(method::updateUserScore)->argCount, 18u);
    EXPECT_EQ(findRemoteMethod("pitchvale.nothing"), nullptr);
    EXPECT_EQ(userScoreArgs(UserData{}, CareerReport{}).size(), 18u);
}

TEST(RemoteGateway, UrlFromTheSetting) {
    struct Case {
        const char* setting;
        const char* url;
    };
    // A bare host gets the standard path, with or without a trailing slash, and a path of its own
    // is kept as it is. The scheme is matched in either case but returned as written. Another
    // scheme, no scheme, no host, a space in the host or a query straight after the host all give
    // an empty URL.
    for (Case c : {Case{"http://127.0.0.1:8642/qv_amfphp/Amfphp/", "http://127.0.0.1:8642/qv_amfphp/Amfphp/"},
                   Case{"https://games.example", "https://games.example/qv_amfphp/Amfphp/"},
                   Case{"HTTPS://games.example:8443/", "HTTPS://games.example:8443/qv_amfphp/Amfphp/"},
                   Case{"https://games.example/other/gateway.php", "https://games.example/other/gateway.php"},
                   Case{"ftp://games.example", ""}, Case{"games.example", ""}, Case{"http://", ""},
                   Case{"http:///path", ""}, Case{"http://bad host", ""}, Case{"http://host?x=1", ""}, Case{"", ""}})
        EXPECT_EQ(gatewayUrlFromSetting(c.setting), c.url) << c.setting;
}

TEST(RemoteGateway, CurrentWhileItLives) {
    Options o;
    o.headless = true;
    o.settings["game-server"] = "https://games.example";
    Application app(o);
    auto gateway = Gateway::start(app);
    EXPECT_EQ(Gateway::current(), gateway);
    EXPECT_EQ(RemoteConnectionService::gateway(), "https://games.example/qv_amfphp/Amfphp/");
    // This is the last owner: Gateway::current() does not keep the gateway alive, so the URL
    // becomes empty as soon as the pointer is dropped.
    gateway.reset();
    EXPECT_EQ(RemoteConnectionService::gateway(), "");
    app.frame();  // the pump of a gone gateway does nothing
}

// The game's own start-up makes the gateway from the "game-server" setting
// and gives the profile pictures their cache on the same client.
TEST_F(Shell, GameStartsItsGatewayAndPictureCache) {
    start();
    EXPECT_NE(Gateway::current(), nullptr);
    EXPECT_EQ(RemoteConnectionService::gateway(), gatewayUrlFromSetting(settings.at("game-server")));
    EXPECT_NE(CustomImageLoader::sharedCache(), nullptr);
    // Destroying the game must take both down, the gateway and the picture cache that shares its
    // client.
    game.reset();
    EXPECT_EQ(Gateway::current(), nullptr);
    EXPECT_EQ(CustomImageLoader::sharedCache(), nullptr);
}

namespace {

TEST_F(Remoting, AWriteForAPlayerLeavesWithHisTokenOnceItIsAtHandAndAReadAsksForNone) {
    std::vector<std::string> asked;
    std::function<void(const std::string&)> handOver;  // a renewal still on its way
    // The first function says yes for any player. The second stores the callback instead of
    // calling it, which leaves the token outstanding until the test hands it over. Both capture
    // locals of this test by reference.
    RemoteConnectionService::accessTokens = {[](const std::string&) { return true; },
                                             [&](const std::string& id, std::function<void(const std::string&)> ready) {
                                                 asked.push_back(id);
                                                 handOver = std::move(ready);
                                             }};
    Caller write, read;
    write.call(method::updateNewUser, {"fb_wait", "Wait", "w@example.com", "IN"});
    read.call(method::getUserRank, {"fb_wait"});
    ASSERT_TRUE(frames([&] { return read.replies == 1; }));
    // One entry, although two calls were made for the same player: the write asked for a token and
    // the read did not.
    EXPECT_EQ(asked, std::vector<std::string>{"fb_wait"});
    EXPECT_EQ(write.replies, 0);
    EXPECT_EQ(write.connection->pendingCalls(), 1u);  // waits, unsent
    EXPECT_TRUE(lastCall(method::updateNewUser).is_null());

    // Only now can the write leave. The token is made out for the same player id that was asked
    // for.
    handOver(pv::test::testToken("fb_wait"));
    ASSERT_TRUE(frames([&] { return write.replies == 1; }));
    EXPECT_EQ(*write.result, true);
    read.call(method::getUserRank, {"fb_wait"});
    ASSERT_TRUE(frames([&] { return read.replies == 2; }));
    // The name comes back from the server, which shows that the delayed write took effect there
    // and was not merely acknowledged.
    EXPECT_EQ((*read.result)["userData"][0]["user_name"], "Wait");
}

TEST_F(Remoting, AWriteWithoutATokenIsRefusedByTheServer) {
    RemoteConnectionService::accessTokens = {};  // a run with nobody to hand out tokens
    RemoteConnectionService connection(RemoteConnectionService::gateway(), RemoteConnectionService::READY, "", "fault");
    std::vector<json> faults;
    connection.addEventListener("fault", [&](Event& e) { faults.push_back(e.data); });
    connection.send(method::updateDailySpin, "fb_1001");
    ASSERT_TRUE(frames([&] { return connection.pendingCalls() == 0; }));
    ASSERT_EQ(faults.size(), 1u);
    // A "faultCode" means the answer came from the server: the client sent the write without a
    // token instead of holding it back, and the refusal was the server's.
    EXPECT_EQ(faults[0]["faultCode"], "Amfphp_Auth");
}

}  // namespace
