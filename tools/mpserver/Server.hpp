#pragma once
// The multiplayer stand-in: sessions on 127.0.0.1 speaking the transport of
// src/platform/net/mp (length-prefixed JSON frames), logins checked against
// the social stand-in's signed tokens, zone "cricket" with one room per table,
// and the game's commands (Rules.cpp). One thread; it moves on only in poll().
//
// A connection that sends a bad frame (oversized, not JSON, not an object, not
// a transport message, or a command whose fields have the wrong types) is
// closed; the server and every other connection go on.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "Store.hpp"
#include "platform/net/mp/FramedSocket.hpp"
#include "platform/net/mp/Wire.hpp"

namespace mpserver {

inline constexpr const char* kZone = "cricket";

struct ServerLimits {
    size_t maxConnections = 128;
    int maxRefusedLogins = 5;  // then the connection is closed
};

class Server {
public:
    Server(Store& store, std::string secret, std::function<int64_t()> now, uint64_t seed, ServerLimits limits = {});
    ~Server();

    // How long a player may be away from his unfinished match before he loses it.
    void setResumeWindow(int64_t seconds) { resumeWindow_ = seconds; }
    static constexpr int64_t kDefaultResumeWindow = 120;

    bool listen(uint16_t port);
    uint16_t port() const { return port_; }
    const std::string& error() const { return error_; }
    void poll(int timeoutMs);

private:
    struct Session {
        int64_t id = 0;
        pv::mp::FramedSocket socket;
        std::string user;  // set while logged in
        std::string room;  // the room joined, if any
        int refused = 0;
        bool closing = false;  // flush what is queued, then close
    };
    using Json = nlohmann::json;

    void accept();
    void read(Session& s);
    void close(Session& s, const std::string& why);
    void onMessage(Session& s, const pv::mp::WireMessage& m);
    void onLogin(Session& s, const pv::mp::WireMessage& m);
    void reply(Session& s, pv::mp::WireMessage m);
    void sendExt(Session& s, const Json& params, const std::string& room = {});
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
    uint16_t port_ = 0;
    std::string error_;
    int64_t nextId_ = 1;
    std::map<int64_t, std::unique_ptr<Session>> sessions_;
    int64_t resumeWindow_ = kDefaultResumeWindow;
    int64_t nextStep_ = 0;
    // Since when each player of a running match (match id, player) has been away from it.
    std::map<std::pair<int64_t, std::string>, int64_t> awaySince_;
};

}  // namespace mpserver
