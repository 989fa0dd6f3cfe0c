/*
 * Moves frames between a non-blocking descriptor and two memory buffers, and creates the
 * descriptors for connecting and listening. The send methods only append to out_; bytes reach the
 * kernel when `flush` runs, so a caller keeps flushing while wantsWrite is true. In the other
 * direction readAvailable fills reader_, and `next` takes frames from it. An outgoing connection
 * starts with startConnect and is settled by connectResult once the descriptor is writable.
 */
#include "platform/net/mp/FramedSocket.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pv::mp {

FramedSocket::FramedSocket(FramedSocket&& o) noexcept
    : fd_(o.fd_), reader_(std::move(o.reader_)), maxFrame_(o.maxFrame_), out_(std::move(o.out_)) {
    // The source must give up the descriptor, or its destructor would close the one now owned
    // here.
    o.fd_ = -1;
}

FramedSocket& FramedSocket::operator=(FramedSocket&& o) noexcept {
    if (this != &o) {
        // Releases the descriptor held so far and drops its buffers; the self-check above keeps an
        // object from closing its own socket.
        close();
        fd_ = o.fd_;
        reader_ = std::move(o.reader_);
        maxFrame_ = o.maxFrame_;
        out_ = std::move(o.out_);
        o.fd_ = -1;
    }
    return *this;
}

// Queued bytes are discarded, not flushed. Calling it again does no harm, as fd_ is already -1,
// and the fresh reader keeps half a frame from running into a later stream.
void FramedSocket::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    out_.clear();
    reader_ = FrameReader(maxFrame_);
}

bool FramedSocket::send(const nlohmann::json& message) { return fd_ >= 0 && queue(encodeFrame(message, maxFrame_)); }

bool FramedSocket::sendOrdered(const nlohmann::ordered_json& message) {
    return fd_ >= 0 && queue(encodeOrderedFrame(message, maxFrame_));
}

bool FramedSocket::sendText(std::string_view json) {
    if (fd_ < 0 || json.empty() || json.size() > maxFrame_) return false;
    // Checked before anything is appended: a text of 100 bytes needs 104, so it fits while out_
    // holds at most 1048472.
    if (out_.size() + kFrameHeaderBytes + json.size() > kMaxQueuedBytes) return false;
    appendFrame(out_, json);
    return true;
}

bool FramedSocket::queue(const std::string& frame) {
    // An empty frame is the encoder's sign that the message was over the cap. A frame is queued
    // whole or not at all, since a partial one would make the peer misread every later length.
    if (frame.empty() || out_.size() + frame.size() > kMaxQueuedBytes) return false;
    out_ += frame;
    return true;
}

bool FramedSocket::flush() {
    while (fd_ >= 0 && !out_.empty()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a
        // SIGPIPE that could end the process.
        ssize_t n = ::send(fd_, out_.data(), out_.size(), MSG_NOSIGNAL);
        if (n > 0) {
            out_.erase(0, static_cast<size_t>(n));
            continue;
        }
        // A full kernel buffer or an unfinished connect is no failure; the rest stays in out_ for
        // the next call.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOTCONN)) return true;
        if (n < 0 && errno == EINTR) continue;
        return false;
    }
    return fd_ >= 0;
}

bool FramedSocket::readAvailable() {
    if (fd_ < 0) return false;
    // Sixteen rounds of this buffer make 262144 bytes the most one call can read.
    char buf[16384];
    // Bounded per call: a flood waits for the next pump instead of holding it.
    for (int rounds = 0; rounds < 16; ++rounds) {
        // At the default cap reading stops once more than 65540 bytes are held. The test comes
        // before a read of up to 16384, so the buffer can reach 81924.
        if (reader_.pending() > maxFrame_ + kFrameHeaderBytes) return true;  // let frames drain first
        ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
        if (n > 0) {
            reader_.feed(buf, static_cast<size_t>(n));
            // A short read took all there was: the next readiness says when more comes.
            if (static_cast<size_t>(n) < sizeof buf) return true;
            continue;
        }
        // Zero bytes means that the peer ended its side of the stream.
        if (n == 0) return false;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
        if (errno == EINTR) continue;
        return false;
    }
    return true;
}

int startConnect(const std::string& host, uint16_t port, std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    // A name is looked up once, at connect; numeric hosts never wait.
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || !found) {
        error = "cannot resolve " + host;
        return -1;
    }
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        // The error text is taken before the cleanup call, which may change errno.
        error = std::string("socket: ") + std::strerror(errno);
        ::freeaddrinfo(found);
        return -1;
    }
    // Small frames go out at once instead of waiting to be merged with later ones.
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    int rc = ::connect(fd, found->ai_addr, found->ai_addrlen);
    ::freeaddrinfo(found);
    // EINPROGRESS is the usual outcome on a non-blocking socket; connectResult later tells how it
    // ended.
    if (rc < 0 && errno != EINPROGRESS) {
        error = std::string("connect: ") + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

std::optional<std::string> connectResult(int fd) {
    int err = 0;
    socklen_t len = sizeof err;
    // Reading SO_ERROR also clears it, so the reason for a failure can be had only once.
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) < 0) err = errno;
    if (err == 0) return std::nullopt;
    return std::string(std::strerror(err));
}

int listenLoopback(uint16_t port, uint16_t& boundPort, std::string& error) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return -1;
    }
    // Lets a restarted server bind its port again while old connections linger in TIME_WAIT.
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) < 0 || ::listen(fd, SOMAXCONN) < 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) < 0) {
        error = "listen on 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    // Asked back from the kernel, because with port 0 the number is chosen during bind.
    boundPort = ntohs(addr.sin_port);
    return fd;
}

bool splitHostPort(const std::string& setting, std::string& host, uint16_t& port) {
    // "localhost:9000" gives "localhost" and 9000, while ":9000" and "localhost:" are refused. The
    // host is written before the port is checked, so use the outputs only after true.
    const size_t colon = setting.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= setting.size()) return false;
    host = setting.substr(0, colon);
    if (host.size() > 253) return false;
    unsigned long n = 0;
    for (size_t i = colon + 1; i < setting.size(); ++i) {
        const char c = setting[i];
        if (c < '0' || c > '9') return false;
        n = n * 10 + static_cast<unsigned long>(c - '0');
        // Tested at each digit, so a long run of digits cannot overflow n.
        if (n > 65535) return false;
    }
    if (n == 0) return false;
    port = static_cast<uint16_t>(n);
    return true;
}

}  // namespace pv::mp
