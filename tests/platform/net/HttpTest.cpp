/*
 * Runs an HTTP client and a small HTTP server against each other over loopback, with the tests
 * stepping both by hand. The client's work moves on in pump, the server's in poll, so runUntil
 * alternates the two until a callback has left its result in a local variable. The fixture gives
 * client tests a listening server whose replies come from route, while the server tests build
 * their own with tighter limits or special handlers. Requests that have to be malformed, slow or
 * split into pieces go through a raw socket instead, whose read loops step the server themselves.
 * A server has to be listening before its port is read and an address is built from it.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

#include "platform/net/HttpClient.hpp"
#include "platform/net/HttpImageFetcher.hpp"
#include "platform/net/MiniHttpServer.hpp"

using namespace pv;

namespace {

// Steps client and server together until `done`, with a bound on the steps so a
// broken transfer fails the test instead of hanging it.
template <class Done>
bool runUntil(HttpClient& client, MiniHttpServer* server, Done done, int maxSteps = 4000) {
    // The condition is tested before each step, so a transfer that is already done costs no
    // waiting.
    for (int i = 0; i < maxSteps; ++i) {
        if (done()) return true;
        // One side has to do the waiting in each step. With a server that is its poll; without one
        // the client waits, or the loop would spin through its 4000 steps long before a timeout
        // could come.
        if (server) server->poll(2);
        else client.wait(2);
        client.pump();
    }
    // Asks once more, because the very last step may have finished the work.
    return done();
}

// Answers by path alone and ignores the method, so GET and POST reach the same pages. The path
// comes without the query, which stays in the target: "/status?code=404" matches "/status" below.
HttpReply route(const HttpRequest& r) {
    if (r.path == "/echo") {
        HttpReply reply;
        reply.contentType = "application/octet-stream";
        reply.body = r.body;
        // Sends back what the server understood of the method and the content type, the latter
        // looked up by its lower-case name.
        reply.headers = {{"X-Method", r.method}, {"X-Type", r.header("content-type")}};
        return reply;
    }
    // Takes the status from the query: in "/status?code=404" the '=' is at index 12, so the number
    // is read from index 13. The target must hold an '=' followed by a number, since std::stoi
    // throws on anything else.
    if (r.path == "/status") return HttpReply::text(std::stoi(r.target.substr(r.target.find('=') + 1)), "status body");
    // 5000 bytes, to go over the 1000-byte cap that the oversized reply test sets.
    if (r.path == "/big") return HttpReply::text(200, std::string(5000, 'b'));
    if (r.path == "/moved") {
        HttpReply reply = HttpReply::text(302, "");
        // A location without scheme or host, so the client has to resolve it against the address
        // it asked.
        reply.headers = {{"Location", "/picture"}};
        return reply;
    }
    if (r.path == "/picture") return HttpReply::text(200, "PNG", "image/png");
    return HttpReply::text(404, "no such page");
}

// The client is declared after the server and is therefore destroyed before it, so the server
// outlives any transfer still open at the end of a test.
struct Fixture : ::testing::Test {
    MiniHttpServer server{route};
    HttpClient client;
    std::string base;

    // The port is known only once the server listens, so the base address is built here and not in
    // an initializer. A fatal failure here makes gtest skip the test body.
    void SetUp() override {
        ASSERT_TRUE(server.listen()) << server.error();
        base = "http://127.0.0.1:" + std::to_string(server.port());
    }
    // Sends one request and steps both sides until it is answered. If the steps run out, the
    // result is an empty optional and no failure is raised here, which is why callers assert
    // has_value before they look inside.
    std::optional<HttpResponse> post(const std::string& path, std::vector<uint8_t> body) {
        std::optional<HttpResponse> got;
        HttpRequestId id =
            client.post(base + path, std::move(body), "application/x-amf", [&](const HttpResponse& r) { got = r; });
        // Zero is the id of a request that was refused at once, for which no transfer starts.
        EXPECT_NE(id, 0u);
        runUntil(client, &server, [&] { return got.has_value(); });
        return got;
    }
};

using HttpClientTest = Fixture;

// A plain socket client, for requests that curl would never send.
class RawClient {
public:
    // The connect blocks but needs no step of the server: the kernel completes the handshake for a
    // listening socket, and the server accepts the connection at a later poll.
    explicit RawClient(uint16_t port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~RawClient() { ::close(fd_); }
    bool connected() const { return connected_; }
    // 0, or the error the connection gave (EPIPE or ECONNRESET once it was reset).
    int send(const std::string& data) { return ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL) < 0 ? errno : 0; }
    // Steps the server until the reply holds `want` or the server closes.
    const std::string& readUntil(MiniHttpServer& server, const std::string& want = {}) {
        // Received bytes pile up in reply_ over all calls, so a second call also sees the earlier
        // answers, and a text that has already come ends it after one step. The returned reference
        // is to that same string and changes with later reads.
        char buf[4096];
        for (int i = 0; i < 2000; ++i) {
            server.poll(2);
            ssize_t n = ::recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
            if (n > 0) reply_.append(buf, static_cast<size_t>(n));
            // Zero means the server has closed its side. A negative count, mostly just "nothing
            // yet" on this non-blocking read, leads to another step. With an empty `want` the loop
            // runs on to the close, so such requests should be ones after which the server closes.
            if (n == 0 || (!want.empty() && reply_.find(want) != std::string::npos)) break;
        }
        return reply_;
    }

    // Steps the server until the connection ends: 0 for an orderly close, else
    // the error it ended with (ECONNRESET for a reset).
    int end(MiniHttpServer& server) {
        // What still arrives is read and thrown away here, since the end of the stream can be seen
        // only after the data before it has been taken.
        char buf[4096];
        for (int i = 0; i < 2000; ++i) {
            server.poll(2);
            ssize_t n = ::recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
            if (n == 0) return 0;
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return errno;
        }
        // No error of the socket: it marks a connection that was still open after 2000 steps.
        return ETIMEDOUT;
    }

private:
    int fd_;
    bool connected_ = false;
    std::string reply_;
};

}  // namespace

TEST_F(HttpClientTest, PostRoundTrip) {
    // Zero bytes, a CRLF and 0xFF in the body show that it is carried by its length: handling it
    // as text would cut it at the first byte or change it on the way.
    std::vector<uint8_t> body = {0, 1, 2, 0xFF, '\r', '\n', 0};
    auto r = post("/echo", body);
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(r->ok) << r->error;
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->body, body);
    EXPECT_EQ(server.requestsAnswered(), 1u);
}

TEST_F(HttpClientTest, LargeAndEmptyBodies) {
    std::vector<uint8_t> big(300000);
    // Since 7 and 256 share no factor, the pattern runs through all 256 byte values before it
    // repeats, so a lost or misplaced piece is likely to show. Index 37, for one, gives 259,
    // stored as 3.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7);
    auto r = post("/echo", big);
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(r->ok) << r->error;
    EXPECT_EQ(r->body, big);
    auto e = post("/echo", {});
    ASSERT_TRUE(e.has_value());
    EXPECT_TRUE(e->ok) << e->error;
    EXPECT_TRUE(e->body.empty());
}

// A reply with an error status is a failure that still carries its body and status, so the caller
// can show what the server said. The failure kind tells it from transfers that got no reply at
// all.
TEST_F(HttpClientTest, ErrorStatusesAreFailuresWithTheirBody) {
    for (int status : {404, 500, 503}) {
        auto r = post("/status?code=" + std::to_string(status), {});
        ASSERT_TRUE(r.has_value());
        EXPECT_FALSE(r->ok);
        EXPECT_EQ(r->status, status);
        EXPECT_EQ(r->error, "HTTP " + std::to_string(status));
        EXPECT_EQ(r->failure, HttpFailure::Status);
        EXPECT_EQ(std::string(r->body.begin(), r->body.end()), "status body");
    }
    // This 404 comes from the fallback at the end of route, not from a status the test asked for.
    auto missing = post("/nowhere", {});
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing->status, 404);
}

// The first answer is a 302 with an empty body. Finding "PNG" in the one response handed over
// shows that the client made the second request itself and did not report the redirect.
TEST_F(HttpClientTest, GetFollowsRedirects) {
    std::optional<HttpResponse> got;
    client.get(base + "/moved", [&](const HttpResponse& r) { got = r; });
    ASSERT_TRUE(runUntil(client, &server, [&] { return got.has_value(); }));
    EXPECT_TRUE(got->ok) << got->error;
    EXPECT_EQ(std::string(got->body.begin(), got->body.end()), "PNG");
}

TEST_F(HttpClientTest, OversizedReplyFails) {
    // Of the three settings only the last, 1000, is below the 5000 bytes that "/big" sends, so it
    // is the one this reply exceeds.
    HttpClient small(HttpSettings{10000, 30000, 1000});
    std::optional<HttpResponse> got;
    small.post(base + "/big", {}, "text/plain", [&](const HttpResponse& r) { got = r; });
    ASSERT_TRUE(runUntil(small, &server, [&] { return got.has_value(); }));
    EXPECT_FALSE(got->ok);
    EXPECT_NE(got->error.find("larger"), std::string::npos) << got->error;
    EXPECT_EQ(got->failure, HttpFailure::TooLarge);
}

TEST_F(HttpClientTest, ConnectionRefusedIsAFailure) {
    // Listening and closing again yields a port that was free a moment ago and that nobody listens
    // on now, so the connection is refused quickly instead of running into a timeout.
    MiniHttpServer gone(route);
    ASSERT_TRUE(gone.listen());
    std::string url = "http://127.0.0.1:" + std::to_string(gone.port()) + "/echo";
    gone.close();
    std::optional<HttpResponse> got;
    client.post(url, {1}, "application/x-amf", [&](const HttpResponse& r) { got = r; });
    ASSERT_TRUE(runUntil(client, nullptr, [&] { return got.has_value(); }));
    EXPECT_FALSE(got->ok);
    // A status of 0 says that no HTTP reply came.
    EXPECT_EQ(got->status, 0);
    EXPECT_FALSE(got->error.empty());
    EXPECT_EQ(got->failure, HttpFailure::Connect);
}

TEST_F(HttpClientTest, SilentServerTimesOut) {
    // The server is listening but never stepped: the connection is made and no reply comes.
    client.setTotalTimeoutMs(300);
    std::optional<HttpResponse> got;
    client.post(base + "/echo", {1}, "application/x-amf", [&](const HttpResponse& r) { got = r; });
    // No server is passed, so the client does the waiting. The kernel still completes the
    // handshake, which is why the failure is a timeout and not a failed connection.
    ASSERT_TRUE(runUntil(client, nullptr, [&] { return got.has_value(); }));
    EXPECT_FALSE(got->ok);
    EXPECT_EQ(got->status, 0);
    EXPECT_NE(got->error.find("timed out"), std::string::npos) << got->error;
    EXPECT_EQ(got->failure, HttpFailure::Timeout);
}

TEST_F(HttpClientTest, CancelDropsTheCallbackAndTheTransfer) {
    int calls = 0;
    HttpRequestId id = client.post(base + "/echo", {1}, "application/x-amf", [&](const HttpResponse&) { ++calls; });
    // One pump lets the transfer get under way, so that the cancel meets a running request and not
    // just a queued one.
    client.pump();
    EXPECT_TRUE(client.pending(id));
    client.cancel(id);
    EXPECT_FALSE(client.pending(id));
    EXPECT_EQ(client.activeTransfers(), 0u);
    // Gives a late answer 50 steps to turn up; a callback that had survived the cancel would raise
    // the count here.
    for (int i = 0; i < 50; ++i) {
        server.poll(1);
        client.pump();
    }
    EXPECT_EQ(calls, 0);
    auto after = post("/echo", {2});  // the client still works
    ASSERT_TRUE(after.has_value());
    EXPECT_TRUE(after->ok);
}

// Unlike a cancel, a detach gives up only the callback: the id is no longer pending, but the
// transfer stays active, and the server's count of one answer proves that the request arrived.
TEST_F(HttpClientTest, DetachKeepsTheTransferRunning) {
    int calls = 0;
    HttpRequestId id = client.post(base + "/echo", {1}, "application/x-amf", [&](const HttpResponse&) { ++calls; });
    client.detach(id);
    EXPECT_FALSE(client.pending(id));
    ASSERT_TRUE(runUntil(client, &server, [&] { return client.activeTransfers() == 0; }));
    EXPECT_EQ(server.requestsAnswered(), 1u);
    EXPECT_EQ(calls, 0);
}

TEST_F(HttpClientTest, CallbacksMayStartAndCancelRequests) {
    std::vector<std::string> order;
    // Captured by reference, because the first callback needs an id that exists only after the
    // second post. It is set before the first pump, so the callback sees the real id.
    HttpRequestId second = 0;
    client.post(base + "/echo", {'a'}, "text/plain", [&](const HttpResponse& r) {
        order.emplace_back(r.body.begin(), r.body.end());
        client.post(base + "/echo", {'c'}, "text/plain",
                    [&](const HttpResponse& r2) { order.emplace_back(r2.body.begin(), r2.body.end()); });
        client.cancel(second);  // may already have ended in the same pump: it must not be called then either
    });
    second = client.post(base + "/echo", {'b'}, "text/plain",
                         [&](const HttpResponse& r) { order.emplace_back(r.body.begin(), r.body.end()); });
    ASSERT_TRUE(runUntil(client, &server, [&] { return client.activeTransfers() == 0; }));
    // Two orders are possible. If "a" ends first it cancels "b", leaving a, c; if "b" ends first
    // the result is b, a, c. In both, "c" comes last, as it is started from the callback of "a".
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order.back(), "c");
    EXPECT_NE(std::find(order.begin(), order.end(), "a"), order.end());
}

// The CRLF inside the content type would end that header and begin one of the caller's making. The
// post returns 0 and no transfer is started.
TEST_F(HttpClientTest, RefusesHeaderInjection) {
    EXPECT_EQ(client.post(base + "/echo", {}, "text/plain\r\nX-Evil: 1", [](const HttpResponse&) {}), 0u);
    EXPECT_EQ(client.activeTransfers(), 0u);
}

TEST(MiniHttpServerTest, RefusesBadRequests) {
    // Small limits keep the cases short: a declared length of 101 is one over the body cap, and a
    // target of 400 letters overruns the 256 bytes for the head.
    MiniHttpServerLimits limits;
    limits.maxBodyBytes = 100;
    limits.maxHeaderBytes = 256;
    MiniHttpServer server(route, limits);
    ASSERT_TRUE(server.listen());
    // Each request is paired with the first 12 characters of its answer, "HTTP/1.1" plus a space
    // and three digits. The 20-digit length does not fit in 64 bits, so it counts as malformed
    // (400) and not as too large (413). The 431 case never sends its blank line: the head is
    // refused by its size before it is complete.
    const std::pair<std::string, const char*> cases[] = {
        {"GARBAGE\r\n\r\n", "HTTP/1.1 400"},
        {"GET noslash HTTP/1.1\r\n\r\n", "HTTP/1.1 400"},
        {"GET / HTTP/1.1\r\nno colon here\r\n\r\n", "HTTP/1.1 400"},
        {"POST /echo HTTP/1.1\r\nContent-Length: 12x\r\n\r\n", "HTTP/1.1 400"},
        {"POST /echo HTTP/1.1\r\nContent-Length: 101\r\n\r\n", "HTTP/1.1 413"},
        {"POST /echo HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n\r\n", "HTTP/1.1 400"},
        {"POST /echo HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", "HTTP/1.1 501"},
        {"GET /" + std::string(400, 'a') + " HTTP/1.1\r\n", "HTTP/1.1 431"},
        {"POST /echo HTTP/1.1\r\nConnection: close\r\nContent-Length: 3\r\n\r\nabc", "HTTP/1.1 200"},
        {"GET /health HTTP/1.0\r\n\r\n", "HTTP/1.1 404"},
    };
    for (const auto& [request, status] : cases) {
        RawClient raw(server.port());
        ASSERT_TRUE(raw.connected());
        raw.send(request);
        // Reads until the server closes, which it does after refusing a request, after
        // "Connection: close" and after an HTTP/1.0 request. These cover all the cases above, so
        // no connection may be left at the end.
        EXPECT_EQ(raw.readUntil(server).substr(0, 12), status) << request.substr(0, 60);
    }
    EXPECT_EQ(server.openConnections(), 0u);
}

// A body over the cap is refused from its head while the client still sends
// it. A close with that body unread would reset the connection, and a client
// still sending (as curl does) would fail on the reset before it reads the
// answer: the server shuts its side and drops the rest of the body instead.
TEST(MiniHttpServerTest, ARequestRefusedWhileItsBodyComesEndsWithAnOrderlyClose) {
    MiniHttpServerLimits limits;
    limits.maxBodyBytes = 1000;
    MiniHttpServer server(route, limits);
    ASSERT_TRUE(server.listen());
    {
        // The block ends this client's life before the connection count is checked: its destructor
        // closes the socket, and only then can the server find it gone.
        RawClient raw(server.port());
        ASSERT_TRUE(raw.connected());
        const std::string chunk(64 << 10, 'x');  // more than the server reads before it answers
        // The head announces 100000 bytes, a hundred times the cap, and 65536 of them follow at
        // once. The refusal therefore has to come while 34464 bytes are still due.
        raw.send("POST /echo HTTP/1.1\r\nContent-Length: 100000\r\n\r\n" + chunk);
        ASSERT_NE(raw.readUntil(server, "\r\n\r\n").find("HTTP/1.1 413"), std::string::npos);
        // Four more chunks make 262144 bytes, well beyond the announced length, and the server has
        // to swallow those too. A reset would show up as an error from one of these sends.
        for (int i = 0; i < 4; ++i) {
            server.poll(2);
            const int sent = raw.send(chunk);  // the body goes on coming after the answer
            EXPECT_EQ(sent, 0) << std::strerror(sent);
        }
        const int ended = raw.end(server);
        EXPECT_EQ(ended, 0) << std::strerror(ended);
    }
    // The client gone, so is its connection.
    for (int i = 0; i < 200 && server.openConnections() > 0; ++i) server.poll(5);
    EXPECT_EQ(server.openConnections(), 0u);

    // And through curl, again and again.
    HttpClient client;
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/echo";
    // A body of 4 MiB is meant to keep curl sending when the refusal comes. Whether a reset would
    // overtake the answer is a matter of timing, so one good round would prove little.
    for (int round = 0; round < 10; ++round) {
        std::optional<HttpResponse> got;
        client.post(url, std::vector<uint8_t>(4 << 20, 'x'), "application/x-amf",
                    [&](const HttpResponse& r) { got = r; });
        ASSERT_TRUE(runUntil(client, &server, [&] { return got.has_value(); })) << round;
        EXPECT_EQ(got->status, 413) << round << ": " << got->error;
    }
}

TEST(MiniHttpServerTest, AnswersExpectContinue) {
    MiniHttpServer server(route);
    ASSERT_TRUE(server.listen());
    RawClient raw(server.port());
    ASSERT_TRUE(raw.connected());
    raw.send("POST /echo HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 3\r\n\r\n");
    // Compared as a whole: before the body is sent, nothing but the interim answer may have come.
    EXPECT_EQ(raw.readUntil(server, "\r\n\r\n"), "HTTP/1.1 100 Continue\r\n\r\n");
    raw.send("xyz");
    // The string still begins with the 100 Continue from the first read, so the final status is
    // searched for and the echoed body is taken from the end.
    const std::string& reply = raw.readUntil(server, "xyz");
    EXPECT_NE(reply.find("HTTP/1.1 200 OK"), std::string::npos);
    EXPECT_EQ(reply.substr(reply.size() - 3), "xyz");
}

TEST(MiniHttpServerTest, HeldAnswersWaitAndDroppedOnesNeverCome) {
    // Read by reference from the server's release condition, so it is declared before the server
    // and outlives it.
    bool release = false;
    MiniHttpServer server([&](const HttpRequest& r) {
        HttpReply reply = HttpReply::text(200, r.path);
        if (r.path == "/held") reply.releaseWhen = [&] { return release; };
        if (r.path == "/drop") reply.dropConnection = true;
        return reply;
    });
    ASSERT_TRUE(server.listen());
    HttpClient client;
    std::string base = "http://127.0.0.1:" + std::to_string(server.port());
    std::vector<std::string> order;
    std::optional<HttpResponse> dropped;
    auto record = [&](const HttpResponse& r) { order.emplace_back(r.body.begin(), r.body.end()); };
    client.get(base + "/held", record);
    client.get(base + "/quick", record);
    client.get(base + "/drop", [&](const HttpResponse& r) { dropped = r; });
    // Waits for the quick answer and the dropped one together; "/held" cannot be the one counted,
    // as its condition is still false. That the other two end shows that a held answer does not
    // block its neighbours.
    ASSERT_TRUE(runUntil(client, &server, [&] { return order.size() == 1 && dropped; }));
    EXPECT_EQ(order, std::vector<std::string>{"/quick"});
    EXPECT_FALSE(dropped->ok);
    // The connection was made and then ended without a reply, so this counts as a broken transfer
    // and not as a failed connection.
    EXPECT_EQ(dropped->failure, HttpFailure::Transfer);
    for (int i = 0; i < 5; ++i) server.poll(2);  // the client closes the quick one after its answer
    EXPECT_EQ(server.openConnections(), 1u);     // the held one
    release = true;
    ASSERT_TRUE(runUntil(client, &server, [&] { return order.size() == 2; }));
    EXPECT_EQ(order.back(), "/held");
}

TEST_F(HttpClientTest, ImageFetcherGivesTheBodyOrNothing) {
    auto shared = std::make_shared<HttpClient>();
    HttpImageFetcher fetcher(shared);
    std::vector<std::optional<std::vector<uint8_t>>> got;
    auto record = [&](std::optional<std::vector<uint8_t>> bytes) { got.push_back(std::move(bytes)); };
    fetcher.fetch(base + "/moved", record);
    fetcher.fetch(base + "/nowhere", record);
    ASSERT_TRUE(runUntil(*shared, &server, [&] { return got.size() == 2; }));
    // The two fetches may end in either order, so the test counts the bodies instead of looking at
    // fixed places: "/moved" gives the picture after its redirect, "/nowhere" gives nothing.
    int found = 0;
    for (auto& g : got)
        if (g) {
            ++found;
            EXPECT_EQ(std::string(g->begin(), g->end()), "PNG");
        }
    EXPECT_EQ(found, 1);

    // Dropping this pointer ends the client, because the fetcher does not keep it alive.
    shared.reset();  // the client went first: the fetch fails at once
    fetcher.fetch(base + "/picture", record);
    // There is no step between the fetch and this check, so the callback must already have been
    // called from inside fetch.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_FALSE(got.back().has_value());
}

TEST(MiniHttpServerTest, SlowClientsGiveWayAndMeetTheirDeadline) {
    MiniHttpServerLimits limits;
    limits.maxConnections = 4;
    limits.requestDeadline = std::chrono::milliseconds(300);
    MiniHttpServer server(route, limits);
    ASSERT_TRUE(server.listen());
    // Clients that keep sending a header line and never finish their request.
    std::vector<std::unique_ptr<RawClient>> slow;
    // Six clients for four places, with a poll after each one so that the server meets them one at
    // a time and has to make room for the last two.
    for (int i = 0; i < 6; ++i) {
        slow.push_back(std::make_unique<RawClient>(server.port()));
        slow.back()->send("POST /echo HTTP/1.1\r\n");
        server.poll(5);
    }
    // Some of these clients have lost their connection by now; what send returns does not matter
    // here.
    for (auto& s : slow) s->send("X-Slow: 1\r\n");
    server.poll(5);
    EXPECT_LE(server.openConnections(), limits.maxConnections);

    // A whole request still gets in, in the place of the slowest.
    RawClient valid(server.port());
    ASSERT_TRUE(valid.connected());
    // Asks for the close because readUntil without a text to look for reads on until the server
    // ends the connection.
    valid.send("POST /echo HTTP/1.1\r\nConnection: close\r\nContent-Length: 2\r\n\r\nok");
    EXPECT_NE(valid.readUntil(server).find("HTTP/1.1 200"), std::string::npos);

    // However steadily they trickle, the rest are dropped at the deadline.
    const auto start = std::chrono::steady_clock::now();
    while (server.openConnections() > 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(2)) {
        // One more byte for each client in every step. A timeout that started afresh with each
        // byte would never fire, so only a deadline for the whole request can empty the server.
        for (auto& s : slow) s->send("X");
        server.poll(20);
    }
    EXPECT_EQ(server.openConnections(), 0u);
    // The loop gives up after two seconds so that it cannot hang; the demand itself is stricter,
    // one second for a deadline of 300 ms.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST(MiniHttpServerTest, KeepsTheConnectionForTheNextRequest) {
    MiniHttpServer server(route);
    ASSERT_TRUE(server.listen());
    RawClient raw(server.port());
    ASSERT_TRUE(raw.connected());
    // No Connection header is sent: HTTP/1.1 keeps the connection open by default.
    raw.send("POST /echo HTTP/1.1\r\nContent-Length: 3\r\n\r\none");
    EXPECT_NE(raw.readUntil(server, "one").find("Connection: keep-alive"), std::string::npos);
    // Two more at once, the second behind the first in the same packet.
    raw.send(
        "POST /echo HTTP/1.1\r\nContent-Length: 3\r\n\r\ntwoPOST /echo HTTP/1.1\r\nConnection: close\r\n"
        "Content-Length: 5\r\n\r\nthree");
    // The declared length of 3 ends the second body after "two", so the "POST" right behind it
    // must be kept as the start of the third request and not be lost or added to the body.
    const std::string& all = raw.readUntil(server);  // until the server closes, after the third
    EXPECT_NE(all.find("two"), std::string::npos);
    EXPECT_NE(all.find("three"), std::string::npos);
    EXPECT_NE(all.find("Connection: close"), std::string::npos);
    EXPECT_EQ(server.requestsAnswered(), 3u);
    EXPECT_EQ(server.openConnections(), 0u);
}

TEST(MiniHttpServerTest, OldClientsAndIdleOnesAreLetGo) {
    MiniHttpServerLimits limits;
    limits.maxConnections = 2;
    MiniHttpServer server(route, limits);
    ASSERT_TRUE(server.listen());
    RawClient old(server.port());
    // HTTP/1.0 closes after the answer unless asked otherwise, so the server has to say so and let
    // the connection go without being told.
    old.send("GET /picture HTTP/1.0\r\n\r\n");
    EXPECT_NE(old.readUntil(server).find("Connection: close"), std::string::npos);
    EXPECT_EQ(server.openConnections(), 0u);

    // Two clients wait idle after their answers; a third takes the place of one.
    std::vector<std::unique_ptr<RawClient>> idle;
    for (int i = 0; i < 2; ++i) {
        idle.push_back(std::make_unique<RawClient>(server.port()));
        idle.back()->send("GET /picture HTTP/1.1\r\n\r\n");
        idle.back()->readUntil(server, "PNG");
    }
    EXPECT_EQ(server.openConnections(), 2u);
    RawClient third(server.port());
    third.send("GET /picture HTTP/1.1\r\nConnection: close\r\n\r\n");
    EXPECT_NE(third.readUntil(server).find("PNG"), std::string::npos);
    // Two were idle, one gave way to the third client, and the third closed after its answer: one
    // is left.
    EXPECT_EQ(server.openConnections(), 1u);
}

// The handler marks which answers depend on the round's end, and the callback's result decides
// what becomes of them. The event list records the order in which the two are called.
TEST(MiniHttpServerTest, AnswersWaitForTheEndOfTheirRound) {
    std::vector<std::string> events;
    MiniHttpServer server([&](const HttpRequest& r) {
        events.push_back("handled " + r.path);
        HttpReply reply = HttpReply::text(200, r.path);
        // Everything except "/plain" waits for the end of its round.
        reply.afterCommit = r.path != "/plain";
        return reply;
    });
    bool commitSucceeds = true;
    server.onRoundEnd([&] {
        events.push_back("round end");
        return commitSucceeds;
    });
    ASSERT_TRUE(server.listen());
    RawClient a(server.port()), b(server.port());
    server.poll(5);  // both accepted
    a.send("GET /stored HTTP/1.1\r\n\r\n");
    b.send("GET /plain HTTP/1.1\r\n\r\n");
    EXPECT_NE(a.readUntil(server, "/stored").find("200 OK"), std::string::npos);
    EXPECT_NE(b.readUntil(server, "/plain").find("200 OK"), std::string::npos);
    ASSERT_GE(events.size(), 2u);
    EXPECT_NE(std::find(events.begin(), events.end(), "round end"), events.end());
    // The poll that only accepted the two clients must not have called the round's end, since the
    // first event recorded is a handled request.
    EXPECT_NE(events.front(), "round end");

    // A round whose end fails answers what it could not keep with a 503, and
    // what needed no keeping as usual.
    commitSucceeds = false;
    RawClient c(server.port());
    c.send("GET /stored HTTP/1.1\r\n\r\n");
    // The handler's own body would be "/stored". The refusal replaces it with a text of the
    // server's, in which "again" is awaited.
    EXPECT_EQ(c.readUntil(server, "again").substr(0, 12), "HTTP/1.1 503");
    RawClient d(server.port());
    d.send("GET /plain HTTP/1.1\r\n\r\n");
    EXPECT_NE(d.readUntil(server, "/plain").find("200 OK"), std::string::npos);
}
