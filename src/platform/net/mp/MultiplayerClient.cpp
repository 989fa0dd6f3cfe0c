/*
 * Drives one server connection from repeated `pump` calls and reports what happens to a listener
 * as events. The state goes from Idle through Connecting to Connected; login needs a connection,
 * and the room and extension requests need a login as well. Requests leave through `write`, and
 * answers come back through parseWire and onMessage. Failures found inside `connect` wait in
 * queued_ for the next pump, while other events are emitted during the pump that finds them.
 * Listeners run in the middle of this work and may disconnect or destroy the client, which is why
 * the code after an emit is so careful.
 */
#include "platform/net/mp/MultiplayerClient.hpp"

#include <poll.h>

#include <iostream>

namespace pv::mp {

namespace {
using Clock = std::chrono::steady_clock;
// An answer that has not come within this time no longer makes the client busy.
constexpr auto kAnswerWindow = std::chrono::seconds(3);
}  // namespace

MultiplayerClient::MultiplayerClient(Listener listener)
    : listener_(std::move(listener)), log_([](const std::string& line) { std::cerr << line << "\n"; }) {}

// Expires the token that a running `pump` holds, so it can tell that the client is gone.
MultiplayerClient::~MultiplayerClient() { life_.cancelAll(); }

void MultiplayerClient::emit(MPEvent e) {
    if (listener_) listener_(e);
}

// Queues the event instead of emitting it, so the listener is not called from inside `connect`.
void MultiplayerClient::fail(MPEventType type, const std::string& error) {
    MPEvent e{type};
    e.error = error;
    queued_.push_back(std::move(e));
}

void MultiplayerClient::connectFailed(const std::string& why) {
    // State is reset before the event goes out, so a listener can call `connect` again straight
    // away.
    disconnect();
    MPEvent e{MPEventType::Connection};
    e.error = why;
    emit(std::move(e));
}

void MultiplayerClient::connect(const MPConfig& config) {
    if (state_ != State::Idle) return;  // one attempt at a time; a live connection stays
    config_ = config;
    if (config.host.empty() || config.port == 0 || config.zone.empty()) {
        fail(MPEventType::ConfigLoadFailure, "the multiplayer server's host, port or zone is not set");
        return;
    }
    if (config.useTunnel) {
        fail(MPEventType::ConfigLoadFailure, "the web-request tunnel is not supported");
        return;
    }
    std::string error;
    const int fd = startConnect(config.host, config.port, error);
    if (fd < 0) {
        fail(MPEventType::Connection, error);
        return;
    }
    // The temporary gives up the descriptor in the move, so its destructor closes nothing.
    socket_ = FramedSocket(fd);
    state_ = State::Connecting;
    loggedIn_ = false;
    awaiting_ = 0;
    connectStarted_ = Clock::now();
}

// Emits nothing itself and leaves queued_ alone, so events already waiting are still delivered by
// a later pump.
void MultiplayerClient::disconnect() {
    socket_.close();
    state_ = State::Idle;
    loggedIn_ = false;
    awaiting_ = 0;
}

void MultiplayerClient::lose() {
    disconnect();
    emit(MPEvent{MPEventType::ConnectionLost});
}

void MultiplayerClient::write(const WireMessage& m, const nlohmann::ordered_json* params) {
    nlohmann::ordered_json frame = toWire(m, WireSide::FromClient);
    if (params) frame["params"] = *params;
    // Nothing is counted as awaiting when the frame was refused, or `busy` would wait for an
    // answer to a request that never left.
    if (!socket_.sendOrdered(frame)) {
        log_("multiplayer: a request was too large to send and was dropped");
        return;
    }
    // Must exclude the same kinds as onMessage does, so that the count goes up and down for the
    // same messages.
    if (m.kind != WireKind::Logout && m.kind != WireKind::Leave) {
        ++awaiting_;
        lastRequest_ = Clock::now();
    }
    // The result is not needed here: on a broken socket, the read or flush in a later pump finds
    // the failure and reports the loss.
    socket_.flush();
}

void MultiplayerClient::login(const std::string& user, const std::string& password, const std::string& zone) {
    if (!isConnected()) return;
    WireMessage m{WireKind::Login};
    m.user = user;
    m.password = password;
    m.zone = zone;
    write(m);
}

void MultiplayerClient::logout() {
    if (!isLoggedIn()) return;
    // Cleared without waiting for the answer, so room and extension requests made after this are
    // ignored.
    loggedIn_ = false;
    write(WireMessage{WireKind::Logout});
}

void MultiplayerClient::joinRoom(const std::string& name) {
    if (!isLoggedIn()) return;
    WireMessage m{WireKind::Join};
    m.room = name;
    write(m);
}

void MultiplayerClient::leaveRoom(const std::string& room) {
    if (!isLoggedIn() || room.empty()) return;
    WireMessage m{WireKind::Leave};
    m.room = room;
    write(m);
}

void MultiplayerClient::sendExtension(const std::string& command, const nlohmann::ordered_json& params,
                                      const std::optional<std::string>& room) {
    if (!isLoggedIn()) return;
    WireMessage m{WireKind::Ext};
    m.cmd = command;
    if (room) m.room = *room;
    // Params that are not an object, such as null or [1], are sent as {}.
    const nlohmann::ordered_json object = params.is_object() ? params : nlohmann::ordered_json::object();
    write(m, &object);
}

bool MultiplayerClient::busy() const {
    if (!queued_.empty() || state_ == State::Connecting) return true;
    if (state_ != State::Connected) return false;
    // The window runs from the latest request: requests at 0 s and 2 s, both unanswered, keep the
    // client busy until 5 s.
    return socket_.wantsWrite() || (awaiting_ > 0 && Clock::now() - lastRequest_ < kAnswerWindow);
}

void MultiplayerClient::pump(int waitMs) {
    // Kept on the stack because it must still be readable after a listener has destroyed the
    // client.
    Token life = life_.token();
    while (!queued_.empty()) {
        MPEvent e = std::move(queued_.front());
        // Removed before the listener runs, so a nested pump cannot deliver the same event twice.
        queued_.erase(queued_.begin());
        emit(std::move(e));
        if (life.expired()) return;
    }
    // Comes after the queue is drained, since a failed `connect` leaves the state Idle with its
    // event waiting.
    if (state_ == State::Idle) return;

    pollfd p{socket_.fd(), 0, 0};
    // A connecting socket turns writable when the attempt ends, either way. Once connected,
    // POLLOUT is asked for only with bytes queued; an idle socket is nearly always writable, and
    // poll would return at once.
    p.events =
        state_ == State::Connecting ? POLLOUT : static_cast<short>(POLLIN | (socket_.wantsWrite() ? POLLOUT : 0));
    // A negative timeout would make poll wait without limit, so it becomes zero.
    const int ready = ::poll(&p, 1, waitMs > 0 ? waitMs : 0);

    if (state_ == State::Connecting) {
        if (ready > 0) {
            if (auto why = connectResult(socket_.fd())) {
                connectFailed(*why);
                return;
            }
            state_ = State::Connected;
            MPEvent e{MPEventType::Connection};
            e.success = true;
            emit(std::move(e));
        } else if (Clock::now() - connectStarted_ > std::chrono::milliseconds(connectTimeoutMs_)) {
            connectFailed("the connection timed out");
        }
        // Reading starts with the next pump; no member is touched after the emit, as the listener
        // may have destroyed the client.
        return;
    }

    // Poll reports POLLHUP and POLLERR unasked; the read that follows turns them into a result.
    if (ready > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR))) {
        const bool alive = socket_.readAvailable();
        // Frames that arrived before a close are still handled.
        while (auto frame = socket_.next()) {
            if (!frame->message) {
                log_(std::string("multiplayer: dropped a bad frame from the server (") + describe(frame->error) + ", " +
                     std::to_string(frame->declaredBytes) + " bytes)");
                continue;
            }
            std::string why;
            auto m = parseWire(*frame->message, WireSide::FromServer, why);
            if (!m) {
                log_("multiplayer: dropped a bad message from the server (" + why + ")");
                continue;
            }
            onMessage(*m);
            // The token is tested first, because state_ may be read only while the client exists.
            // The state test stops the loop when the listener has disconnected, even if it has
            // started a new attempt.
            if (life.expired() || state_ != State::Connected) return;
        }
        if (!alive) {
            lose();
            return;
        }
    }
    // Also sends what listeners queued while the frames were handled.
    if (!socket_.flush()) lose();
}

void MultiplayerClient::onMessage(const WireMessage& m) {
    // The count is only a hint for `busy`: an Ext message lowers it whether or not it was asked
    // for, and the test keeps it from going below zero.
    if (m.kind != WireKind::Logout && m.kind != WireKind::Leave && awaiting_ > 0) --awaiting_;
    MPEvent e{MPEventType::ExtensionResponse};
    switch (m.kind) {
        case WireKind::Login:
            // Set before the event is emitted, so a listener can join a room from within the Login
            // event; a refused login clears it.
            loggedIn_ = m.ok;
            e.type = m.ok ? MPEventType::Login : MPEventType::LoginError;
            e.error = m.error;
            break;
        case WireKind::Logout:
            loggedIn_ = false;
            e.type = MPEventType::Logout;
            break;
        case WireKind::Join:
            e.type = m.ok ? MPEventType::RoomJoin : MPEventType::RoomJoinError;
            e.room = m.room;
            e.error = m.error;
            break;
        case WireKind::Leave:
            return;  // nobody waits for it
        case WireKind::Ext:
            e.command = m.cmd;
            e.params = m.params;
            e.room = m.room;
            break;
    }
    emit(std::move(e));
}

}  // namespace pv::mp
