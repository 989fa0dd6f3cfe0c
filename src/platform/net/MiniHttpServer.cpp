#include "platform/net/MiniHttpServer.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/net/mp/FramedSocket.hpp"

namespace pv {

namespace {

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
    case 100: return "Continue";
    case 200: return "OK";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// The request line and headers, or the status to refuse them with.
struct Head {
    HttpRequest request;
    size_t contentLength = 0;
    bool expectContinue = false;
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
    return listenFd_ >= 0;
}

void MiniHttpServer::close() {
    for (Connection& c : connections_) ::close(c.fd);
    connections_.clear();
    if (listenFd_ >= 0) ::close(listenFd_);
    listenFd_ = -1;
    port_ = 0;
}

void MiniHttpServer::poll(int timeoutMs) {
    std::vector<pollfd> fds;
    const bool anyReading = std::any_of(connections_.begin(), connections_.end(),
                                        [](const Connection& c) { return !c.answered; });
    bool listening = listenFd_ >= 0 && (connections_.size() < limits_.maxConnections || anyReading);
    if (listening) fds.push_back({listenFd_, POLLIN, 0});
    bool holding = false;
    for (const Connection& c : connections_) {
        holding = holding || c.held;
        short events = c.answered ? 0 : POLLIN;
        if (c.sent < c.out.size()) events |= POLLOUT;
        fds.push_back({c.fd, events, 0});
    }
    // A held answer is released at a poll, so polls come often while one waits.
    if (holding && (timeoutMs < 0 || timeoutMs > 5)) timeoutMs = 5;
    if (::poll(fds.data(), fds.size(), timeoutMs) < 0) return;  // EINTR: the next step goes on

    size_t existing = connections_.size();

    auto now = std::chrono::steady_clock::now();
    std::vector<bool> drop(connections_.size(), false);
    for (size_t i = 0; i < existing; ++i) {
        Connection& c = connections_[i];
        short revents = fds[i + (listening ? 1 : 0)].revents;
        if (revents & (POLLIN | POLLHUP | POLLERR) && !c.answered) {
            bool open = readFrom(c);
            process(c);  // a client may close its side once the request is out
            if (!open && !c.answered) {
                drop[i] = true;
                continue;
            }
        }
        if (c.held) releaseHeld(c);
        if (c.closeNow) {
            drop[i] = true;
            continue;
        }
        if (c.sent < c.out.size() && !writeTo(c)) drop[i] = true;
        if (c.answered && !c.held && c.sent == c.out.size()) drop[i] = true;
        if (now - c.lastActivity > limits_.idleTimeout) drop[i] = true;
        if (!c.answered && now - c.accepted > limits_.requestDeadline) drop[i] = true;
    }
    for (size_t i = connections_.size(); i-- > 0;) {
        if (!drop[i]) continue;
        ::close(connections_[i].fd);
        connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (listening && (fds[0].revents & POLLIN)) acceptAll();
}

bool MiniHttpServer::makeRoom() {
    auto slowest = connections_.end();
    for (auto it = connections_.begin(); it != connections_.end(); ++it)
        if (!it->answered && (slowest == connections_.end() || it->accepted < slowest->accepted)) slowest = it;
    if (slowest == connections_.end()) return false;
    ::close(slowest->fd);
    connections_.erase(slowest);
    return true;
}

void MiniHttpServer::acceptAll() {
    // At most one round of the cap per step, so a flood of connections cannot keep the loop here.
    for (size_t n = 0; n < limits_.maxConnections; ++n) {
        if (connections_.size() >= limits_.maxConnections && !makeRoom()) return;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        Connection c;
        c.fd = fd;
        c.accepted = c.lastActivity = std::chrono::steady_clock::now();
        connections_.push_back(std::move(c));
    }
}

bool MiniHttpServer::readFrom(Connection& c) {
    const size_t cap = limits_.maxHeaderBytes + limits_.maxBodyBytes + 4;
    char buf[16384];
    while (c.in.size() <= cap) {
        ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
        if (n > 0) {
            c.in.append(buf, static_cast<size_t>(n));
            c.lastActivity = std::chrono::steady_clock::now();
            continue;
        }
        if (n == 0) return false;  // the client closed its side
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    }
    return true;
}

void MiniHttpServer::process(Connection& c) {
    if (c.answered) return;
    size_t headEnd = c.in.find("\r\n\r\n");
    if (headEnd == std::string::npos || headEnd > limits_.maxHeaderBytes) {
        if (c.in.size() > limits_.maxHeaderBytes) answer(c, HttpReply::text(431, "header too large\n"));
        return;
    }
    Head head = parseHead(std::string_view(c.in).substr(0, headEnd), limits_.maxBodyBytes);
    if (head.failure) {
        answer(c, HttpReply::text(head.failure, std::string(reason(head.failure)) + "\n"));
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
    head.request.body.assign(c.in.begin() + static_cast<std::ptrdiff_t>(bodyStart),
                             c.in.begin() + static_cast<std::ptrdiff_t>(bodyStart + head.contentLength));
    HttpReply reply;
    try {
        reply = handler_(head.request);
    } catch (const std::exception& e) {
        reply = HttpReply::text(500, std::string("handler failed: ") + e.what() + "\n");
    }
    if (reply.dropConnection) {
        c.answered = true;
        c.closeNow = true;
        return;
    }
    if (reply.releaseWhen) {
        c.answered = true;  // nothing more is read from this client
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
    } catch (const std::exception&) {
    }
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
    head += "Connection: close\r\n\r\n";
    c.out += head;
    c.out.append(reply.body.begin(), reply.body.end());
    c.answered = true;
    ++answered_;
    writeTo(c);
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
