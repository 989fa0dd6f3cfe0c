#pragma once
// The local multiplayer server on loopback and a plain transport client that
// plays another player against it, for the lobby and server tests.
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "ServerProcess.hpp"
#include "platform/net/SignedToken.hpp"
#include "platform/net/mp/MultiplayerClient.hpp"
#include "BuildPaths.hpp"

namespace pv::game::test {

inline std::string mpServerBinary() { return std::string(PV_BINARY_DIR) + "/pitchvale-mpserver"; }

// A token the server takes, under the secret of the test's stand-ins.
inline std::string validToken(const std::string& id) { return pv::test::testToken(id); }

// Another player on the server: records every message it gets.
struct RawPlayer {
    explicit RawPlayer(std::string id_) : id(std::move(id_)), client([this](const mp::MPEvent& e) { events.push_back(e); }) {
        client.setLog([](const std::string&) {});
    }
    // Pumps until `pred` holds or about two seconds have gone.
    bool until(const std::function<bool()>& pred, int rounds = 400) {
        for (int i = 0; i < rounds; ++i) {
            if (pred()) return true;
            client.pump(5);
        }
        return pred();
    }
    bool connectAndLogin(int port, const std::string& token = {}) {
        client.connect({"127.0.0.1", static_cast<uint16_t>(port), "cricket"});
        if (!until([&] { return client.isConnected(); })) return false;
        client.login(id, token.empty() ? validToken(id) : token, "cricket");
        return until([&] { return has(mp::MPEventType::Login) || has(mp::MPEventType::LoginError); }) &&
               client.isLoggedIn();
    }
    bool has(mp::MPEventType t) const {
        for (auto& e : events)
            if (e.type == t) return true;
        return false;
    }
    // The last message with this action, or null.
    const nlohmann::json* message(const std::string& action) const {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->type == mp::MPEventType::ExtensionResponse && it->params.value("action", "") == action)
                return &it->params;
        return nullptr;
    }
    bool waitFor(const std::string& action) {
        return until([&] { return message(action) != nullptr; });
    }
    void room(const std::string& cmd, nlohmann::json params, const std::string& roomName) {
        params["action"] = cmd;
        params["fbId"] = id;
        client.sendExtension(cmd, params, roomName);
    }

    std::string id;
    std::vector<mp::MPEvent> events;
    mp::MultiplayerClient client;
};

}  // namespace pv::game::test
