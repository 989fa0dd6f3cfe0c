#pragma once
// The menu's two-player lobby and the game's one connection to the
// multiplayer server. The connection, once made, lasts for the run: the lobby
// keeps it alive ("AckAction" every 2 s while logged in), relays the match
// screen's room commands ("SOCKET_REQUEST") and the server's messages
// ("SOCKET_RESPONSE"), shows the tables as tiles and opens the top alert when
// another player waits at one.
//
// The match screen's side:
//   - hear "SOCKET_RESPONSE" on the stage's broadcasts while shown: `data` is
//     one server message (its "action" names it) or {"action":"socket_closed",
//     "tableId"} when the connection broke after a table was joined;
//   - broadcast "SOCKET_REQUEST" with a room command as a JSON object (its
//     JSON text is taken too), e.g. {"action":"JoinAction","fbId","tableId"}
//     from `MPMatchData::key`; it goes to the room joined, and is dropped
//     unless connected and logged in.
//
// The actions are named in MPAction.hpp.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/MenuPanel.hpp"
#include "game/data/GameEvents.hpp"
#include "game/multiplayer/TableRecord.hpp"
#include "platform/display/Clock.hpp"
#include "platform/display/Event.hpp"

namespace pv {
class TextField;
class ScrollContainer;
namespace mp {
class MultiplayerClient;
struct MPEvent;
}  // namespace mp
}  // namespace pv

namespace pv::game::multiplayer {

class Multiplayer : public MenuPanel {
public:
    static constexpr const char* SOCKET_REQUEST = GameEvent::SOCKET_REQUEST;
    static constexpr const char* SOCKET_RESPONSE = GameEvent::SOCKET_RESPONSE;
    static constexpr const char* kZone = "cricket";
    static constexpr int kDefaultPort = 8080;
    static constexpr double kKeepAliveSeconds = 2.0;

    static constexpr const char* kSignInText =
        "Connect with <font color='#FFCC00'>FACEBOOK</font> to join MULTIPLAYER game";
    static constexpr const char* kFetchingText = "Fetching Room List : : :";
    static constexpr const char* kErrorText = "Connection Establation Error! Please try again.";
    static constexpr const char* kNotEnoughStars = "Not Enough Stars!";
    static constexpr const char* kRetryLabel = "TRY AGAIN";
    // How long the lobby waits for the table list after it starts asking.
    static constexpr double kListDeadlineSeconds = 10.0;

    Multiplayer();
    ~Multiplayer() override;

    void setVisible(bool v) override;
    void connectHub() override;
    void updateLobby() override;
    void closeSocket() override;
    void onAddedToStage() override;
    void describe(nlohmann::json& j) const override;

    // Sends a command, an object (or its JSON text), to the zone or else to
    // the room joined. Only while connected and logged in. Text keeps its
    // members' order; an object goes in the order the server reads: "action",
    // the command's own values, then "fbId" and "tableId".
    void send(const nlohmann::json& data, bool toZone);

    // ---- what the lobby shows (tests, the headless dump) ----
    bool overlayShown() const;
    const std::string& overlayText() const;
    // The tile of a table, or null.
    Node* tile(int64_t tableId) const;
    const std::vector<Node*>& tiles() const { return _matchSprArr; }
    const TableRecord* heldTable(int64_t tableId) const;
    // The player's tap on a table's tile.
    void tapTable(int64_t tableId);
    bool hasClient() const { return static_cast<bool>(client_); }
    bool connected() const;
    bool loggedIn() const;
    const std::optional<std::string>& room() const { return _room; }
    // Commands sent this run, by action.
    size_t sentCount(const std::string& action) const;
    // The error offers to try again; `retry` does it: a fresh connection, then the list.
    bool retryOffered() const;
    void retry();

private:
    void ensureBuilt();
    void makeClient();
    void connectWithSettings();
    void login();
    void onClientEvent(const mp::MPEvent& e);
    void onExtensionResponse(const nlohmann::json& params);
    // What the lobby does with a server message, by its action (the table is
    // in the source): whether the match screen hears it, then the lobby's own part.
    struct ServerHandler {
        bool (Multiplayer::*relayed)(const nlohmann::json&) const = nullptr;  // null: always
        void (Multiplayer::*take)(const nlohmann::json&) = nullptr;           // null: nothing
    };
    static const std::map<std::string, ServerHandler, std::less<>>& serverHandlers();
    bool neverRelayed(const nlohmann::json&) const { return false; }
    bool initAsked(const nlohmann::json& params) const;
    void takeTableList(const nlohmann::json& params);
    void takeTableUpdate(const nlohmann::json& params);
    void takeInit(const nlohmann::json& params);
    void connectionError();
    void startListDeadline();
    void showOverlay(bool on);
    void setOverlayText(const std::string& text);
    void startKeepAlive();
    void stopKeepAlive();
    void hideTiles();
    void displayMatchList(const nlohmann::json& tables);
    Node* makeTile(const TableRecord& record);
    void updateTableStatus(Node* tile, const std::string& status);

    std::shared_ptr<mp::MultiplayerClient> client_;
    std::optional<std::string> _room;
    bool joinPending_ = false;
    std::optional<int64_t> initFor_;  // the table tapped, until the server describes it
    std::map<int64_t, TableRecord> _matchDic;
    std::map<int64_t, Node*> _matchSprDic;
    std::vector<Node*> _matchSprArr;
    CallGroup _ackTimer;
    CallGroup listDeadline_;
    ListenerId socketRequest_ = 0;
    std::map<std::string, size_t> sent_;

    bool built_ = false;
    Node* overlay_ = nullptr;
    TextField* overlayField_ = nullptr;
    Node* retryBtn_ = nullptr;
    std::string overlayText_ = "Connection Establation Error!";
    bool overlayShown_ = true;
    ScrollContainer* list_ = nullptr;
    CallGroup life_;  // expired first when this goes
};

}  // namespace pv::game::multiplayer
