#pragma once
// One non-blocking TCP socket carrying frames both ways, for the multiplayer
// client and the local server alike. It never blocks: `readAvailable` takes
// what the kernel holds, `flush` writes what it can and keeps the rest.
// Outgoing bytes are capped too, so a peer that stops reading cannot make
// the other end hold an unbounded queue.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/mp/Frame.hpp"

namespace pv::mp {

inline constexpr size_t kMaxQueuedBytes = 1024 * 1024;

class FramedSocket {
public:
    FramedSocket() = default;
    explicit FramedSocket(int fd, size_t maxFrame = kMaxFrameBytes) : fd_(fd), reader_(maxFrame), maxFrame_(maxFrame) {}
    ~FramedSocket() { close(); }
    FramedSocket(FramedSocket&& o) noexcept;
    FramedSocket& operator=(FramedSocket&& o) noexcept;
    FramedSocket(const FramedSocket&) = delete;
    FramedSocket& operator=(const FramedSocket&) = delete;

    int fd() const { return fd_; }
    bool open() const { return fd_ >= 0; }
    void close();

    // Queues one object; false (nothing queued) when it is over the frame cap
    // or the queue is full.
    bool send(const nlohmann::json& message);
    // The same, keeping the order in which the object's members were written.
    bool sendOrdered(const nlohmann::ordered_json& message);
    // The same for an object already written as JSON text.
    bool sendText(std::string_view json);
    bool wantsWrite() const { return !out_.empty(); }
    // False when the connection broke.
    bool flush();
    // Reads what has arrived; false when the peer closed or the socket broke.
    // Reads nothing while about a frame's worth is held already, so a reader
    // that takes only a few frames at a time holds a bounded buffer.
    bool readAvailable();
    // The next whole frame read so far.
    std::optional<FrameResult> next() { return reader_.next(); }
    bool hasFrame() const { return reader_.hasFrame(); }
    // Bytes read but not yet given out as frames.
    size_t pendingBytes() const { return reader_.pending(); }

private:
    bool queue(const std::string& frame);
    int fd_ = -1;
    FrameReader reader_;
    size_t maxFrame_ = kMaxFrameBytes;
    std::string out_;
};

// A non-blocking connect to host:port (an IPv4 address, or a name looked up once).
// Returns the socket, connecting or connected, or -1 with `error`.
int startConnect(const std::string& host, uint16_t port, std::string& error);
// After the socket became writable: nothing when connected, else the reason.
std::optional<std::string> connectResult(int fd);
// A listening socket on 127.0.0.1 (port 0: a free one); -1 with `error`.
int listenLoopback(uint16_t port, uint16_t& boundPort, std::string& error);

// "host:port" as the settings give it; false when it is not one.
bool splitHostPort(const std::string& setting, std::string& host, uint16_t& port);

}  // namespace pv::mp
