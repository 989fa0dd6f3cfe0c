#pragma once
// The stand-in game server run as a child process on a free port of 127.0.0.1,
// stopped when the object goes.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/net/HttpClient.hpp"

namespace pv::test {

class ServerProcess {
public:
    // `binary` is build/pitchvale-gameserver; `extra` goes after "--port 0".
    explicit ServerProcess(const std::string& binary, std::vector<std::string> extra = {}) {
        int out[2];
        if (::pipe(out) != 0) return;
        std::vector<std::string> args = {binary, "--port", "0"};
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

private:
    bool postDebug(const std::string& path, const std::string& body) const {
        std::optional<pv::HttpResponse> got;
        pv::HttpClient client;
        client.post(base() + path, std::vector<uint8_t>(body.begin(), body.end()), "application/json",
                    [&](const pv::HttpResponse& r) { got = r; });
        for (int i = 0; i < 300 && !got; ++i) {
            client.wait(10);
            client.pump();
        }
        return got && got->ok;
    }

    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace pv::test
