// The two stand-in servers under load, each beside a minimal peer of its own:
// a small epoll server in a process of its own that answers the same requests
// (or frames) with the stand-in's own reply, captured first, and does nothing
// else. What the stand-in costs beyond reading and writing sockets shows as
// the ratio of its rate to the peer's ("vs_peer").
//
// - GameServer/DurableReports: "pitchvale.updateUserScore" with an
//   Idempotency-Key, on a database file, each answer after its commit.
// - GameServer/GetRank: "pitchvale.getRank".
// - MpServer/TableAction: the "TableAction" command of a logged-in player.
// - Growth: "pitchvale.getUserRank" and "pitchvale.getTopper" with 1,000,
//   10,000 and 100,000 players, and the two-player join with as many stored
//   matches, each seeded straight into the server's file ("vs_1000": the cost
//   against the smallest size).
//
// Clients keep their connection, send one request, wait for its answer and
// send the next; they run on four threads of the benchmark. The stand-in and
// its peer take turns, three rounds each, and each side's median round counts.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sqlite3.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "../tests/game/ServerProcess.hpp"
#include "platform/net/SignedToken.hpp"
#include "platform/net/amf/Remoting.hpp"
#include "platform/net/mp/Frame.hpp"
#include "platform/net/mp/Wire.hpp"

using namespace pv;
using SteadyClock = std::chrono::steady_clock;

namespace {

constexpr auto kWarmUp = std::chrono::milliseconds(300);
constexpr auto kMeasured = std::chrono::milliseconds(800);
// Rounds of the stand-in and its peer in turn: the machine's load drifts
// over seconds, and taking turns lets the drift touch both alike.
constexpr int kRounds = 3;

std::string besideMe(const char* name) {
    std::error_code ec;
    return (std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / name).string();
}

// A folder of its own for the run's database files, gone at the end.
struct ScratchDir {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("server_bench_" + std::to_string(::getpid()));
    ScratchDir() { std::filesystem::create_directories(path); }
    ~ScratchDir() { std::filesystem::remove_all(path); }
    std::string file(const std::string& name) const { return (path / name).string(); }
};

ScratchDir& scratch() {
    static ScratchDir dir;
    return dir;
}

int connectTo(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

// --- the two ways of cutting a byte stream into messages ---------------------

enum class Framing { Http, Frames };

// The length of the first whole message in `in`, or 0 while it is not all there.
size_t wholeMessage(Framing framing, std::string_view in) {
    if (framing == Framing::Frames) {
        if (in.size() < 4) return 0;
        const auto* b = reinterpret_cast<const unsigned char*>(in.data());
        const size_t length = size_t{b[0]} << 24 | size_t{b[1]} << 16 | size_t{b[2]} << 8 | b[3];
        return in.size() >= 4 + length ? 4 + length : 0;
    }
    const size_t headEnd = in.find("\r\n\r\n");
    if (headEnd == std::string_view::npos) return 0;
    size_t length = 0;
    const std::string_view head = in.substr(0, headEnd);
    for (std::string_view name : {"Content-Length: ", "content-length: "})
        if (size_t at = head.find(name); at != std::string_view::npos)
            length = std::strtoul(std::string(head.substr(at + name.size(), 12)).c_str(), nullptr, 10);
    return in.size() >= headEnd + 4 + length ? headEnd + 4 + length : 0;
}

std::string frame(const nlohmann::json& message) { return mp::encodeFrame(message); }

// --- the minimal peer ---------------------------------------------------------

// An epoll loop in a child process on a free loopback port: each whole message
// is answered at once with what `answer` gives for it.
class PeerServer {
public:
    PeerServer(Framing framing, std::function<std::string(std::string_view)> answer) {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        int one = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd, SOMAXCONN);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        pid_ = ::fork();
        if (pid_ == 0) {
            serve(fd, framing, answer);
            ::_exit(0);
        }
        ::close(fd);
    }
    ~PeerServer() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    PeerServer(const PeerServer&) = delete;
    PeerServer& operator=(const PeerServer&) = delete;
    int port() const { return port_; }

private:
    [[noreturn]] static void serve(int listenFd, Framing framing,
                                   const std::function<std::string(std::string_view)>& answer) {
        int ep = ::epoll_create1(0);
        epoll_event ev{EPOLLIN, {.fd = listenFd}};
        ::epoll_ctl(ep, EPOLL_CTL_ADD, listenFd, &ev);
        std::map<int, std::string> in;
        epoll_event events[256];
        char buf[65536];
        for (;;) {
            int n = ::epoll_wait(ep, events, 256, -1);
            for (int i = 0; i < n; ++i) {
                const int fd = events[i].data.fd;
                if (fd == listenFd) {
                    for (int c; (c = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0;) {
                        int one = 1;
                        ::setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                        epoll_event cev{EPOLLIN, {.fd = c}};
                        ::epoll_ctl(ep, EPOLL_CTL_ADD, c, &cev);
                    }
                    continue;
                }
                ssize_t got = ::recv(fd, buf, sizeof buf, 0);
                if (got <= 0) {
                    ::close(fd);
                    in.erase(fd);
                    continue;
                }
                std::string& pending = in[fd];
                pending.append(buf, static_cast<size_t>(got));
                std::string out;
                while (size_t whole = wholeMessage(framing, pending)) {
                    out += answer(std::string_view(pending).substr(0, whole));
                    pending.erase(0, whole);
                }
                // Replies are small: a loopback socket takes them whole.
                if (!out.empty()) ::send(fd, out.data(), out.size(), MSG_NOSIGNAL);
            }
        }
    }

    pid_t pid_ = -1;
    int port_ = 0;
};

// --- clients ------------------------------------------------------------------

struct Load {
    Framing framing = Framing::Http;
    // The next request of client `client`, the `seq`th it sends (from 0).
    std::function<std::string(int client, uint64_t seq)> request;
    // Whether a message that came ends the answer to the request in flight.
    std::function<bool(std::string_view message)> answerEnds = [](std::string_view) { return true; };
};

struct LoadResult {
    double perSecond = 0;
    double p99Ms = 0;
    size_t unanswered = 0;  // clients that could not connect or got no answer in the end
};

LoadResult runLoad(int port, int clients, const Load& load) {
    const int threads = std::min(clients, 4);
    const auto start = SteadyClock::now();
    const auto from = start + kWarmUp, until = from + kMeasured;
    std::vector<std::vector<double>> latencies(static_cast<size_t>(threads));
    std::atomic<size_t> unanswered{0};
    auto drive = [&](int t) {
        struct Client {
            int id, fd;
            uint64_t seq = 0;
            std::string in;
            SteadyClock::time_point sent;
        };
        std::vector<Client> mine;
        int ep = ::epoll_create1(0);
        auto sendNext = [&](Client& c) {
            const std::string r = load.request(c.id, c.seq++);
            c.sent = SteadyClock::now();
            ::send(c.fd, r.data(), r.size(), MSG_NOSIGNAL);
        };
        for (int id = t; id < clients; id += threads) {
            int fd = connectTo(port);
            if (fd < 0) {
                ++unanswered;
                continue;
            }
            mine.push_back({id, fd, 0, {}, {}});
        }
        for (size_t i = 0; i < mine.size(); ++i) {
            epoll_event ev{EPOLLIN, {.u64 = i}};
            ::epoll_ctl(ep, EPOLL_CTL_ADD, mine[i].fd, &ev);
            sendNext(mine[i]);
        }
        std::vector<bool> waiting(mine.size(), true);
        epoll_event events[256];
        char buf[65536];
        while (SteadyClock::now() < until) {
            int n = ::epoll_wait(ep, events, 256, 50);
            for (int i = 0; i < n; ++i) {
                Client& c = mine[events[i].data.u64];
                ssize_t got = ::recv(c.fd, buf, sizeof buf, 0);
                if (got <= 0) {
                    ::epoll_ctl(ep, EPOLL_CTL_DEL, c.fd, nullptr);
                    continue;
                }
                c.in.append(buf, static_cast<size_t>(got));
                bool ended = false;
                while (size_t whole = wholeMessage(load.framing, c.in)) {
                    ended = ended || load.answerEnds(std::string_view(c.in).substr(0, whole));
                    c.in.erase(0, whole);
                }
                if (!ended) continue;
                const auto now = SteadyClock::now();
                if (now >= from && now < until)
                    latencies[static_cast<size_t>(t)].push_back(
                        std::chrono::duration<double, std::milli>(now - c.sent).count());
                waiting[events[i].data.u64] = false;
                if (now < until) {
                    waiting[events[i].data.u64] = true;
                    sendNext(c);
                }
            }
        }
        for (size_t i = 0; i < mine.size(); ++i) {
            if (waiting[i] && SteadyClock::now() - mine[i].sent > std::chrono::seconds(1)) ++unanswered;
            ::close(mine[i].fd);
        }
        ::close(ep);
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) pool.emplace_back(drive, t);
    for (auto& th : pool) th.join();

    std::vector<double> all;
    for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
    LoadResult r;
    r.unanswered = unanswered;
    r.perSecond = static_cast<double>(all.size()) / std::chrono::duration<double>(kMeasured).count();
    if (!all.empty()) {
        auto at = all.begin() + static_cast<std::ptrdiff_t>(all.size() * 99 / 100);
        std::nth_element(all.begin(), at, all.end());
        r.p99Ms = *at;
    }
    return r;
}

// One request on a connection of its own, and all that came back until the answer ended.
std::string exchangeOnce(int port, const Load& load, int client, uint64_t seq) {
    int fd = connectTo(port);
    if (fd < 0) return {};
    std::string request = load.request(client, seq), in, answer;
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    char buf[65536];
    for (bool ended = false; !ended;) {
        ssize_t got = ::recv(fd, buf, sizeof buf, 0);
        if (got <= 0) break;
        in.append(buf, static_cast<size_t>(got));
        while (size_t whole = wholeMessage(load.framing, in)) {
            answer += in.substr(0, whole);
            ended = ended || load.answerEnds(std::string_view(in).substr(0, whole));
            in.erase(0, whole);
        }
    }
    ::close(fd);
    return answer;
}

void reportAgainstPeer(benchmark::State& state, const LoadResult& mine, const LoadResult& peer, const char* rate) {
    state.counters[rate] = mine.perSecond;
    state.counters["p99_ms"] = mine.p99Ms;
    state.counters["peer_per_s"] = peer.perSecond;
    state.counters["peer_p99_ms"] = peer.p99Ms;
    state.counters["vs_peer"] = peer.perSecond > 0 ? mine.perSecond / peer.perSecond : 0;
    if (mine.unanswered) state.counters["unanswered"] = static_cast<double>(mine.unanswered);
}

// The round with the median rate (the most unanswered clients of any round kept).
LoadResult median(std::vector<LoadResult> rounds) {
    size_t unanswered = 0;
    for (const LoadResult& r : rounds) unanswered = std::max(unanswered, r.unanswered);
    auto at = rounds.begin() + static_cast<std::ptrdiff_t>(rounds.size() / 2);
    std::nth_element(rounds.begin(), at, rounds.end(),
                     [](const LoadResult& a, const LoadResult& b) { return a.perSecond < b.perSecond; });
    LoadResult r = *at;
    r.unanswered = unanswered;
    return r;
}

// The stand-in on `minePort` and the peer on `peerPort` in turn, with the load
// `loadOf` makes for each round (rounds numbered from 0 across both sides).
void reportAgainstPeer(benchmark::State& state, int minePort, int peerPort, int clients,
                       const std::function<Load(int round)>& loadOf, const char* rate) {
    std::vector<LoadResult> mine, theirs;
    for (int r = 0; r < kRounds; ++r) {
        mine.push_back(runLoad(minePort, clients, loadOf(2 * r)));
        theirs.push_back(runLoad(peerPort, clients, loadOf(2 * r + 1)));
    }
    reportAgainstPeer(state, median(mine), median(theirs), rate);
}

// --- the game server ----------------------------------------------------------

std::string httpPost(const amf::Bytes& body, const std::string& extraHeaders = "") {
    std::string r = "POST /qv_amfphp/Amfphp/ HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-amf\r\n" +
                    extraHeaders + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    r.append(body.begin(), body.end());
    return r;
}

std::vector<amf::Value> scoreReport(const std::string& id) {
    return {id, "Bench Player",        "bench@example.com", "IN", 34, 30, 1, 1, 1, 1, -34, 0, 4, 1, 0, 0,
            3,  R"({"training":true})"};
}

Load reportLoad(uint64_t run) {
    Load load;
    load.request = [run](int client, uint64_t seq) {
        const std::string key =
            "bench-" + std::to_string(run) + "-" + std::to_string(client) + "-" + std::to_string(seq);
        const std::string id = "fb_bench_" + std::to_string(client);
        return httpPost(amf::encodeRequest("pitchvale.updateUserScore", "/1", scoreReport(id)),
                        "Idempotency-Key: " + key + "\r\nAuthorization: Bearer " + test::testToken(id) + "\r\n");
    };
    return load;
}

Load rankLoad() {
    Load load;
    const std::string request = httpPost(amf::encodeRequest("pitchvale.getRank", "/1", {"kro_2019"}));
    load.request = [request](int, uint64_t) { return request; };
    return load;
}

// The stand-in and the peer answering with the stand-in's reply, in turn.
void AgainstThePeer(benchmark::State& state, const std::function<Load(int round)>& loadOf,
                    std::vector<std::string> args, const char* rate, const char* binary = "pitchvale-gameserver") {
    const int clients = static_cast<int>(state.range(0));
    for (auto _ : state) {
        test::ServerProcess server(besideMe(binary), std::move(args));
        if (!server.running()) {
            state.SkipWithError("could not start the stand-in beside the benchmark");
            return;
        }
        const Load first = loadOf(-1);
        const std::string canned = exchangeOnce(server.port(), first, 1000000, 0);
        PeerServer peer(first.framing, [canned](std::string_view) { return canned; });
        reportAgainstPeer(state, server.port(), peer.port(), clients, loadOf, rate);
    }
}

// The sizes every run is measured at: clients for the load runs, stored
// players or matches for the growth tables.
void measuredAt(benchmark::internal::Benchmark* b, const char* argName, std::initializer_list<int64_t> sizes) {
    b->ArgName(argName);
    for (int64_t n : sizes) b->Arg(n);
    b->Iterations(1)->Unit(benchmark::kMillisecond);
}
void atEveryLoad(benchmark::internal::Benchmark* b) { measuredAt(b, "clients", {1, 16, 64, 256}); }
void atEverySize(benchmark::internal::Benchmark* b) { measuredAt(b, "players", {1000, 10000, 100000}); }
void atEveryStore(benchmark::internal::Benchmark* b) { measuredAt(b, "matches", {1000, 10000, 100000}); }

void DurableReports(benchmark::State& state) {
    static uint64_t runs = 0;
    const std::string db = scratch().file("reports_" + std::to_string(++runs) + ".sqlite");
    // Each round its own reports: a repeated key would be answered without a write.
    const uint64_t run = runs;
    const auto loadOf = [run](int round) { return reportLoad(run * 100 + static_cast<uint64_t>(round + 1)); };
    AgainstThePeer(state, loadOf, {"--db", db}, "reports_per_s");
}
BENCHMARK(DurableReports)->Name("GameServer/DurableReports")->Apply(atEveryLoad);

void GetRank(benchmark::State& state) {
    AgainstThePeer(
        state, [](int) { return rankLoad(); }, {}, "requests_per_s");
}
BENCHMARK(GetRank)->Name("GameServer/GetRank")->Apply(atEveryLoad);

// --- the two-player server ----------------------------------------------------

std::string mpUser(int client) { return "fb_mp_" + std::to_string(client); }

std::string mpLogin(int client) {
    const std::string id = mpUser(client);
    return frame({{"t", "login"}, {"user", id}, {"zone", "cricket"}, {"password", test::testToken(id)}});
}

bool isCommand(std::string_view message, const char* cmd) {
    return message.find(std::string("\"cmd\":\"") + cmd + "\"") != std::string_view::npos;
}

// Logged in with the first request, then the table list asked for again and again.
Load tableLoad() {
    Load load;
    load.framing = Framing::Frames;
    load.request = [](int client, uint64_t seq) {
        if (seq == 0) return mpLogin(client);
        return frame({{"t", "ext"}, {"cmd", "TableAction"}, {"params", {{"fbId", mpUser(client)}}}});
    };
    load.answerEnds = [](std::string_view m) { return isCommand(m, "TableAction"); };
    return load;
}

void MpTableAction(benchmark::State& state) {
    const Load load = tableLoad();
    const int clients = static_cast<int>(state.range(0));
    for (auto _ : state) {
        test::ServerProcess server(besideMe("pitchvale-mpserver"));
        if (!server.running()) {
            state.SkipWithError("could not start pitchvale-mpserver beside the benchmark");
            return;
        }
        const std::string afterLogin = exchangeOnce(server.port(), load, 1000000, 0);
        const size_t tableAt = wholeMessage(Framing::Frames, afterLogin);  // the login's own answer first
        const std::string tables = afterLogin.substr(std::min(tableAt, afterLogin.size()));
        PeerServer peer(Framing::Frames, [afterLogin, tables](std::string_view m) {
            return m.find("\"login\"") != std::string_view::npos ? afterLogin : tables;
        });
        reportAgainstPeer(
            state, server.port(), peer.port(), clients, [&load](int) { return load; }, "replies_per_s");
    }
}
BENCHMARK(MpTableAction)->Name("MpServer/TableAction")->Apply(atEveryLoad);

// --- growth -------------------------------------------------------------------

// Runs `sql` with each row's values bound by `bind` in one transaction.
bool seedRows(const std::string& db, const std::string& sql, int rows,
              const std::function<void(sqlite3_stmt*, int)>& bind) {
    sqlite3* h = nullptr;
    bool ok = sqlite3_open(db.c_str(), &h) == SQLITE_OK;
    sqlite3_stmt* stmt = nullptr;
    ok = ok && sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(h, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK;
    for (int i = 0; ok && i < rows; ++i) {
        bind(stmt, i);
        ok = sqlite3_step(stmt) == SQLITE_DONE;
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    ok = ok && sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(h);
    return ok;
}

struct Latency {
    double meanUs = 0, p99Us = 0;
};

// `calls` requests one after another on one connection.
Latency sequentialLatency(int port, const Load& load, int calls) {
    int fd = connectTo(port);
    std::vector<double> took;
    std::string in;
    char buf[65536];
    for (int i = 0; fd >= 0 && i < calls; ++i) {
        const std::string r = load.request(0, static_cast<uint64_t>(i));
        const auto sent = SteadyClock::now();
        ::send(fd, r.data(), r.size(), MSG_NOSIGNAL);
        for (bool ended = false; !ended;) {
            ssize_t got = ::recv(fd, buf, sizeof buf, 0);
            if (got <= 0) return {};
            in.append(buf, static_cast<size_t>(got));
            while (size_t whole = wholeMessage(load.framing, in)) {
                ended = ended || load.answerEnds(std::string_view(in).substr(0, whole));
                in.erase(0, whole);
            }
        }
        if (i > 0)
            took.push_back(
                std::chrono::duration<double, std::micro>(SteadyClock::now() - sent).count());  // the first may log in
    }
    if (fd >= 0) ::close(fd);
    Latency l;
    if (took.empty()) return l;
    for (double t : took) l.meanUs += t / static_cast<double>(took.size());
    auto at = took.begin() + static_cast<std::ptrdiff_t>(took.size() * 99 / 100);
    std::nth_element(took.begin(), at, took.end());
    l.p99Us = *at;
    return l;
}

void reportGrowth(benchmark::State& state, const std::string& what, const Latency& l) {
    static std::map<std::string, double> atSmallest;
    if (state.range(0) == 1000) atSmallest[what] = l.meanUs;
    state.counters["mean_us"] = l.meanUs;
    state.counters["p99_us"] = l.p99Us;
    if (atSmallest.count(what) && atSmallest[what] > 0) state.counters["vs_1000"] = l.meanUs / atSmallest[what];
}

// A game-server file holding `players` players besides the seeded ones.
std::string playersFile(int players) {
    const std::string db = scratch().file("players_" + std::to_string(players) + ".sqlite");
    if (std::filesystem::exists(db)) return db;
    { test::ServerProcess made(besideMe("pitchvale-gameserver"), {"--db", db}); }  // the schema and the seed
    std::mt19937 random(players);
    const bool ok = seedRows(db,
                             "INSERT INTO users (fb_id, user_name, star, score, four, six, fifty, hundred, high_score,"
                             " multiplier_won) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                             players, [&](sqlite3_stmt* s, int i) {
                                 const std::string id = "fb_g" + std::to_string(100000 + i);
                                 const int64_t x = random() % 1000;
                                 sqlite3_bind_text(s, 1, id.c_str(), -1, SQLITE_TRANSIENT);
                                 sqlite3_bind_text(s, 2, "Grown Player", -1, SQLITE_STATIC);
                                 sqlite3_bind_int64(s, 3, x * x / 10);  // most players have few stars, many tie
                                 sqlite3_bind_int64(s, 4, random() % 20000);
                                 for (int c = 5; c <= 8; ++c) sqlite3_bind_int64(s, c, random() % 500);
                                 sqlite3_bind_int64(s, 9, static_cast<int64_t>(random() % 300) - 150);
                                 sqlite3_bind_int64(s, 10, random() % 50);
                             });
    return ok ? db : std::string();
}

void GrowthOfAGameServerCall(benchmark::State& state, const Load& load, const std::string& what) {
    const int players = static_cast<int>(state.range(0));
    const std::string db = playersFile(players);
    if (db.empty()) {
        state.SkipWithError("could not seed the players");
        return;
    }
    for (auto _ : state) {
        test::ServerProcess server(besideMe("pitchvale-gameserver"), {"--db", db});
        sequentialLatency(server.port(), load, 50);  // warm
        reportGrowth(state, what, sequentialLatency(server.port(), load, 800));
    }
}

void GetUserRank(benchmark::State& state) {
    const int players = static_cast<int>(state.range(0));
    Load load;
    // Players from all over the ranking, the same ones at each size.
    load.request = [players](int, uint64_t seq) {
        const std::string id = "fb_g" + std::to_string(100000 + (seq * 7919) % static_cast<uint64_t>(players));
        return httpPost(amf::encodeRequest("pitchvale.getUserRank", "/1", {id}));
    };
    GrowthOfAGameServerCall(state, load, "getUserRank");
}
BENCHMARK(GetUserRank)->Name("Growth/GetUserRank")->Apply(atEverySize);

void GetTopper(benchmark::State& state) {
    Load load;
    const std::string request = httpPost(amf::encodeRequest("pitchvale.getTopper", "/1", {}));
    load.request = [request](int, uint64_t) { return request; };  // each call another statistic
    GrowthOfAGameServerCall(state, load, "getTopper");
}
BENCHMARK(GetTopper)->Name("Growth/GetTopper")->Apply(atEverySize);

// Joining a table's room (its "InitAction" answer looks for the player's
// running match) and leaving it again, with `matches` finished matches stored.
void MpJoin(benchmark::State& state) {
    const int matches = static_cast<int>(state.range(0));
    const std::string db = scratch().file("matches_" + std::to_string(matches) + ".sqlite");
    { test::ServerProcess made(besideMe("pitchvale-mpserver"), {"--db", db}); }
    std::mt19937 random(matches);
    if (!seedRows(db,
                  "INSERT INTO matches (table_id, first, second, catchers, deliveries, running)"
                  " VALUES (?, ?, ?, '[50,50,50]', '[1,2,3]', 0)",
                  matches, [&](sqlite3_stmt* s, int) {
                      const std::string a = "fb_old_" + std::to_string(random() % 5000);
                      const std::string b = "fb_old_" + std::to_string(random() % 5000);
                      sqlite3_bind_int64(s, 1, 1 + random() % 5);
                      sqlite3_bind_text(s, 2, a.c_str(), -1, SQLITE_TRANSIENT);
                      sqlite3_bind_text(s, 3, b.c_str(), -1, SQLITE_TRANSIENT);
                  })) {
        state.SkipWithError("could not seed the matches (has the store's schema changed?)");
        return;
    }
    Load load;
    load.framing = Framing::Frames;
    load.request = [](int, uint64_t seq) {
        if (seq == 0) return mpLogin(0);
        return frame({{"t", seq % 2 ? "join" : "leave"}, {"room", "room_free_hit"}});
    };
    load.answerEnds = [](std::string_view m) {
        return isCommand(m, "TableAction") || isCommand(m, "InitAction") ||
               m.find("\"t\":\"leave\"") != std::string_view::npos;
    };
    for (auto _ : state) {
        test::ServerProcess server(besideMe("pitchvale-mpserver"), {"--db", db});
        if (!server.running()) {
            state.SkipWithError("could not start pitchvale-mpserver beside the benchmark");
            return;
        }
        // Odd requests are joins; the mean of both halves is what a join and a leave cost.
        reportGrowth(state, "join", sequentialLatency(server.port(), load, 801));
    }
}
BENCHMARK(MpJoin)->Name("Growth/MpJoinAndLeave")->Apply(atEveryStore);

}  // namespace

BENCHMARK_MAIN();
