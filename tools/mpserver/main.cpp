// Stand-in of the multiplayer game server for local runs and tests: zone
// "cricket" with a few two-player tables on 127.0.0.1, its state in SQLite.
//
//   pitchvale-mpserver [--port N] [--db FILE] [--seed N] [--secret-file FILE]
//                      [--accounts FILE] [--resume-window SECONDS] [--clock-file FILE]
//                      [--max-connections N]
//
// --port 0 picks a free port; the first line on stdout names the one in use.
// Without --db the state lives in memory for the run. Logins carry the access
// tokens of the game server's sign-in, checked with the secret the two servers
// share (--secret-file: the file's content); without it the server makes a
// secret of its own for the run, which no other server knows. --accounts names
// the game server's database, whose players' star balances and names the fees
// and prizes move; without it the balances are kept in the server's own state.
// --resume-window: how long a player may be away from his unfinished match
// before he loses it (120 s). --clock-file is for tests: the server's clock
// reads the seconds since the epoch written in that file (real time while it
// holds no number). --max-connections caps the open connections (default
// 1024); at the cap a new one replaces the one idle the longest.
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "../common/StandInMain.hpp"
#include "Server.hpp"

namespace {

int usage() {
    std::cerr << "usage: pitchvale-mpserver [--port N] [--db FILE] [--seed N] [--secret-file FILE]"
                 " [--accounts FILE] [--resume-window SECONDS] [--clock-file FILE] [--max-connections N]\n";
    return 2;
}

// The clock of a test: the number in the file, or real time without one.
int64_t clockFrom(const std::string& path) {
    const auto real = static_cast<int64_t>(std::time(nullptr));
    if (path.empty()) return real;
    std::ifstream in(path);
    std::string text;
    std::getline(in, text);
    return standin::parseNumber(text).value_or(real);
}

}  // namespace

int main(int argc, char** argv) {
    long long port = 8080;
    long long seed = static_cast<long long>(std::time(nullptr));
    std::string dbPath = ":memory:";
    std::string accountsPath, clockPath;
    long long resumeWindow = mpserver::Server::kDefaultResumeWindow;
    std::optional<std::string> secretFile;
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
        } else if (arg == "--accounts") {
            accountsPath = value;
        } else if (arg == "--clock-file") {
            clockPath = value;
        } else if (arg == "--resume-window") {
            auto n = standin::parseNumber(value);
            if (!n || *n < 0) return usage();
            resumeWindow = *n;
        } else if (arg == "--seed") {
            auto n = standin::parseNumber(value, standin::Sign::MayBeNegative);
            if (!n) return usage();
            seed = *n;
        } else if (arg == "--secret-file") {
            secretFile = value;
        } else if (arg == "--max-connections") {
            auto n = standin::parseNumber(value);
            if (!n || *n < 1 || *n > 1'000'000) return usage();
            limits.maxConnections = static_cast<size_t>(*n);
        } else {
            return usage();
        }
    }
    const auto secret = standin::serverSecret(secretFile, "pitchvale-mpserver");
    if (!secret) return 1;

    try {
        mpserver::Store store(dbPath, accountsPath);
        mpserver::Server server(
            store, *secret, [clockPath] { return clockFrom(clockPath); }, static_cast<uint64_t>(seed), limits);
        server.setResumeWindow(resumeWindow);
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
