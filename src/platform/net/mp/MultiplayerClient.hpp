#pragma once
// The client of the multiplayer game server: a TCP connection carrying frames
// (Frame.hpp) of the transport's messages (Wire.hpp), never blocking, moved on
// by `pump` once per frame of the main loop. Events come out of `pump`, on the
// caller's thread, to the one listener given at construction.
//
//   MultiplayerClient client([](const MPEvent& e) { ... });
//   client.connect({"127.0.0.1", 8080, "lobby"});      // -> Connection (success or not)
//   client.login(user, password, "lobby");             // -> Login or LoginError
//   client.sendExtension("Cmd", {{"action","Cmd"}});   // to the zone; -> ExtensionResponse
//   client.joinRoom("room1");                          // -> RoomJoin (with the room) or RoomJoinError
//   client.sendExtension("Cmd", params, "room1");      // to a room
//
// Requests made while not connected (or, but for login, not logged in) are
// dropped. A frame from the server that is oversized, not JSON, not an object
// or not a transport message is dropped with a log line; the connection stays.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/Token.hpp"
#include "platform/net/mp/FramedSocket.hpp"
#include "platform/net/mp/Wire.hpp"

namespace pv::mp {

struct MPConfig {
    std::string host;
    uint16_t port = 0;
    std::string zone;
    bool useTunnel = false;  // a web-request fallback; this client has none and refuses the option
};

enum class MPEventType {
    Connection,  // `success`
    ConnectionLost,
    ConfigLoadFailure,  // `error`
    Login,
    LoginError,  // `error`
    Logout,
    RoomJoin,           // `room`
    RoomJoinError,      // `room`, `error`
    ExtensionResponse,  // `command`, `params`, `room` (empty from the zone)
};

struct MPEvent {
    explicit MPEvent(MPEventType t) : type(t) {}
    MPEventType type;
    bool success = false;
    std::string room;
    std::string command;
    nlohmann::json params;
    std::string error;
};

class MultiplayerClient {
public:
    using Listener = std::function<void(const MPEvent&)>;
    using Log = std::function<void(const std::string&)>;

    explicit MultiplayerClient(Listener listener);
    ~MultiplayerClient();
    MultiplayerClient(const MultiplayerClient&) = delete;
    MultiplayerClient& operator=(const MultiplayerClient&) = delete;

    // Connects with the configuration; a call while connecting or connected does nothing.
    void connect(const MPConfig& config);
    void disconnect();  // quietly: no ConnectionLost
    bool isConnected() const { return state_ == State::Connected; }
    bool isConnecting() const { return state_ == State::Connecting; }
    bool isLoggedIn() const { return isConnected() && loggedIn_; }

    void login(const std::string& user, const std::string& password, const std::string& zone);
    void logout();
    void joinRoom(const std::string& name);
    void leaveRoom(const std::string& room);
    // To `room`, or to the zone when none is given. The parameters go out in
    // the order they were written (an ordered object keeps the caller's).
    void sendExtension(const std::string& command, const nlohmann::ordered_json& params,
                       const std::optional<std::string>& room = std::nullopt);

    // Moves the connection on and delivers events; `waitMs` > 0 first waits
    // that long for the socket.
    void pump(int waitMs = 0);
    // Connecting, writing, or an answer is awaited: worth a short wait per frame.
    bool busy() const;

    // Where the transport's log lines go (default: standard error).
    void setLog(Log log) { log_ = std::move(log); }
    // A connect that has not completed within this many real milliseconds fails.
    void setConnectTimeoutMs(int ms) { connectTimeoutMs_ = ms; }
    const MPConfig& config() const { return config_; }

private:
    enum class State { Idle, Connecting, Connected };
    void emit(MPEvent e);
    void lose();
    void onMessage(const WireMessage& m);
    void write(const WireMessage& m, const nlohmann::ordered_json* params = nullptr);
    void fail(MPEventType type, const std::string& error);
    // A connection that did not come about: closed, and said at once.
    void connectFailed(const std::string& why);

    Listener listener_;
    Log log_;
    MPConfig config_;
    State state_ = State::Idle;
    bool loggedIn_ = false;
    FramedSocket socket_;
    int connectTimeoutMs_ = 10000;
    std::chrono::steady_clock::time_point connectStarted_{}, lastRequest_{};
    int awaiting_ = 0;             // answers still to come
    std::vector<MPEvent> queued_;  // events raised outside pump, delivered by it
    CallGroup life_;               // expired first when this goes
};

}  // namespace pv::mp
