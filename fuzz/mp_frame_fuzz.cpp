// libFuzzer target for the multiplayer connection's decoding: bytes split at
// a point the first byte picks go through the frame reader; every object it
// yields is read as a transport message from either side, and every message
// taken must survive a round trip. A table record and the counts are read
// from any object, as the lobby does.
//
// The same bytes then reach the stand-in server's own handling: a Server on
// an in-memory store serves them on one end of a socketpair, after a login
// that the harness signs, beside a second player seated at table 1 (free to
// enter) so that a join starts a match. Every answer the server writes must be a message
// the game's client takes.
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/multiplayer/TableRecord.hpp"
#include "mpserver/Server.hpp"
#include "platform/net/SignedToken.hpp"
#include "platform/net/mp/Frame.hpp"
#include "platform/net/mp/Wire.hpp"

using namespace pv::mp;

namespace {

constexpr const char* kSecret = "fuzz-secret";
constexpr int64_t kNow = 1'700'000'000;

void checkDecoding(const char* text, size_t n, size_t first) {
    FrameReader reader(4096);
    reader.feed(text, first);
    for (int pass = 0; pass < 2; ++pass) {
        while (auto frame = reader.next()) {
            if (!frame->message) continue;
            for (WireSide side : {WireSide::FromClient, WireSide::FromServer}) {
                std::string why;
                auto m = parseWire(*frame->message, side, why);
                if (!m) continue;
                auto again = parseWire(toWire(*m, side), side, why);
                if (!again || toWire(*again, side) != toWire(*m, side)) std::abort();
                if (encodeFrame(toWire(*m, side), 1 << 20).empty()) std::abort();
            }
            auto record = pv::game::multiplayer::TableRecord::fromJson(*frame->message);
            if (record && (record->noOfBalls < 1 || record->noOfBalls > 12 || record->entryPoints < 0)) std::abort();
        }
        if (pass == 0) reader.feed(text + first, n - first);
    }
}

std::string loginFrame(const std::string& id) {
    WireMessage m{WireKind::Login};
    m.user = id;
    m.password = pv::issueSignedToken(kSecret, id, kNow + 3600);
    m.zone = mpserver::kZone;
    return encodeFrame(toWire(m, WireSide::FromClient));
}

std::string extFrame(const std::string& cmd, const nlohmann::json& params, const std::string& room) {
    WireMessage m{WireKind::Ext};
    m.cmd = cmd;
    m.params = params;
    m.room = room;
    return encodeFrame(toWire(m, WireSide::FromClient));
}

// The client's end of one connection: what it wrote, what it was answered.
struct ClientEnd {
    int fd = -1;
    FrameReader reader{kMaxFrameBytes};
    ~ClientEnd() {
        if (fd >= 0) ::close(fd);
    }
    void write(const std::string& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return;  // the server closed it or its buffer is full: the rest is lost, as on a network
            done += static_cast<size_t>(n);
        }
    }
    void drain() {
        char buf[16384];
        ssize_t n;
        while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0) reader.feed(buf, static_cast<size_t>(n));
        while (auto frame = reader.next()) {
            std::string why;
            if (!frame->message || !parseWire(*frame->message, WireSide::FromServer, why)) std::abort();
        }
    }
};

bool connect(mpserver::Server& server, ClientEnd& end) {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds) != 0) return false;
    end.fd = fds[1];
    return server.adopt(fds[0], "fuzz");
}

void serve(const char* text, size_t n) {
    mpserver::Store store(":memory:");
    mpserver::Server server(
        store, kSecret, [] { return kNow; }, 1);
    server.setLog([](const std::string&) {});
    ClientEnd waiting, fuzzed;
    if (!connect(server, waiting) || !connect(server, fuzzed)) std::abort();
    waiting.write(loginFrame("9002") + encodeFrame({{"t", "join"}, {"room", "room_free_hit"}}) +
                  extFrame("JoinAction", {{"action", "JoinAction"}, {"tableId", 1}}, "room_free_hit"));
    fuzzed.write(loginFrame("9001"));
    for (int round = 0; round < 4; ++round) server.poll(0);
    fuzzed.write(std::string(text, n));
    for (int round = 0; round < 64; ++round) {
        server.poll(0);
        waiting.drain();
        fuzzed.drain();
    }
    ::close(fuzzed.fd);
    fuzzed.fd = -1;
    for (int round = 0; round < 4; ++round) server.poll(0);
    waiting.drain();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t split = data[0] % size;
    const auto* text = reinterpret_cast<const char*>(data + 1);
    const size_t n = size - 1;
    checkDecoding(text, n, split < n ? split : n);
    serve(text, n);
    return 0;
}
