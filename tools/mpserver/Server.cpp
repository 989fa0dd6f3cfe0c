#include "Server.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <iostream>
#include <vector>

#include "platform/net/SignedToken.hpp"

namespace mpserver {

using pv::mp::WireKind;
using pv::mp::WireMessage;
using pv::mp::WireSide;

namespace {

bool plainId(const std::string& id) {
    if (id.empty() || id.size() > 64) return false;
    for (char c : id)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
    return true;
}

}  // namespace

Server::Server(Store& store, std::string secret, std::function<int64_t()> now, uint64_t seed, ServerLimits limits)
    : store_(store), secret_(std::move(secret)), now_(std::move(now)), random_(seed), limits_(limits) {}

Server::~Server() {
    sessions_.clear();
    if (listenFd_ >= 0) ::close(listenFd_);
}

bool Server::listen(uint16_t port) {
    listenFd_ = pv::mp::listenLoopback(port, port_, error_);
    return listenFd_ >= 0;
}

void Server::poll(int timeoutMs) {
    std::vector<pollfd> fds;
    std::vector<int64_t> ids;
    const bool listening = listenFd_ >= 0 && sessions_.size() < limits_.maxConnections;
    if (listening) fds.push_back({listenFd_, POLLIN, 0});
    for (auto& [id, s] : sessions_) {
        short events = s->closing ? 0 : POLLIN;
        if (s->socket.wantsWrite()) events |= POLLOUT;
        fds.push_back({s->socket.fd(), events, 0});
        ids.push_back(id);
    }
    if (::poll(fds.data(), fds.size(), timeoutMs) < 0) return;
    periodicStep();
    if (listening && (fds[0].revents & POLLIN)) accept();
    const size_t base = listening ? 1 : 0;
    for (size_t i = 0; i < ids.size(); ++i) {
        auto it = sessions_.find(ids[i]);
        if (it == sessions_.end()) continue;
        Session& s = *it->second;
        const short revents = fds[base + i].revents;
        if (!s.closing && (revents & (POLLIN | POLLHUP | POLLERR))) read(s);
    }
    // Write what is queued; close what is done.
    for (auto it = sessions_.begin(); it != sessions_.end();) {
        Session& s = *it->second;
        const bool ok = s.socket.flush();
        if (!ok || !s.socket.open() || (s.closing && !s.socket.wantsWrite())) {
            const std::string user = s.user;
            it = sessions_.erase(it);
            if (!user.empty()) userGone(user);
        } else {
            ++it;
        }
    }
}

void Server::accept() {
    for (;;) {
        if (sessions_.size() >= limits_.maxConnections) return;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        auto s = std::make_unique<Session>();
        s->id = nextId_++;
        s->socket = pv::mp::FramedSocket(fd);
        sessions_[s->id] = std::move(s);
    }
}

void Server::close(Session& s, const std::string& why) {
    std::cerr << "pitchvale-mpserver: closing connection " << s.id << ": " << why << "\n";
    s.closing = true;
}

void Server::read(Session& s) {
    const bool alive = s.socket.readAvailable();
    while (!s.closing) {
        auto frame = s.socket.next();
        if (!frame) break;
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
            std::cerr << "pitchvale-mpserver: " << e.what() << "\n";
        }
    }
    if (!alive && !s.closing) {
        s.socket.flush();
        s.socket.close();
    }
}

void Server::reply(Session& s, WireMessage m) {
    if (!s.socket.send(pv::mp::toWire(m, WireSide::FromServer))) close(s, "not reading its messages");
}

void Server::sendExt(Session& s, const Json& params, const std::string& room) {
    WireMessage m{WireKind::Ext};
    m.cmd = params.value("action", "");
    m.params = params;
    m.room = room;
    reply(s, std::move(m));
}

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
        case WireKind::Login: onLogin(s, m); return;
        case WireKind::Logout: {
            const std::string user = s.user;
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
            if (t) s.room = m.room;
            reply(s, answer);
            if (t) onJoinedRoom(s, *t);
            return;
        }
        case WireKind::Leave:
            if (s.room == m.room) s.room.clear();
            reply(s, m);
            return;
        case WireKind::Ext:
            if (s.user.empty()) return;  // only logged-in players are heard
            if (!onCommand(s, m.cmd, m.params, m.room)) close(s, "malformed command \"" + m.cmd.substr(0, 40) + "\"");
            return;
    }
}

void Server::onLogin(Session& s, const WireMessage& m) {
    WireMessage answer{WireKind::Login};
    std::string why;
    if (m.zone != kZone) why = "unknown zone";
    else if (!plainId(m.user)) why = "bad user name";
    else if (pv::checkSignedToken(secret_, m.user, m.password, now_()) != pv::TokenCheck::Valid)
        why = "the access token was refused";
    if (!why.empty()) {
        // The token itself is never written anywhere.
        answer.error = why;
        reply(s, answer);
        if (++s.refused >= limits_.maxRefusedLogins) close(s, "too many refused logins");
        return;
    }
    if (!s.user.empty() && s.user != m.user) {
        const std::string old = s.user;
        s.user.clear();
        userGone(old);
    }
    s.user = m.user;
    s.room.clear();
    answer.ok = true;
    reply(s, answer);
    tableAction(s);  // the list comes unasked after each login
}

void Server::userGone(const std::string& user) {
    if (sessionOf(user)) return;  // still here on another connection
    noteAway(user);
    for (const Table& t : store_.tables()) {
        if (store_.waiting(t.id) != user) continue;
        store_.clearWaiting(t.id);
        toEveryone({{"action", "TableUpdateAction"}, {"tableId", t.id}, {"status", "JOIN"}, {"lastFbId", user},
                    {"lastPlayerName", displayName(user)}});
    }
}

}  // namespace mpserver
