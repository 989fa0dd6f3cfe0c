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

#include "OverlayHost.hpp"
#include "ServerProcess.hpp"
#include "game/EngineRoot.hpp"
#include "game/MenuScreen.hpp"
#include "game/custom/Controls.hpp"
#include "game/data/UserData.hpp"
#include "game/multiplayer/Multiplayer.hpp"
#include "game/services/GGames.hpp"
#include "game/services/social/LocalSocialNetwork.hpp"
#include "platform/runtime/Application.hpp"
#include "platform/net/SignedToken.hpp"
#include "platform/net/mp/MultiplayerClient.hpp"
#include "BuildPaths.hpp"

namespace pv::game::test {

inline std::string mpServerBinary() { return std::string(PV_BINARY_DIR) + "/pitchvale-mpserver"; }

// A token the server takes, under the secret of the test's stand-ins.
inline std::string validToken(const std::string& id) { return pv::test::testToken(id); }

// Another player on the server: records every message it gets.
struct RawPlayer {
    explicit RawPlayer(std::string id_)
        : id(std::move(id_)), client([this](const mp::MPEvent& e) { events.push_back(e); }) {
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

// A started game, past its splash, signed in with the local profile and on
// the menu's Multiplayer tab; the lobby, or null when a step failed. `until`
// moves the game (and whatever server the test runs) on until its condition holds.
inline multiplayer::Multiplayer* signInToLobby(Application& app, EngineRoot& root,
                                               const std::function<bool(const std::function<bool()>&)>& until) {
    for (int i = 0; i < 150; ++i) app.frame();  // the splash takes itself away
    if (auto* promo = root.menu()->signInPromotion()) promo->setVisible(false);
    auto* lobby = dynamic_cast<multiplayer::Multiplayer*>(root.menu()->panel(MenuPanelKind::Lobby));
    auto* net = dynamic_cast<services::LocalSocialNetwork*>(services::GGames::ins.network());
    if (!lobby || !net) return nullptr;
    services::GGames::ins.signIn();
    if (!net->answerSignIn(services::SignInOutcome::Ok) || !until([] { return !UserData::key.FB_ID.empty(); }))
        return nullptr;
    tap(app, *root.menu()->control("multiplayerBtn"));
    app.frame();
    return lobby;
}

}  // namespace pv::game::test
