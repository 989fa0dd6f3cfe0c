#pragma once
// A small single-threaded HTTP/1.1 server on 127.0.0.1 for tests and the local
// stand-ins of outside servers. Connections stay open between requests unless
// the client says otherwise (HTTP/1.0 or "Connection: close"); bodies by
// Content-Length only, every size bounded; it moves on only inside poll().
//
// One poll() is one round: every request that is complete goes to the handler,
// then the round's end (see onRoundEnd) runs, and only then are the answers
// marked afterCommit written. A server that keeps what the requests changed
// can so make one durable commit for the whole round and still answer nothing
// before it; the other answers go out as soon as they are made, in the order
// the clients' bytes came. Linux only (epoll), as the machines it serves are.
#include <sys/epoll.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pv {

struct HttpRequest {
    std::string method;
    std::string target;                                        // as sent: path and query
    std::string path;                                          // the target without its query
    std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
    std::vector<uint8_t> body;

    std::string header(std::string_view name) const;  // any case; empty when absent
    std::string bodyText() const { return std::string(body.begin(), body.end()); }
};

struct HttpReply {
    int status = 200;
    std::string contentType = "text/plain";
    std::vector<uint8_t> body;
    std::vector<std::pair<std::string, std::string>> headers;  // beside the ones the server writes
    // For stand-ins playing a slow or broken server: the answer waits until
    // `releaseWhen` returns true (asked at every poll), or the connection is
    // closed without any answer.
    std::function<bool()> releaseWhen;
    bool dropConnection = false;
    // The answer tells of changes that stand only once the round's end has
    // succeeded; when it fails the client is answered 503 instead.
    bool afterCommit = false;

    static HttpReply text(int status, std::string_view text, std::string contentType = "text/plain");
};

struct MiniHttpServerLimits {
    size_t maxHeaderBytes = 16 * 1024;
    size_t maxBodyBytes = 1024 * 1024;
    // When this many are open, a new client takes the place of one waiting idle
    // between requests or else of the one that has been sending its request
    // the longest, so slow clients cannot lock out others.
    size_t maxConnections = 32;
    std::chrono::milliseconds idleTimeout{10000};  // a silent client is dropped after this
    // A whole request (head and body) must have arrived this long after the
    // connection was accepted (or, for a later request, after its first byte),
    // however steadily its bytes come.
    std::chrono::milliseconds requestDeadline{5000};
};

class MiniHttpServer {
public:
    using Handler = std::function<HttpReply(const HttpRequest&)>;
    using RoundEnd = std::function<bool()>;

    explicit MiniHttpServer(Handler handler, MiniHttpServerLimits limits = {});
    ~MiniHttpServer();
    MiniHttpServer(const MiniHttpServer&) = delete;
    MiniHttpServer& operator=(const MiniHttpServer&) = delete;

    // Port 0 picks a free one. False, with error(), when the port cannot be had.
    bool listen(uint16_t port = 0);
    uint16_t port() const { return port_; }
    const std::string& error() const { return error_; }

    // Runs after the handler has taken a round's requests and before any of
    // their answers marked afterCommit is written; false turns each of those
    // into a 503. Runs in every round in which the handler ran.
    void onRoundEnd(RoundEnd roundEnd) { roundEnd_ = std::move(roundEnd); }

    // One step: waits up to timeoutMs for activity, then accepts, reads, answers
    // and writes whatever is ready without blocking.
    void poll(int timeoutMs = 0);
    void close();

    size_t openConnections() const { return connections_.size(); }
    size_t requestsAnswered() const { return answered_; }

private:
    struct Connection {
        int fd = -1;
        uint64_t id = 0;      // in the order connections came
        uint32_t events = 0;  // what the poller listens for on it
        std::string in;
        std::string out;
        size_t sent = 0;
        bool answered = false;  // a whole request is in; nothing more is read until its answer is out
        bool continueSent = false;
        bool closeNow = false;
        bool keepAlive = false;        // of the request being answered
        bool idle = true;              // between requests: nothing of the next one has come
        bool bufferedRequest = false;  // bytes of the next request came with the last one
        bool peerClosed = false;
        bool refused = false;  // answered before the whole request was read
        // Answered and shut for writing; what still comes is read and dropped until then.
        std::optional<std::chrono::steady_clock::time_point> lingerUntil;
        std::optional<HttpReply> held;  // answered, but not yet released
        std::chrono::steady_clock::time_point requestStarted;
        std::chrono::steady_clock::time_point lastActivity;
    };
    struct Pending {
        size_t connection;
        HttpReply reply;
    };

    void acceptAll();
    // The client to drop for a new one: an idle one or the slowest still
    // sending; end() when every one is being answered.
    std::vector<Connection>::iterator roomMaker();
    void deliver(Connection& c, HttpReply reply);
    void releaseHeld(Connection& c);
    bool readFrom(Connection& c);     // false once the client has closed or failed
    bool discardFrom(Connection& c);  // the same, for a connection whose input is dropped
    void process(size_t index);
    void answer(Connection& c, const HttpReply& reply);
    void refuse(Connection& c, int status, std::string_view text);
    bool writeTo(Connection& c);  // false when done or failed
    void nextRequest(Connection& c);
    // Has the poller listen for `wanted` on `fd`, if `registered` says otherwise.
    void watch(int fd, uint64_t tag, uint32_t& registered, uint32_t wanted);

    static constexpr uint64_t kListenTag = ~uint64_t{0};

    Handler handler_;
    RoundEnd roundEnd_;
    MiniHttpServerLimits limits_;
    int listenFd_ = -1;
    int epollFd_ = -1;
    uint32_t listenEvents_ = 0;
    uint64_t nextId_ = 1;
    std::vector<epoll_event> ready_;
    uint16_t port_ = 0;
    std::string error_;
    std::vector<Connection> connections_;
    std::vector<Pending> round_;  // the answers that wait for the round's end
    bool handledInRound_ = false;
    size_t answered_ = 0;
};

}  // namespace pv
