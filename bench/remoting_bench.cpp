// The remoting client's costs: a 200-row ranking reply through the codec, and
// whole calls to the stand-in game server on loopback.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "../tests/game/ServerProcess.hpp"
#include "game/remoting/Gateway.hpp"
#include "game/remoting/RemoteConnectionService.hpp"
#include "game/remoting/RemoteMethods.hpp"
#include "platform/net/amf/Remoting.hpp"

using namespace pv;
using namespace pv::game::remoting;

namespace {

// A reply as "pitchvale.getUserRank" sends it, with 200 rows in its ranking.
amf::Bytes rankingReply() {
    amf::Value rows = amf::Value::array();
    for (int i = 0; i < 200; ++i)
        rows.push(amf::Value::object({{"fb_id", "fb_" + std::to_string(100000 + i)},
                                      {"user_name", "Player " + std::to_string(i)},
                                      {"star", 50000 - i * 37}}));
    amf::Value result = amf::Value::object({{"myRank", 17}, {"leaderData", rows}, {"userData", amf::Value::array()}});
    return amf::encodeResponse({{amf::resultTarget("/1"), "null", result}});
}

void EncodeRankingReply(benchmark::State& state) {
    size_t bytes = 0;
    for (auto _ : state) {
        amf::Bytes b = rankingReply();
        bytes += b.size();
        benchmark::DoNotOptimize(b.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(EncodeRankingReply);

// Decoded, found and turned into the JSON the callers read, as a reply is.
void DecodeRankingReply(benchmark::State& state) {
    const amf::Bytes reply = rankingReply();
    for (auto _ : state) {
        auto messages = amf::decodeResponse(reply);
        auto found = amf::findReply(*messages, "/1");
        nlohmann::json j = amf::toJson(found->body);
        benchmark::DoNotOptimize(j.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(reply.size() * state.iterations()));
}
BENCHMARK(DecodeRankingReply);

std::string serverBinary() {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (self.parent_path() / "pitchvale-gameserver").string();
}

// One call the way the game makes it: a new connection, the request, the reply
// pumped in, the handler closing the connection.
void RoundTripToTheStandIn(benchmark::State& state, const char* method, std::vector<amf::Value> args) {
    pv::test::ServerProcess server(serverBinary());
    if (!server.running()) {
        state.SkipWithError("could not start pitchvale-gameserver beside the benchmark");
        return;
    }
    auto gateway = std::make_shared<Gateway>(server.gateway());
    gateway->makeCurrent();
    for (auto _ : state) {
        auto connection = std::make_unique<RemoteConnectionService>(gateway->url(), RemoteConnectionService::READY);
        bool answered = false;
        connection->addEventListener(RemoteConnectionService::READY, [&](Event&) {
            connection->connectionClose();
            answered = true;
        });
        connection->send(method, args);
        while (!answered && connection->pendingCalls() > 0) gateway->pump(1);
        if (!answered) {
            state.SkipWithError("a call was not answered");
            break;
        }
    }
}
BENCHMARK_CAPTURE(RoundTripToTheStandIn, getRank, method::getRank, {"qv_2019"})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RoundTripToTheStandIn, getUserRank, method::getUserRank, {"fb_1001"})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
