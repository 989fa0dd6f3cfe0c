/*
 * Runs the connections of the server from one epoll loop. Each poll() refreshes what every socket
 * waits for, runs the periodic step, accepts, serves a few frames per session, applies the
 * deadlines, then flushes and removes finished sessions. Frames become wire messages in serve(),
 * go through onMessage(), and game commands pass on to onCommand(). Ending a session takes two
 * steps: close() only marks it, so that loops and references stay valid, and drop() erases it and
 * releases its player through userGone().
 */
#include "Server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <iostream>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "platform/net/SignedToken.hpp"

namespace mpserver {

using pv::mp::WireKind;
using pv::mp::WireMessage;
using pv::mp::WireSide;

namespace {

// Connections taken from the listen queue in one round, so that a flood of
// them does not hold back serving the ones already open.
constexpr int kAcceptsPerRound = 64;

// Accepts 1 to 64 letters, digits, "_" or "-". The cast is needed because isalnum is undefined for
// a negative char.
bool plainId(const std::string& id) {
    if (id.empty() || id.size() > 64) return false;
    for (char c : id)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
    return true;
}

// Session deadlines and the login limiter run on this monotonic clock, so setting the system time
// does not disturb them; token checks use now_ instead.
int64_t steadyNowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// Raises the soft limit towards connections + kReservedFiles, as far as the hard limit lets it,
// and returns how many connections then fit. With a hard limit below that sum the result is the
// limit minus kReservedFiles, but at least 1. If the limit cannot be read, the request is returned
// unchanged.
size_t fitOpenFileLimit(size_t connections) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return connections;
    const rlim_t wanted = static_cast<rlim_t>(connections + kReservedFiles);
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < wanted) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= wanted) return connections;
    return limit.rlim_cur > kReservedFiles + 1 ? static_cast<size_t>(limit.rlim_cur) - kReservedFiles : 1;
}

Server::Server(Store& store, std::string secret, std::function<int64_t()> now, uint64_t seed, ServerLimits limits)
    : store_(store),
      secret_(std::move(secret)),
      now_(std::move(now)),
      random_(seed),
      limits_(limits),
      logins_(limits.addressLogins),
      steadyMs_(steadyNowMs),
      log_([](const std::string& line) { std::cerr << "pitchvale-mpserver: " << line << "\n"; }) {
    limits_.maxConnections = std::max<size_t>(limits_.maxConnections, 1);
    // With zero frames per round a held frame would never be served, while poll() would keep
    // returning without waiting.
    limits_.framesPerRound = std::max(limits_.framesPerRound, 1);
    epollFd_ = ::epoll_create1(EPOLL_CLOEXEC);
    // A failure here does not throw: listen() returns false and poll() only sleeps.
    if (epollFd_ < 0) error_ = std::string("epoll: ") + std::strerror(errno);
}

Server::~Server() {
    // Sessions go without drop(), so no userGone() runs and no seat is freed or announced at
    // shutdown.
    sessions_.clear();
    if (listenFd_ >= 0) ::close(listenFd_);
    if (epollFd_ >= 0) ::close(epollFd_);
}

// Skips the system call when the event mask is unchanged. `registered` is updated only on success,
// so poll() tries a failed change again in the next round.
bool Server::watch(int fd, uint64_t tag, uint32_t& registered, uint32_t wanted, bool adding) {
    if (!adding && registered == wanted) return true;
    epoll_event ev{wanted, {.u64 = tag}};
    if (::epoll_ctl(epollFd_, adding ? EPOLL_CTL_ADD : EPOLL_CTL_MOD, fd, &ev) != 0) return false;
    registered = wanted;
    return true;
}

bool Server::listen(uint16_t port) {
    // The cap is settled before the socket opens, so makeRoom() starts replacing connections
    // before descriptors run out.
    const size_t fits = fitOpenFileLimit(limits_.maxConnections);
    if (fits < limits_.maxConnections) {
        log_("the open-file limit holds " + std::to_string(fits) + " connections, not " +
             std::to_string(limits_.maxConnections));
        limits_.maxConnections = fits;
    }
    if (epollFd_ < 0) return false;
    listenFd_ = pv::mp::listenLoopback(port, port_, error_);
    // The listening socket is always heard: at the cap a new connection
    // replaces an idle one instead of waiting in the queue.
    uint32_t registered = 0;
    if (listenFd_ >= 0 && !watch(listenFd_, kListenTag, registered, EPOLLIN, true)) {
        error_ = std::string("epoll: ") + std::strerror(errno);
        ::close(listenFd_);
        listenFd_ = -1;
    }
    return listenFd_ >= 0;
}

void Server::poll(int timeoutMs) {
    if (epollFd_ < 0) {
        ::poll(nullptr, 0, timeoutMs);  // nothing can be heard: the step only waits
        return;
    }
    bool framesHeld = false;
    for (auto& [id, s] : sessions_) {
        // A session that is closing or whose peer has closed is no longer read. EPOLLOUT is asked
        // for only while output is queued, because a writable socket would otherwise end every
        // wait at once.
        uint32_t events = s->closing || s->peerClosed ? 0u : uint32_t{EPOLLIN};
        if (s->socket.wantsWrite()) events |= uint32_t{EPOLLOUT};
        if (s->socket.open()) watch(s->socket.fd(), static_cast<uint64_t>(id), s->events, events);
        // Frames already read into memory raise no epoll event, so the wait below must not block
        // while there are such frames.
        if (!s->closing && (s->socket.hasFrame() || s->peerClosed)) framesHeld = true;
    }
    // One slot more than the sessions, for the listening socket.
    ready_.resize(sessions_.size() + 1);
    const int n = ::epoll_wait(epollFd_, ready_.data(), static_cast<int>(ready_.size()), framesHeld ? 0 : timeoutMs);
    // A failed wait, such as one interrupted by a signal, skips the whole round, the periodic step
    // included.
    if (n < 0) return;
    periodicStep();
    const int64_t now = steadyMs_();
    // Connections in the order their bytes came, a few frames each; then
    // those with frames held from an earlier round.
    bool acceptNow = false;
    // Holds ids and not pointers: accept() below may drop a session to make room, so each id is
    // looked up again before it is served.
    std::vector<std::pair<int64_t, bool>> order;  // session, readable
    std::unordered_set<int64_t> ready;
    order.reserve(static_cast<size_t>(n) + 1);
    // Hangups and errors count as readable, so that the read in serve() meets the end of the
    // connection.
    constexpr uint32_t kReadable = EPOLLIN | EPOLLHUP | EPOLLERR | EPOLLRDHUP;
    for (int k = 0; k < n; ++k) {
        const epoll_event& e = ready_[static_cast<size_t>(k)];
        if (e.data.u64 == kListenTag) acceptNow = true;
        else {
            order.emplace_back(static_cast<int64_t>(e.data.u64), (e.events & kReadable) != 0);
            ready.insert(order.back().first);
        }
    }
    // Sessions already listed by epoll are left out, or they would be served twice in one round.
    for (auto& [id, s] : sessions_)
        if (!s->closing && (s->socket.hasFrame() || s->peerClosed) && !ready.count(id)) order.emplace_back(id, false);
    if (acceptNow) accept();
    for (const auto& [id, readable] : order) {
        auto it = sessions_.find(id);
        if (it == sessions_.end() || it->second->closing) continue;
        serve(*it->second, readable, now);
        // Its answers go out now, in the order the requests came; a broken
        // connection is found and dropped with the rest below.
        it->second->socket.flush();
    }
    expire(now);
    // Write what is queued; close what is done.
    for (auto it = sessions_.begin(); it != sessions_.end();) {
        Session& s = *it->second;
        const bool ok = s.socket.flush();
        // Taken before drop() erases the entry. The userGone() called from there may mark other
        // sessions as closing but erases none, so `next` stays valid.
        const auto next = std::next(it);
        // A closing session stays while it has output to write, so that a last error reply can
        // still go out; expire() ends that wait.
        if (!ok || !s.socket.open() || (s.closing && !s.socket.wantsWrite())) drop(it->first);
        it = next;
    }
}

// Connections beyond the round's share stay in the listen queue, and epoll reports the socket
// again in the next round because it is level-triggered.
void Server::accept() {
    for (int i = 0; i < kAcceptsPerRound; ++i) {
        sockaddr_in peer{};
        socklen_t len = sizeof peer;
        const int fd = ::accept4(listenFd_, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        char text[INET_ADDRSTRLEN] = "?";
        ::inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
        adopt(fd, text);
    }
}

// Takes over the descriptor: on each refusal it is closed here, and the caller must not use it
// again.
bool Server::adopt(int fd, const std::string& address) {
    if (!makeRoom()) {
        log_("refused a connection from " + address + ": every connection is in a running match");
        ::close(fd);
        return false;
    }
    // Answers go out as they are written: a reply must not wait for the
    // acknowledgement of the one before it.
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    auto s = std::make_unique<Session>();
    // The id is also the epoll tag. Ids count up and are not reused, so an event for a dropped
    // session cannot reach a new one that got the same descriptor number.
    s->id = nextId_++;
    if (!watch(fd, static_cast<uint64_t>(s->id), s->events, EPOLLIN, true)) {
        log_(std::string("refused a connection from ") + address + ": epoll: " + std::strerror(errno));
        ::close(fd);
        return false;
    }
    s->socket = pv::mp::FramedSocket(fd);
    s->address = address;
    s->connectedMs = s->lastFrameMs = steadyMs_();
    sessions_[s->id] = std::move(s);
    return true;
}

// Needs both a login and a joined room: a player who has left the room of his match is not
// protected from makeRoom().
bool Server::inRunningMatch(const Session& s) {
    if (s.user.empty() || s.room.empty()) return false;
    try {
        auto t = store_.tableByRoom(s.room);
        return t && store_.runningMatch(t->id, s.user) != nullptr;
    } catch (const std::exception& e) {
        log_(e.what());
        return true;  // not known to be free: kept
    }
}

// Returns false only when the cap is reached and no session may be dropped. Sorting is by rank
// before idle time: a session without login last heard at 900 goes before a logged-in one last
// heard at 100.
bool Server::makeRoom() {
    if (sessions_.size() < limits_.maxConnections) return true;
    // Closing connections first, then those not logged in, then the rest;
    // within each, the one idle the longest.
    std::vector<std::tuple<int, int64_t, int64_t>> order;
    order.reserve(sessions_.size());
    for (auto& [id, s] : sessions_) order.emplace_back(s->closing ? 0 : s->user.empty() ? 1 : 2, s->lastFrameMs, id);
    std::sort(order.begin(), order.end());
    for (const auto& [rank, lastFrame, id] : order) {
        Session& s = *sessions_.at(id);
        // The store is asked only about candidates reached in this order, not about every session.
        if (rank == 2 && inRunningMatch(s)) continue;
        if (rank > 0) log_("closing connection " + std::to_string(id) + ": idle the longest at the connection cap");
        drop(id);
        return true;
    }
    return false;
}

void Server::drop(int64_t id) {
    auto it = sessions_.find(id);
    if (it == sessions_.end()) return;
    // The name is copied because the session dies with the erase, and the erase comes first so
    // that userGone() does not find this very session.
    const std::string user = it->second->user;
    sessions_.erase(it);
    if (!user.empty()) userGone(user);
}

// Only marks the session; the end of poll() removes it. Callers may go on using the reference, and
// those looping over the sessions keep valid iterators.
void Server::close(Session& s, const std::string& why) {
    log_("closing connection " + std::to_string(s.id) + ": " + why);
    s.closing = true;
    s.closingSinceMs = steadyMs_();
}

// Handles at most framesPerRound frames, so a busy client cannot hold up the others; the rest wait
// for the next round. With a limit of 4 and 10 frames held, they take three rounds.
void Server::serve(Session& s, bool readable, int64_t now) {
    // Frames held are served before more bytes are read, which bounds what
    // one connection can make the server hold.
    if (readable && !s.peerClosed && !s.socket.hasFrame() && !s.socket.readAvailable()) s.peerClosed = true;
    for (int served = 0; served < limits_.framesPerRound && !s.closing; ++served) {
        auto frame = s.socket.next();
        if (!frame) break;
        s.lastFrameMs = now;
        // A complete frame ends the unfinished one's clock; it starts again below if bytes are
        // left over.
        s.partialSinceMs = -1;
        if (!frame->message) {
            close(s, std::string("bad frame (") + pv::mp::describe(frame->error) + ")");
            break;
        }
        std::string why;
        auto m = pv::mp::parseWire(*frame->message, WireSide::FromClient, why);
        if (!m) {
            close(s, "bad message (" + why + ")");
            break;
        }
        try {
            onMessage(s, *m);
        } catch (const std::exception& e) {
            // A store failure ends this request, not the server.
            log_(e.what());
        }
    }
    // With frames still held, a peer's close is not acted on yet: what it sent before closing is
    // served first.
    if (s.closing || s.socket.hasFrame()) return;
    if (s.peerClosed) {
        s.socket.flush();
        s.socket.close();
    } else if (s.socket.pendingBytes() > 0 && s.partialSinceMs < 0) {
        // Set once per unfinished frame and not moved by further bytes, so sending a frame in tiny
        // pieces does not extend its deadline.
        s.partialSinceMs = now;
    }
}

// At most one case applies to a session in a round. loggedInOnce outlives a logout, so a client
// that logged out is not held to the login deadline again.
void Server::expire(int64_t now) {
    for (auto& [id, sp] : sessions_) {
        Session& s = *sp;
        if (s.closing) {
            if (now - s.closingSinceMs > limits_.closeLingerMs) s.socket.close();  // it does not read: gone
        } else if (!s.loggedInOnce && now - s.connectedMs > limits_.loginDeadlineMs) {
            close(s, "no login in time");
        } else if (s.partialSinceMs >= 0 && now - s.partialSinceMs > limits_.frameDeadlineMs) {
            close(s, "a frame was left unfinished");
        }
    }
}

// A failed send marks the session as closing, so callers that send several messages need not check
// each one.
void Server::reply(Session& s, WireMessage m) {
    if (!s.socket.send(pv::mp::toWire(std::move(m), WireSide::FromServer))) close(s, "not reading its messages");
}

void Server::sendExt(Session& s, Json params, const std::string& room) {
    WireMessage m{WireKind::Ext};
    // Read before params is moved away on the next line.
    m.cmd = params.value("action", "");
    m.params = std::move(params);
    m.room = room;
    reply(s, std::move(m));
}

// Not for an empty name: sessions without a login carry one and would match.
Server::Session* Server::sessionOf(const std::string& user) {
    Session* found = nullptr;
    for (auto& [id, s] : sessions_)
        if (s->user == user && !s->closing) found = s.get();  // the latest login wins
    return found;
}

void Server::toEveryone(const Json& params) {
    for (auto& [id, s] : sessions_)
        if (!s->user.empty() && !s->closing) sendExt(*s, params);
}

void Server::onMessage(Session& s, const WireMessage& m) {
    switch (m.kind) {
        case WireKind::Login:
            onLogin(s, m);
            return;
        case WireKind::Logout: {
            const std::string user = s.user;
            // Cleared before userGone(), which would otherwise find this session and take the
            // player as still present.
            s.user.clear();
            s.room.clear();
            reply(s, WireMessage{WireKind::Logout});
            if (!user.empty()) userGone(user);
            return;
        }
        case WireKind::Join: {
            WireMessage answer{WireKind::Join};
            answer.room = m.room;
            const Table* t = s.user.empty() ? nullptr : store_.tableByRoom(m.room);
            answer.ok = t != nullptr;
            if (!t) answer.error = s.user.empty() ? "not logged in" : "no such room";
            // A refused join leaves the session in the room it had.
            if (t) s.room = m.room;
            reply(s, answer);
            if (t) onJoinedRoom(s, *t);
            return;
        }
        case WireKind::Leave:
            // Leaving some other room changes nothing, but is answered all the same.
            if (s.room == m.room) s.room.clear();
            reply(s, m);
            return;
        case WireKind::Ext:
            if (s.user.empty()) return;  // only logged-in players are heard
            // False means the parameters were malformed or named another player, which costs the
            // connection; unknown commands return true and are only logged.
            if (!onCommand(s, m.cmd, m.params, m.room)) close(s, "malformed command \"" + m.cmd.substr(0, 40) + "\"");
            return;
    }
}

// Refusals are counted twice: per address in logins_, and per connection in s.refused. A try from
// a blocked address is answered without looking at the token and does not count against the
// address again, so it does not prolong the block, but it still counts for the connection.
void Server::onLogin(Session& s, const WireMessage& m) {
    WireMessage answer{WireKind::Login};
    std::string why;
    const int64_t now = steadyMs_();
    const bool blocked = !logins_.allows(s.address, now);
    if (blocked) why = "too many refused logins from this address, try again later";
    else if (m.zone != kZone) why = "unknown zone";
    else if (!plainId(m.user)) why = "bad user name";
    else if (pv::checkSignedToken(secret_, m.user, m.password, now_()) != pv::TokenCheck::Valid)
        why = "the access token was refused";
    if (!why.empty()) {
        // The token itself is never written anywhere.
        answer.error = why;
        reply(s, answer);
        if (!blocked && logins_.refused(s.address, now)) log_("logins from " + s.address + " refused for a while");
        if (++s.refused >= limits_.maxRefusedLogins) close(s, "too many refused logins");
        return;
    }
    // One connection can change players: the old one is released as if he had disconnected, with
    // his name cleared first so that sessionOf() no longer finds him here.
    if (!s.user.empty() && s.user != m.user) {
        const std::string old = s.user;
        s.user.clear();
        userGone(old);
    }
    s.user = m.user;
    s.loggedInOnce = true;
    // A repeated login, even as the same player, has to join its room again.
    s.room.clear();
    answer.ok = true;
    reply(s, answer);
    tableAction(s);  // the list comes unasked after each login
}

// Call it only after the session has been erased or its user cleared, or the check below ends it
// at once. For a player in a running match noteAway() starts the resume window; a seat where he
// was waiting is freed and announced to everyone.
void Server::userGone(const std::string& user) {
    if (sessionOf(user)) return;  // still here on another connection
    noteAway(user);
    for (const Table& t : store_.tables()) {
        if (store_.waiting(t.id) != user) continue;
        store_.clearWaiting(t.id);
        toEveryone({{"action", "TableUpdateAction"},
                    {"tableId", t.id},
                    {"status", "JOIN"},
                    {"lastFbId", user},
                    {"lastPlayerName", displayName(user)}});
    }
}

}  // namespace mpserver
