// Stand-in of the multiplayer game server for local runs and tests: zone
// "cricket" with a few two-player tables on 127.0.0.1, its state in SQLite.
//
//   pitchvale-mpserver [--port N] [--db FILE] [--seed N] [--max-connections N]
//
// --port 0 picks a free port; the first line on stdout names the one in use.
// --max-connections caps the open connections (default 1024); at the cap a
// new one replaces the one idle the longest.
// Without --db the state lives in memory for the run. Logins are the social
// stand-in's signed tokens, checked with the development secret of the build
// (the game's "social-secret" setting), or the one in the environment
// variable PITCHVALE_SOCIAL_SECRET when set.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <optional>
#include <string>

#include "../common/StandInMain.hpp"
#include "Server.hpp"

namespace {

int usage() {
    std::cerr << "usage: pitchvale-mpserver [--port N] [--db FILE] [--seed N] [--max-connections N]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    long long port = 8080;
    long long seed = static_cast<long long>(std::time(nullptr));
    std::string dbPath = ":memory:";
    mpserver::ServerLimits limits;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (i + 1 >= argc) return usage();
        std::string value = argv[++i];
        if (arg == "--port") {
            auto n = standin::parseNumber(value);
            if (!n || *n < 0 || *n > 65535) return usage();
            port = *n;
        } else if (arg == "--db") {
            dbPath = value;
        } else if (arg == "--seed") {
            auto n = standin::parseNumber(value, standin::Sign::MayBeNegative);
            if (!n) return usage();
            seed = *n;
        } else if (arg == "--max-connections") {
            auto n = standin::parseNumber(value);
            if (!n || *n < 1 || *n > 1'000'000) return usage();
            limits.maxConnections = static_cast<size_t>(*n);
        } else {
            return usage();
        }
    }
    const char* env = std::getenv("PITCHVALE_SOCIAL_SECRET");
    const std::string secret = env && *env ? env : PV_SOCIAL_SECRET;

    try {
        mpserver::Store store(dbPath);
        mpserver::Server server(store, secret, [] { return static_cast<int64_t>(std::time(nullptr)); },
                                static_cast<uint64_t>(seed), limits);
        if (!server.listen(static_cast<uint16_t>(port))) {
            std::cerr << "pitchvale-mpserver: " << server.error() << "\n";
            return 1;
        }
        std::printf("pitchvale-mpserver listening on 127.0.0.1:%u zone %s\n", server.port(), mpserver::kZone);
        std::fflush(stdout);
        standin::stopOnSignals();
        std::signal(SIGPIPE, SIG_IGN);
        while (!standin::stopRequested) server.poll(200);
    } catch (const std::exception& e) {
        std::cerr << "pitchvale-mpserver: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
