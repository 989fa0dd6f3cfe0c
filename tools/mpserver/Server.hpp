#pragma once
// The multiplayer stand-in: sessions on 127.0.0.1 speaking the transport of
// src/platform/net/mp (length-prefixed JSON frames), logins checked against
// the social stand-in's signed tokens, zone "cricket" with one room per table,
// and the game's commands (Rules.cpp). One thread; it moves on only in poll().
//
// A connection that sends a bad frame (oversized, nested too deep, not JSON,
// not an object, not a transport message, or a command whose fields have the
// wrong types) is closed; the server and every other connection go on.
//
// Connections are held to deadlines: one that has not logged in within
// `loginDeadlineMs`, or that leaves a frame unfinished for `frameDeadlineMs`,
// is closed. At `maxConnections` a new connection replaces the one idle the
// longest (no frame for the longest time; connections not logged in go
// first) that is not in a running match; the game's keep-alive every 2 s
// keeps a logged-in player off that list's top. Each poll round serves at
// most `framesPerRound` frames of one connection before the next one's turn,
// so a burst from one client does not hold the others back. Refused logins
// are limited per client address (LoginLimiter).
#include <sys/epoll.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "LoginLimiter.hpp"
#include "Store.hpp"
#include "platform/net/mp/FramedSocket.hpp"
#include "platform/net/mp/Wire.hpp"

namespace mpserver {

inline constexpr const char* kZone = "cricket";

struct ServerLimits {
    size_t maxConnections = 1024;
    int maxRefusedLogins = 5;          // on one connection, then it is closed
    int64_t loginDeadlineMs = 10'000;  // from the connection to its first login
    int64_t frameDeadlineMs = 5'000;   // from a frame's first byte to its last
    int64_t closeLingerMs = 2'000;     // for a closing connection to take its last answers
    int framesPerRound = 4;
    LoginLimits addressLogins;
};

// Files the server holds beside its connections: the listening socket, the
// database and its journal, the standard streams.
inline constexpr size_t kReservedFiles = 64;
// Raises the soft limit on open files so that `connections` sessions fit
// beside the server's own files; the number that fits when the hard limit
// is lower.
size_t fitOpenFileLimit(size_t connections);

class Server {
public:
    Server(Store& store, std::string secret, std::function<int64_t()> now, uint64_t seed, ServerLimits limits = {});
    ~Server();

    // How long a player may be away from his unfinished match before he loses it.
    void setResumeWindow(int64_t seconds) { resumeWindow_ = seconds; }
    static constexpr int64_t kDefaultResumeWindow = 120;

    // Listens on 127.0.0.1 (0: a free port); the connection cap is lowered
    // when the open-file limit cannot hold it.
    bool listen(uint16_t port);
    uint16_t port() const { return port_; }
    const std::string& error() const { return error_; }
    void poll(int timeoutMs);
    // Serves a socket already connected (a socketpair's end, for tests and
    // the fuzzer) as if accepted from `address`; false when the cap is full.
    bool adopt(int fd, const std::string& address);
    size_t connections() const { return sessions_.size(); }
    const ServerLimits& limits() const { return limits_; }

    // Milliseconds of a steady clock for the deadlines (tests pass their own).
    void setSteadyClock(std::function<int64_t()> nowMs) { steadyMs_ = std::move(nowMs); }
    void setLog(std::function<void(const std::string&)> log) { log_ = std::move(log); }

private:
    struct Session {
        int64_t id = 0;
        pv::mp::FramedSocket socket;
        std::string address;  // the peer's IP address
        std::string user;     // set while logged in
        std::string room;     // the room joined, if any
        int refused = 0;
        bool loggedInOnce = false;
        bool peerClosed = false;  // nothing more comes; the frames held are still served
        bool closing = false;     // flush what is queued, then close
        int64_t connectedMs = 0, lastFrameMs = 0, closingSinceMs = 0;
        int64_t partialSinceMs = -1;  // when the unfinished frame held began, or -1
        uint32_t events = 0;          // what the poller listens for on its socket
    };
    using Json = nlohmann::json;

    void accept();
    // Has the poller listen for `wanted` on `fd` (`adding`: for the first time).
    bool watch(int fd, uint64_t tag, uint32_t& registered, uint32_t wanted, bool adding = false);
    bool makeRoom();
    bool inRunningMatch(const Session& s);
    void drop(int64_t id);
    void serve(Session& s, bool readable, int64_t now);
    void expire(int64_t now);
    void close(Session& s, const std::string& why);
    void onMessage(Session& s, const pv::mp::WireMessage& m);
    void onLogin(Session& s, const pv::mp::WireMessage& m);
    void reply(Session& s, pv::mp::WireMessage m);
    void sendExt(Session& s, Json params, const std::string& room = {});
    Session* sessionOf(const std::string& user);
    void toEveryone(const Json& params);

    // The game's commands (Rules.cpp). False: the command was malformed.
    // Work of the clock rather than of a message, at most once a second.
    void periodicStep();

    bool onCommand(Session& s, const std::string& cmd, const Json& params, const std::string& room);
    void onJoinedRoom(Session& s, const Table& t);
    bool tableAction(Session& s);
    bool joinAction(Session& s, const Table& t);
    bool leaveAction(Session& s, const Table& t);
    bool playerScoreAction(Session& s, const Table& t, const Json& params);
    void sendToPlayers(const Match& m, const Json& params);
    void sendVerdict(const Table& t, const Match& m, const Verdict& v);
    std::string displayName(const std::string& user);
    Json tableRecord(const Table& t);
    const std::string& tablesText();
    Json balances(const Match& m);
    Json playersInfo(const Match& m);
    Json ballMaps(const Match& m);
    void endAbandonedMatches(int64_t now);
    bool inRoom(const std::string& user, const std::string& room);
    void noteAway(const std::string& user);
    void userGone(const std::string& user);

    Store& store_;
    std::string secret_;
    std::function<int64_t()> now_;
    std::mt19937_64 random_;
    ServerLimits limits_;
    int listenFd_ = -1;
    int epollFd_ = -1;
    std::vector<epoll_event> ready_;
    static constexpr uint64_t kListenTag = ~uint64_t{0};
    uint16_t port_ = 0;
    std::string error_;
    int64_t nextId_ = 1;
    std::map<int64_t, std::unique_ptr<Session>> sessions_;
    int64_t resumeWindow_ = kDefaultResumeWindow;
    int64_t nextStep_ = 0;
    // Since when each player of a running match (match id, player) has been away from it.
    std::map<std::pair<int64_t, std::string>, int64_t> awaySince_;
    LoginLimiter logins_;
    // Every table's record as the list goes on the wire, made at
    // `tablesMadeAt_` changes of who waits where.
    std::string tablesText_;
    std::optional<uint64_t> tablesMadeAt_;
    std::function<int64_t()> steadyMs_;
    std::function<void(const std::string&)> log_;
};

}  // namespace mpserver
