#pragma once
// A small single-threaded HTTP/1.1 server on 127.0.0.1 for tests and the local
// stand-ins of outside servers. One request per connection, bodies by
// Content-Length only, every size bounded; it moves on only inside poll().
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
    std::string target;  // as sent: path and query
    std::string path;    // the target without its query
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

    static HttpReply text(int status, std::string_view text, std::string contentType = "text/plain");
};

struct MiniHttpServerLimits {
    size_t maxHeaderBytes = 16 * 1024;
    size_t maxBodyBytes = 1024 * 1024;
    // When this many are open, a new client takes the place of the one that has
    // been sending its request the longest, so slow clients cannot lock out others.
    size_t maxConnections = 32;
    std::chrono::milliseconds idleTimeout{10000};  // a silent client is dropped after this
    // A whole request (head and body) must have arrived this long after the
    // connection was accepted, however steadily its bytes come.
    std::chrono::milliseconds requestDeadline{5000};
};

class MiniHttpServer {
public:
    using Handler = std::function<HttpReply(const HttpRequest&)>;

    explicit MiniHttpServer(Handler handler, MiniHttpServerLimits limits = {});
    ~MiniHttpServer();
    MiniHttpServer(const MiniHttpServer&) = delete;
    MiniHttpServer& operator=(const MiniHttpServer&) = delete;

    // Port 0 picks a free one. False, with error(), when the port cannot be had.
    bool listen(uint16_t port = 0);
    uint16_t port() const { return port_; }
    const std::string& error() const { return error_; }

    // One step: waits up to timeoutMs for activity, then accepts, reads, answers
    // and writes whatever is ready without blocking.
    void poll(int timeoutMs = 0);
    void close();

    size_t openConnections() const { return connections_.size(); }
    size_t requestsAnswered() const { return answered_; }

private:
    struct Connection {
        int fd = -1;
        std::string in;
        std::string out;
        size_t sent = 0;
        bool answered = false;
        bool continueSent = false;
        bool closeNow = false;
        std::optional<HttpReply> held;  // answered, but not yet released
        std::chrono::steady_clock::time_point accepted;
        std::chrono::steady_clock::time_point lastActivity;
    };

    void acceptAll();
    bool makeRoom();  // drops the slowest client still sending; false when every one is answered
    void releaseHeld(Connection& c);
    bool readFrom(Connection& c);  // false once the client has closed or failed
    void process(Connection& c);
    void answer(Connection& c, const HttpReply& reply);
    bool writeTo(Connection& c);  // false when done or failed

    Handler handler_;
    MiniHttpServerLimits limits_;
    int listenFd_ = -1;
    uint16_t port_ = 0;
    std::string error_;
    std::vector<Connection> connections_;
    size_t answered_ = 0;
};

}  // namespace pv
