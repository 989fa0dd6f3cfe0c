#pragma once
// A stand-in server run as a child process on a free port of 127.0.0.1,
// stopped when the object goes. Every stand-in of a test process signs and
// checks the players' access tokens with one secret of the process's own
// (`testSecretFile`), so a test can mint the tokens they take (`testToken`).
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/remoting/RemoteConnectionService.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/net/SignedToken.hpp"

namespace pv::test {

inline const std::string& testSecret() {
    static const std::string secret = "pitchvale-test-secret-" + std::to_string(::getpid());
    return secret;
}

// The secret in a file (made on first use, removed when the process ends).
inline const std::string& testSecretFile() {
    struct File {
        std::string path;
        File() : path((std::filesystem::temp_directory_path() / ("pv_secret_" + std::to_string(::getpid()))).string()) {
            std::ofstream(path, std::ios::trunc) << testSecret() << "\n";
        }
        ~File() { std::filesystem::remove(path); }
    };
    static const File file;
    return file.path;
}

// A token the stand-ins take for `id` until `expiresAt` (an hour from now by default).
inline std::string testToken(const std::string& id, int64_t expiresAt = 0) {
    return pv::issueSignedToken(testSecret(), id,
                                expiresAt ? expiresAt : static_cast<int64_t>(std::time(nullptr)) + 3600);
}

// Until it goes (or a game starting up puts its own sign-in in its place),
// every remote call that writes for a player carries a token the stand-ins
// take, as a signed-in game's calls do: for tests that name the player
// themselves instead of signing in. When it goes, calls carry none.
class StandInTokens {
public:
    using Tokens = pv::game::remoting::RemoteConnectionService;
    StandInTokens() {
        Tokens::accessTokens = {
            [](const std::string& id) { return !id.empty(); },
            [](const std::string& id, std::function<void(const std::string&)> ready) { ready(testToken(id)); }};
    }
    ~StandInTokens() { Tokens::accessTokens = {}; }
    StandInTokens(const StandInTokens&) = delete;
    StandInTokens& operator=(const StandInTokens&) = delete;
};

class ServerProcess {
public:
    // `binary` is build/pitchvale-gameserver or build/pitchvale-mpserver;
    // `extra` goes after "--port 0" and the test secret's "--secret-file"
    // (unless it names a secret file of its own).
    explicit ServerProcess(const std::string& binary, std::vector<std::string> extra = {}) {
        int out[2];
        if (::pipe(out) != 0) return;
        std::vector<std::string> args = {binary, "--port", "0"};
        if (std::find(extra.begin(), extra.end(), "--secret-file") == extra.end())
            args.insert(args.end(), {"--secret-file", testSecretFile()});
        args.insert(args.end(), extra.begin(), extra.end());
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        // The first line names the port: "... listening on http://127.0.0.1:PORT/...".
        std::string line;
        for (int i = 0; i < 100 && line.find('\n') == std::string::npos; ++i) {
            pollfd p{out[0], POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            char buf[256];
            ssize_t n = ::read(out[0], buf, sizeof buf);
            if (n <= 0) break;
            line.append(buf, static_cast<size_t>(n));
        }
        ::close(out[0]);
        size_t at = line.find("127.0.0.1:");
        if (at != std::string::npos) port_ = std::stoi(line.substr(at + 10));
    }
    ~ServerProcess() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Ends the process at once, the way a crash would: nothing of it runs after.
    void crash() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    // Stops and goes on, so that what clients send meanwhile is all there at its next poll.
    void pause() const { ::kill(pid_, SIGSTOP); }
    void resume() const { ::kill(pid_, SIGCONT); }

    bool running() const { return port_ > 0; }
    int port() const { return port_; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string gateway() const { return base() + "/qv_amfphp/Amfphp/"; }

    // The test hooks of a stand-in run with --hooks: the next call of `method`
    // answered as `mode` says ("null", "fault", "late", "drop", "lost"), and
    // the release of the late answers.
    bool hookNext(const std::string& method, const std::string& mode) const {
        return postDebug("/debug/next", nlohmann::json{{"method", method}, {"mode", mode}}.dump());
    }
    bool releaseLate() const { return postDebug("/debug/release", ""); }

    // The game server's sign-in as another device signing in as `id` with its
    // own credential (the first device to sign in holds the id).
    std::optional<pv::HttpResponse> signInElsewhere(const std::string& id,
                                                    const std::string& credential = std::string(64, 'e')) const {
        return post(
            "/social/signin",
            nlohmann::json{{"id", id}, {"name", "Someone"}, {"email", ""}, {"location", ""}, {"credential", credential}}
                .dump());
    }

    // One JSON POST to the server, waited for; nothing when no answer came.
    std::optional<pv::HttpResponse> post(const std::string& path, const std::string& body) const {
        std::optional<pv::HttpResponse> got;
        pv::HttpClient client;
        client.post(base() + path, std::vector<uint8_t>(body.begin(), body.end()), "application/json",
                    [&](const pv::HttpResponse& r) { got = r; });
        for (int i = 0; i < 300 && !got; ++i) {
            client.wait(10);
            client.pump();
        }
        return got;
    }

private:
    bool postDebug(const std::string& path, const std::string& body) const {
        auto got = post(path, body);
        return got && got->ok;
    }

    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace pv::test
