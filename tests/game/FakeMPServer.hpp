#pragma once
// A multiplayer server that says what a test tells it to, on loopback: for
// the game against a server that misbehaves (silence, garbage, messages nobody
// asked for). It speaks the transport's frames, keeps every frame the game
// sent as its text (member order included), and answers through `onFrame`.
//
//   FakeMPServer fake;
//   fake.onFrame = [&](const json& f) { if (f["t"] == "login") fake.send({{"t", "login"}, {"ok", true}}); };
//   settings["mp-server"] = fake.address();
//   ... fake.pump() between the game's frames ...
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/net/mp/Frame.hpp"
#include "platform/net/mp/FramedSocket.hpp"

namespace pv::game::test {

class FakeMPServer {
public:
    FakeMPServer() {
        std::string error;
        listen_ = mp::listenLoopback(0, port_, error);
    }
    ~FakeMPServer() {
        if (peer_ >= 0) ::close(peer_);
        if (listen_ >= 0) ::close(listen_);
    }
    FakeMPServer(const FakeMPServer&) = delete;
    FakeMPServer& operator=(const FakeMPServer&) = delete;

    bool listening() const { return listen_ >= 0; }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
    bool connected() const { return peer_ >= 0; }

    // Takes a waiting connection, reads what came and answers each frame.
    void pump() {
        if (peer_ < 0 && listen_ >= 0 && accepting) {
            peer_ = ::accept(listen_, nullptr, nullptr);
            if (peer_ >= 0) ::fcntl(peer_, F_SETFL, ::fcntl(peer_, F_GETFL) | O_NONBLOCK);
        }
        if (peer_ < 0) return;
        char buf[4096];
        ssize_t n;
        while ((n = ::recv(peer_, buf, sizeof buf, 0)) > 0) in_.append(buf, size_t(n));
        if (n == 0) {
            ::close(peer_);
            peer_ = -1;
        }
        while (in_.size() >= 4) {
            const auto b = [&](size_t i) { return uint32_t(uint8_t(in_[i])); };
            const uint32_t len = b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
            if (in_.size() < 4 + len) break;
            texts.push_back(in_.substr(4, len));
            in_.erase(0, 4 + len);
            const auto frame = nlohmann::json::parse(texts.back(), nullptr, false);
            frames.push_back(frame);
            if (onFrame && !frame.is_discarded()) onFrame(frame);
        }
    }

    void send(const nlohmann::json& frame) { sendRaw(mp::encodeFrame(frame)); }
    // An extension response carrying one message.
    void message(const nlohmann::json& params) {
        send({{"t", "ext"}, {"cmd", params.value("action", "")}, {"params", params}});
    }
    // Bytes as they are, framed or not.
    void sendRaw(const std::string& bytes) {
        if (peer_ >= 0) (void)::send(peer_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }
    void dropConnection() {
        if (peer_ >= 0) ::close(peer_);
        peer_ = -1;
        in_.clear();
    }

    // The text of the last frame that carried this command, or empty.
    std::string textOf(const std::string& cmd) const {
        for (size_t i = frames.size(); i-- > 0;)
            if (frames[i].is_object() && frames[i].value("cmd", "") == cmd) return texts[i];
        return {};
    }
    size_t count(const std::string& kindOrCmd) const {
        size_t n = 0;
        for (const auto& f : frames)
            if (f.is_object() && (f.value("t", "") == kindOrCmd || f.value("cmd", "") == kindOrCmd)) ++n;
        return n;
    }

    std::function<void(const nlohmann::json&)> onFrame;
    bool accepting = true;
    std::vector<std::string> texts;      // every frame's text, in order
    std::vector<nlohmann::json> frames;  // the same, read

private:
    int listen_ = -1;
    int peer_ = -1;
    uint16_t port_ = 0;
    std::string in_;
};

}  // namespace pv::game::test
