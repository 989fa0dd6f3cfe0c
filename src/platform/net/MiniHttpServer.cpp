#include "platform/net/MiniHttpServer.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/net/mp/FramedSocket.hpp"

namespace pv {

namespace {

// How long the rest of a refused request is read and dropped before the close.
constexpr auto kLingerAfterRefusal = std::chrono::seconds(2);

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

const char* reason(int status) {
    switch (status) {
        case 100:
            return "Continue";
        case 200:
            return "OK";
        case 204:
            return "No Content";
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 413:
            return "Payload Too Large";
        case 431:
            return "Request Header Fields Too Large";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}

// The request line and headers, or the status to refuse them with.
struct Head {
    HttpRequest request;
    size_t contentLength = 0;
    bool expectContinue = false;
    bool keepAlive = false;
    int failure = 0;
};

Head parseHead(std::string_view text, size_t maxBody) {
    Head h;
    size_t lineEnd = std::min(text.find("\r\n"), text.size());
    std::string_view line = text.substr(0, lineEnd);
    size_t sp1 = line.find(' ');
    size_t sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
    if (sp2 == std::string_view::npos || line.find(' ', sp2 + 1) != std::string_view::npos) {
        h.failure = 400;
        return h;
    }
    h.request.method = std::string(line.substr(0, sp1));
    h.request.target = std::string(line.substr(sp1 + 1, sp2 - sp1 - 1));
    std::string_view version = line.substr(sp2 + 1);
    if (h.request.method.empty() || h.request.target.empty() || h.request.target[0] != '/' ||
        version.substr(0, 7) != "HTTP/1.") {
        h.failure = 400;
        return h;
    }
    h.request.path = h.request.target.substr(0, h.request.target.find('?'));
    h.keepAlive = version == "HTTP/1.1";  // HTTP/1.0 asks for it by name

    bool haveLength = false;
    for (size_t pos = lineEnd + 2; pos < text.size();) {
        size_t end = text.find("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view field = text.substr(pos, end - pos);
        pos = end + 2;
        size_t colon = field.find(':');
        if (colon == 0 || colon == std::string_view::npos) {
            h.failure = 400;
            return h;
        }
        std::string name = lower(trim(field.substr(0, colon)));
        std::string value(trim(field.substr(colon + 1)));
        if (name == "transfer-encoding") {
            h.failure = 501;  // chunked bodies are not needed by anything here
            return h;
        }
        if (name == "content-length") {
            if (haveLength || value.empty() || value.size() > 12 ||
                !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                h.failure = 400;
                return h;
            }
            haveLength = true;
            h.contentLength = std::stoull(value);
            if (h.contentLength > maxBody) {
                h.failure = 413;
                return h;
            }
        }
        if (name == "expect" && lower(value) == "100-continue") h.expectContinue = true;
        if (name == "connection") {
            const std::string options = lower(value);
            if (options.find("close") != std::string::npos) h.keepAlive = false;
            else if (options.find("keep-alive") != std::string::npos) h.keepAlive = true;
        }
        h.request.headers.emplace_back(std::move(name), std::move(value));
    }
    return h;
}

}  // namespace

std::string HttpRequest::header(std::string_view name) const {
    std::string key = lower(name);
    for (const auto& [k, v] : headers)
        if (k == key) return v;
    return {};
}

HttpReply HttpReply::text(int status, std::string_view text, std::string contentType) {
    HttpReply r;
    r.status = status;
    r.contentType = std::move(contentType);
    r.body.assign(text.begin(), text.end());
    return r;
}

MiniHttpServer::MiniHttpServer(Handler handler, MiniHttpServerLimits limits)
    : handler_(std::move(handler)), limits_(limits) {}

MiniHttpServer::~MiniHttpServer() { close(); }

bool MiniHttpServer::listen(uint16_t port) {
    close();
    listenFd_ = mp::listenLoopback(port, port_, error_);
    if (listenFd_ < 0) return false;
    epollFd_ = ::epoll_create1(EPOLL_CLOEXEC);
    epoll_event ev{EPOLLIN, {.u64 = kListenTag}};
    if (epollFd_ < 0 || ::epoll_ctl(epollFd_, EPOLL_CTL_ADD, listenFd_, &ev) < 0) {
        error_ = std::string("epoll: ") + std::strerror(errno);
        close();
        return false;
    }
    listenEvents_ = EPOLLIN;
    return true;
}

void MiniHttpServer::close() {
    for (Connection& c : connections_) ::close(c.fd);
    connections_.clear();
    round_.clear();
    if (listenFd_ >= 0) ::close(listenFd_);
    if (epollFd_ >= 0) ::close(epollFd_);
    listenFd_ = epollFd_ = -1;
    port_ = 0;
}

void MiniHttpServer::watch(int fd, uint64_t tag, uint32_t& registered, uint32_t wanted) {
    if (registered == wanted) return;
    epoll_event ev{wanted, {.u64 = tag}};
    if (::epoll_ctl(epollFd_, EPOLL_CTL_MOD, fd, &ev) == 0) registered = wanted;
}

void MiniHttpServer::poll(int timeoutMs) {
    if (epollFd_ < 0) {
        ::poll(nullptr, 0, timeoutMs);  // nothing to hear: the step only waits
        return;
    }
    const bool anyReading = std::any_of(connections_.begin(), connections_.end(),
                                        [](const Connection& c) { return !c.answered || c.lingerUntil; });
    const bool listening = connections_.size() < limits_.maxConnections || anyReading;
    watch(listenFd_, kListenTag, listenEvents_, listening ? uint32_t{EPOLLIN} : 0u);
    bool holding = false;
    bool buffered = false;
    for (Connection& c : connections_) {
        holding = holding || c.held;
        buffered = buffered || c.bufferedRequest;
        uint32_t events = c.answered && !c.lingerUntil ? 0u : uint32_t{EPOLLIN};
        if (c.sent < c.out.size()) events |= uint32_t{EPOLLOUT};
        watch(c.fd, c.id, c.events, events);
    }
    // A held answer is released at a poll, so polls come often while one waits.
    if (holding && (timeoutMs < 0 || timeoutMs > 5)) timeoutMs = 5;
    if (buffered) timeoutMs = 0;
    ready_.resize(connections_.size() + 1);
    const int n = ::epoll_wait(epollFd_, ready_.data(), static_cast<int>(ready_.size()), timeoutMs);
    if (n < 0) return;  // EINTR: the next step goes on

    // Connections are read and answered in the order their bytes became
    // ready, as the clients sent them, then those with a request held over.
    const size_t existing = connections_.size();
    std::vector<bool> drop(existing, false);
    std::vector<uint32_t> revents(existing, 0);
    std::vector<size_t> order;
    order.reserve(static_cast<size_t>(n));
    bool acceptNow = false;
    for (int k = 0; k < n; ++k) {
        const uint64_t tag = ready_[static_cast<size_t>(k)].data.u64;
        if (tag == kListenTag) {
            acceptNow = true;
            continue;
        }
        // Ids grow in the order connections came, and so does the list.
        auto it = std::lower_bound(connections_.begin(), connections_.end(), tag,
                                   [](const Connection& c, uint64_t id) { return c.id < id; });
        if (it == connections_.end() || it->id != tag) continue;
        const auto i = static_cast<size_t>(it - connections_.begin());
        revents[i] = ready_[static_cast<size_t>(k)].events;
        order.push_back(i);
    }
    for (size_t i = 0; i < existing; ++i)
        if (connections_[i].bufferedRequest && !revents[i]) order.push_back(i);
    constexpr uint32_t kReadable = EPOLLIN | EPOLLHUP | EPOLLERR | EPOLLRDHUP;
    for (size_t i : order) {
        Connection& c = connections_[i];
        if (c.lingerUntil) {
            if (revents[i] & kReadable && !discardFrom(c)) drop[i] = true;
            continue;
        }
        if ((revents[i] & kReadable && !c.answered) || c.bufferedRequest) {
            c.bufferedRequest = false;
            if (revents[i] & kReadable && !readFrom(c)) c.peerClosed = true;
            process(i);  // a client may close its side once the request is out
            if (c.peerClosed && !c.answered) drop[i] = true;
        }
    }

    // Nothing of the round is written before its end has run.
    const bool committed = !handledInRound_ || !roundEnd_ || roundEnd_();
    handledInRound_ = false;
    for (Pending& p : round_) {
        if (!committed && p.reply.afterCommit) p.reply = HttpReply::text(503, "not stored, try again\n");
        deliver(connections_[p.connection], std::move(p.reply));
    }
    round_.clear();

    const auto now = std::chrono::steady_clock::now();
    for (size_t i = 0; i < existing; ++i) {
        Connection& c = connections_[i];
        if (drop[i]) continue;
        if (c.held) releaseHeld(c);
        if (c.closeNow) {
            drop[i] = true;
            continue;
        }
        if (c.sent < c.out.size() && !writeTo(c)) drop[i] = true;
        if (c.answered && !c.held && c.sent == c.out.size()) {
            if (c.lingerUntil) {
                if (now > *c.lingerUntil) drop[i] = true;
            } else if (c.refused && !c.peerClosed) {
                // The rest of a refused request may still be on its way: a close
                // with it unread resets the connection, which can throw the answer
                // away before the client reads it. So the answer is followed by a
                // shut write side, and what comes is dropped until the client
                // closes or a while has passed, within the request's deadline.
                ::shutdown(c.fd, SHUT_WR);
                c.lingerUntil = std::min<std::chrono::steady_clock::time_point>(
                    now + kLingerAfterRefusal, c.requestStarted + limits_.requestDeadline);
            } else if (!c.keepAlive || c.peerClosed) {
                drop[i] = true;
            } else {
                nextRequest(c);
            }
        }
        if (now - c.lastActivity > limits_.idleTimeout) drop[i] = true;
        if (!c.answered && !c.idle && now - c.requestStarted > limits_.requestDeadline) drop[i] = true;
    }
    for (size_t i = existing; i-- > 0;) {
        if (!drop[i]) continue;
        ::close(connections_[i].fd);
        connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (listening && acceptNow) acceptAll();
}

// The answer is out and the client keeps the connection: what it sent beyond
// the last request begins the next one.
void MiniHttpServer::nextRequest(Connection& c) {
    c.out.clear();
    c.sent = 0;
    c.answered = false;
    c.continueSent = false;
    c.keepAlive = false;
    c.idle = c.in.empty();
    c.bufferedRequest = !c.in.empty();
    c.requestStarted = std::chrono::steady_clock::now();
}

std::vector<MiniHttpServer::Connection>::iterator MiniHttpServer::roomMaker() {
    auto victim = connections_.end();
    for (auto it = connections_.begin(); it != connections_.end(); ++it) {
        if (it->lingerUntil) return it;  // answered and done: only its close is left
        if (it->answered) continue;
        if (victim == connections_.end()) {
            victim = it;
            continue;
        }
        // Idle ones first, the longest idle of them; then the slowest sender.
        if (it->idle != victim->idle) {
            if (it->idle) victim = it;
        } else if (it->idle ? it->lastActivity < victim->lastActivity : it->requestStarted < victim->requestStarted) {
            victim = it;
        }
    }
    return victim;
}

void MiniHttpServer::acceptAll() {
    // At most one round of the cap per step, so a flood of connections cannot keep the loop here.
    for (size_t n = 0; n < limits_.maxConnections; ++n) {
        const bool full = connections_.size() >= limits_.maxConnections;
        if (full && roomMaker() == connections_.end()) return;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        if (full) {
            auto victim = roomMaker();
            ::close(victim->fd);
            connections_.erase(victim);
        }
        // An answer goes out whole as soon as it is written.
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        Connection c;
        c.fd = fd;
        c.id = nextId_++;
        epoll_event ev{EPOLLIN, {.u64 = c.id}};
        if (::epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &ev) < 0) {
            ::close(fd);
            continue;
        }
        c.events = EPOLLIN;
        c.idle = false;  // a new client must send its request within the deadline
        c.requestStarted = c.lastActivity = std::chrono::steady_clock::now();
        connections_.push_back(std::move(c));
    }
}

bool MiniHttpServer::discardFrom(Connection& c) {
    char buf[16384];
    for (int rounds = 0; rounds < 16; ++rounds) {
        ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
        if (n > 0) continue;
        if (n == 0) return false;
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    }
    return true;
}

bool MiniHttpServer::readFrom(Connection& c) {
    const size_t cap = limits_.maxHeaderBytes + limits_.maxBodyBytes + 4;
    char buf[16384];
    while (c.in.size() <= cap) {
        ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
        if (n > 0) {
            c.lastActivity = std::chrono::steady_clock::now();
            if (c.idle) {
                c.idle = false;
                c.requestStarted = c.lastActivity;
            }
            c.in.append(buf, static_cast<size_t>(n));
            // A short read took all there was; poll says when more comes.
            if (static_cast<size_t>(n) < sizeof buf) return true;
            continue;
        }
        if (n == 0) return false;  // the client closed its side
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    }
    return true;
}

// The rest of a refused request is never read, so nothing after it can be
// trusted: the connection closes with the answer.
void MiniHttpServer::refuse(Connection& c, int status, std::string_view text) {
    c.answered = true;
    c.refused = true;
    c.keepAlive = false;
    answer(c, HttpReply::text(status, text));
}

void MiniHttpServer::process(size_t index) {
    Connection& c = connections_[index];
    if (c.answered) return;
    size_t headEnd = c.in.find("\r\n\r\n");
    if (headEnd == std::string::npos || headEnd > limits_.maxHeaderBytes) {
        if (c.in.size() > limits_.maxHeaderBytes) refuse(c, 431, "header too large\n");
        return;
    }
    Head head = parseHead(std::string_view(c.in).substr(0, headEnd), limits_.maxBodyBytes);
    if (head.failure) {
        refuse(c, head.failure, std::string(reason(head.failure)) + "\n");
        return;
    }
    size_t bodyStart = headEnd + 4;
    if (c.in.size() - bodyStart < head.contentLength) {
        if (head.expectContinue && !c.continueSent) {
            c.out += "HTTP/1.1 100 Continue\r\n\r\n";
            c.continueSent = true;
        }
        return;
    }
    const size_t requestEnd = bodyStart + head.contentLength;
    head.request.body.assign(c.in.begin() + static_cast<std::ptrdiff_t>(bodyStart),
                             c.in.begin() + static_cast<std::ptrdiff_t>(requestEnd));
    c.in.erase(0, requestEnd);
    c.answered = true;  // nothing more is read from this client until the answer is out
    c.keepAlive = head.keepAlive;
    HttpReply reply;
    handledInRound_ = true;
    try {
        reply = handler_(head.request);
    } catch (const std::exception& e) {
        reply = HttpReply::text(500, std::string("handler failed: ") + e.what() + "\n");
    }
    if (reply.afterCommit) {
        round_.push_back({index, std::move(reply)});
        return;
    }
    // Nothing to wait for: out at once, while the rest of the round is handled.
    deliver(c, std::move(reply));
    if (c.sent < c.out.size()) writeTo(c);
}

void MiniHttpServer::deliver(Connection& c, HttpReply reply) {
    if (reply.dropConnection) {
        c.closeNow = true;
        return;
    }
    if (reply.releaseWhen) {
        c.held = std::move(reply);
        releaseHeld(c);
        return;
    }
    answer(c, reply);
}

void MiniHttpServer::releaseHeld(Connection& c) {
    bool release = true;
    try {
        release = c.held->releaseWhen();
    } catch (const std::exception&) {}
    if (!release) return;
    HttpReply reply = std::move(*c.held);
    c.held.reset();
    answer(c, reply);
}

void MiniHttpServer::answer(Connection& c, const HttpReply& reply) {
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) + "\r\n";
    head += "Content-Type: " + reply.contentType + "\r\n";
    head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    for (const auto& [name, value] : reply.headers)
        if (name.find_first_of("\r\n:") == std::string::npos && value.find_first_of("\r\n") == std::string::npos)
            head += name + ": " + value + "\r\n";
    head += c.keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    c.out += head;
    c.out.append(reply.body.begin(), reply.body.end());
    ++answered_;
}
bool MiniHttpServer::writeTo(Connection& c) {
    while (c.sent < c.out.size()) {
        ssize_t n = ::send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL);
        if (n > 0) {
            c.sent += static_cast<size_t>(n);
            c.lastActivity = std::chrono::steady_clock::now();
            continue;
        }
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
    }
    return true;
}

}  // namespace pv
