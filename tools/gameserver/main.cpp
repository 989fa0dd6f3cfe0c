// Stand-in of the game server for local runs and tests: the remoting gateway
// with the "pitchvale" service on 127.0.0.1, backed by SQLite (see Seed.cpp for
// the data it starts with).
//
//   pitchvale-gameserver [--port N] [--db FILE] [--now SECONDS] [--hooks] [--secret-file FILE]
//
// --port 0 picks a free port; the first line on stdout names the one in use.
// Without --db the data lives in memory for the run. --now fixes the clock (for
// the daily spin) at that many seconds since the epoch. --hooks opens the test
// hooks (see Hooks.hpp). --secret-file names the file whose content signs the
// players' access tokens (see SignIn.hpp), shared with the multiplayer server;
// without it the server makes a secret of its own for the run.
#include <csignal>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <optional>
#include <string>

#include "../common/StandInMain.hpp"
#include "Gateway.hpp"
#include "Seed.hpp"
#include "SignIn.hpp"

namespace {

// Clients kept connected at once; each holds a descriptor.
constexpr size_t kMaxClients = 512;

int usage() {
    std::cerr << "usage: pitchvale-gameserver [--port N] [--db FILE] [--now SECONDS] [--hooks] [--secret-file FILE]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    long long port = 8642;
    std::string dbPath = ":memory:";
    std::optional<long long> fixedNow;
    bool withHooks = false;
    std::optional<std::string> secretFile;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--hooks") {
            withHooks = true;
            continue;
        }
        if (i + 1 >= argc) return usage();
        std::string value = argv[++i];
        if (arg == "--port") {
            auto n = standin::parseNumber(value);
            if (!n || *n < 0 || *n > 65535) return usage();
            port = *n;
        } else if (arg == "--db") {
            dbPath = value;
        } else if (arg == "--now") {
            fixedNow = standin::parseNumber(value);
            if (!fixedNow) return usage();
        } else if (arg == "--secret-file") {
            secretFile = value;
        } else {
            return usage();
        }
    }

    const auto secret = standin::serverSecret(secretFile, "pitchvale-gameserver");
    if (!secret) return 1;

    try {
        standin::Database db(dbPath);
        gameserver::prepareDatabase(db);
        auto clock = [fixedNow] { return fixedNow ? *fixedNow : static_cast<long long>(std::time(nullptr)); };
        gameserver::Methods methods(db, clock);
        gameserver::SignIn signIn(db, *secret, clock);
        gameserver::Hooks hooks;
        gameserver::Gateway gateway(db, methods, withHooks ? &hooks : nullptr, &signIn);
        pv::MiniHttpServerLimits limits;
        limits.maxBodyBytes = gameserver::Gateway::kMaxBodyBytes;
        limits.maxConnections = kMaxClients;
        pv::MiniHttpServer server([&](const pv::HttpRequest& r) { return gateway.handle(r); }, limits);
        server.onRoundEnd([&] { return gateway.commitRound(); });
        if (!server.listen(static_cast<uint16_t>(port))) {
            std::cerr << "pitchvale-gameserver: " << server.error() << "\n";
            return 1;
        }
        std::printf("pitchvale-gameserver listening on http://127.0.0.1:%u%s\n", server.port(),
                    gameserver::kGatewayPath);
        std::fflush(stdout);

        standin::stopOnSignals();
        while (!standin::stopRequested) server.poll(200);
    } catch (const std::exception& e) {
        std::cerr << "pitchvale-gameserver: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
