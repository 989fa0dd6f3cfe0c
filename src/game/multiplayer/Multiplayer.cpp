/*
 * Runs the lobby as a state machine fed from three sides: calls from the menu, events from the
 * network client, and taps on the tiles. A visit starts in updateLobby, which connects, logs in or
 * asks for the tables, depending on how far the connection has got; the rest follows as events
 * reach onClientEvent. Server messages pass through onExtensionResponse, which may broadcast them
 * on the stage before the lobby acts on them. Joining takes two steps, a room join and then the
 * server's InitAction, tied together by joinPending_ and initFor_. The overlay's text doubles as
 * state: the list deadline and the retry compare it with the fixed texts.
 */
#include "game/multiplayer/Multiplayer.hpp"

#include <iostream>

#include "game/ScreenHost.hpp"
#include "game/custom/Controls.hpp"
#include "game/data/EventName.hpp"
#include "game/data/StaticKeyEngine.hpp"
#include "game/data/UserData.hpp"
#include "game/menu/MenuLayout.hpp"
#include "game/multiplayer/MPAction.hpp"
#include "game/multiplayer/data/MPMatchData.hpp"
#include "game/services/GGames.hpp"
#include "game/util/CommonMethods.hpp"
#include "game/util/TopAlert.hpp"
#include "platform/display/AssetStore.hpp"
#include "platform/display/EventType.hpp"
#include "platform/net/mp/MultiplayerClient.hpp"
#include "platform/runtime/Application.hpp"

namespace pv::game::multiplayer {

using menu::MenuLayout;
using nlohmann::json;

namespace {

// Gives nullopt when the asset manager is not set up yet, so callers must cope with having no
// picture.
std::optional<Texture> texture(const char* name) {
    auto* assets = StaticKeyEngine::key.MAIN_ASSETMANAGER;
    return assets ? assets->getTexture(name) : std::nullopt;
}

void logLine(const std::string& line) { std::cerr << "multiplayer: " << line << "\n"; }

// The pointer leads into j itself and is good only while j lives unchanged. A missing key, a value
// that is not a string and a j that is not an object all give null.
const std::string* textField(const json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
}

// A command in the order the server reads its members: the action, the
// command's own values, then the player and the table.
nlohmann::ordered_json wireOrder(const json& command) {
    // The caller must have checked that "action" exists, since at() throws without it. A plain
    // json object iterates its keys in alphabetical order, so
    // {"tableId":5,"runs":4,"fbId":"7","ball":2,"action":"A"} goes out as action, ball, runs,
    // fbId, tableId.
    constexpr const char* kLast[] = {"fbId", "tableId"};
    nlohmann::ordered_json ordered{{"action", command.at("action")}};
    for (const auto& [k, v] : command.items())
        if (k != "action" && k != kLast[0] && k != kLast[1]) ordered[k] = v;
    for (const char* k : kLast)
        if (auto it = command.find(k); it != command.end()) ordered[k] = *it;
    return ordered;
}

// A missing or unusable number counts as 0, so one bad total does not spoil the whole message.
uint32_t count(const json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end()) return 0;
    auto n = wholeNumber(*it, 0xFFFFFFFFLL);
    return n ? static_cast<uint32_t>(*n) : 0;
}

// The look of a tile by its table's status; other statuses leave it as it is.
struct StatusLook {
    // Compared letter for letter with the server's word; the text is what the tile shows instead,
    // so "JOIN" reads "OPEN" on the card.
    const char* status;
    uint32_t tint;
    const char* text;
    uint32_t textColour;
};
constexpr StatusLook kStatusLooks[] = {{"JOIN", 0xFFFFFF, "OPEN", 0xFFFFFF},
                                       {"WAITING", 0xFFFF00, "WAITING", 0xFFCC00}};

constexpr double kTileStep = 150;
constexpr double kTileScale = 1.1;
// A card (130 x 180): the title band and the first of its lines, kept off the frame.
constexpr Rect kTitleBand{13, 9, 104, 24}, kLine{15, 46, 100, 22};
// Five lines start at y 46, 70, 94, 118 and 142; the last is 22 high and ends at 164, inside the
// card's 180. A sixth would end at 188, outside it.
constexpr double kLineStep = 24;
constexpr uint32_t kInk = 0x0B1226;
// The try-again button stands under the error text.
constexpr double kRetryDy = 78;

}  // namespace

Multiplayer::Multiplayer() { name = "Multiplayer"; }

// Expiring life_ comes first: the client's event handler, the SOCKET_REQUEST listener, the timers
// and the pending token request all check that token before they touch this object.
Multiplayer::~Multiplayer() {
    life_.cancelAll();
    stopKeepAlive();
    // During the game's own end the stage goes first; only a live one is told.
    Application* app = CommonMethods::fun.app();
    if (socketRequest_ && app && stage() == &app->stage())
        app->stage().broadcasts().removeEventListener(socketRequest_);
}

void Multiplayer::onAddedToStage() { ensureBuilt(); }

// Runs its body once, whoever calls first: the stage when the panel is added, or displayMatchList
// when a list needs somewhere to put its tiles. The overlay is made last so that it lies above the
// list.
void Multiplayer::ensureBuilt() {
    if (built_) return;
    built_ = true;
    auto* back = make<CustomImage>(texture("menu/strip_01"));
    back->name = "listBack";
    back->setWidth(800);
    back->setHeight(MenuLayout::panelHeight);
    back->setTouchable(false);
    back->position(MultiAlign::CENTER_MIDDLE, 0, MenuLayout::panelDy);

    auto* list = make<CustomScrollContainer>(730, 220);
    list->name = "tableList";
    list->setHorizontalScrollPolicy(ScrollPolicy::On);
    list->setVerticalScrollPolicy(ScrollPolicy::Off);
    list->setFixedScrollBars(true);
    list->position(MultiAlign::CENTER_MIDDLE, 0, MenuLayout::panelDy);
    list_ = list;

    auto* invite =
        make<CustomTextField>(460, 36, "Invite to play with your friend ->", StaticKeyEngine::Vera, 28, 0xFFFFFF);
    invite->name = "inviteText";
    invite->setHAlign(HAlign::Right);
    invite->setAutoScale(true);
    invite->setTouchable(false);
    invite->position(MultiAlign::BOTTOM_RIGHT, -180, -12);

    auto* overlay = make<CustomSprite>();
    overlay->name = "overlay";
    auto* cover = overlay->make<CustomImage>(texture("menu/strip_01"));
    cover->setWidth(800);
    cover->setHeight(MenuLayout::panelHeight);
    cover->setAlpha(0.7);
    cover->position(MultiAlign::CENTER_MIDDLE, 0, MenuLayout::panelDy);  // takes the touches the tiles would get
    auto* text = overlay->make<CustomTextField>(760, 120, overlayText_, StaticKeyEngine::Bluefish, 25, 0xFFFFFF);
    // The sign-in text carries a font tag, which would otherwise show as plain characters.
    text->setIsHtml(true);
    text->setWordWrap(true);
    text->setAutoScale(true);
    text->setTouchable(false);
    text->position(MultiAlign::CENTER_MIDDLE, 0, MenuLayout::panelDy);
    // Without the "btn" picture there is no retry button and retryBtn_ stays null, which is why
    // its other uses test it and retryOffered then answers false.
    if (auto btn = texture("btn")) {
        auto* again = overlay->make<CustomButton>(*btn);
        again->name = "retryBtn";
        again->setWidth(160);
        again->setLabel(std::make_unique<TextField>(160, 40, kRetryLabel, StaticKeyEngine::VeraBMF, 20, 0xFFFFFF));
        again->position(MultiAlign::CENTER_MIDDLE, 0, MenuLayout::panelDy + kRetryDy);
        again->addEventListener(EventType::TRIGGERED, [this](Event& e) {
            e.stopPropagation();
            retry();
        });
        // The text the lobby starts with is shorter than kErrorText and does not equal it, so the
        // button stays hidden until connectionError has set the real one.
        again->setVisible(overlayText_ == kErrorText);
        retryBtn_ = again;
    }
    overlay_ = overlay;
    overlayField_ = text;
    // showOverlay and setOverlayText may have run before there were any nodes; they keep their
    // values in members, and those are applied here.
    overlay_->setVisible(overlayShown_);
}

// The count takes in hidden tiles too, because a tile once made stays in _matchSprArr.
void Multiplayer::describe(json& j) const {
    j["text"] = overlayShown_ ? overlayText_ : std::string("tables: ") + std::to_string(_matchSprArr.size());
}

// ---- what the menu calls ----

void Multiplayer::setVisible(bool v) {
    if (v == visible()) return;
    MenuPanel::setVisible(v);
    if (!v) hideTiles();  // the next list shows them again
}

// Puts the overlay up and makes sure a connection exists or is being made. It does not ask for the
// tables; that is left to updateLobby.
void Multiplayer::connectHub() {
    showOverlay(true);
    if (UserData::key.FB_ID.empty()) {
        setOverlayText(kSignInText);
        return;
    }
    setOverlayText(kFetchingText);
    // Started before connecting, so the wait covers the connection and the login as well as the
    // list itself.
    startListDeadline();
    if (!client_) {
        makeClient();
        connectWithSettings();
    } else if (!client_->isConnected()) {
        connectWithSettings();  // an attempt still under way goes on alone
    }
}

// Takes the next step the connection allows. Not connected yet: connectHub has started an attempt,
// and its Connection event goes on to log in. Connected but not logged in: log in now. Logged in:
// leave the room of the last table, then ask the zone for the list.
void Multiplayer::updateLobby() {
    connectHub();
    if (UserData::key.FB_ID.empty() || !client_ || !client_->isConnected()) return;
    if (client_->isLoggedIn()) {
        if (_room) {
            client_->leaveRoom(*_room);
            _room.reset();
        }
        send(json{{"action", MPAction::TABLE}, {"fbId", UserData::key.FB_ID}}, true);
    } else {
        login();
    }
}

// Ends the session but does not drop the connection, so a later updateLobby can log in again over
// it. The join state is cleared even when nobody is logged in, so that a half-finished join cannot
// block the next tap.
void Multiplayer::closeSocket() {
    if (client_ && client_->isConnected() && client_->isLoggedIn()) {
        stopKeepAlive();
        client_->logout();
    }
    _room.reset();
    joinPending_ = false;
    initFor_.reset();
}

// ---- the connection ----

void Multiplayer::makeClient() {
    Application* app = CommonMethods::fun.app();
    // The callbacks hold a token because they may be called after the lobby has gone; it is tested
    // before any member is touched.
    Token life = life_.token();
    client_ = std::make_shared<mp::MultiplayerClient>([this, life](const mp::MPEvent& e) {
        if (!life.expired()) onClientEvent(e);
    });
    client_->setLog(logLine);
    if (!app) return;
    // The application keeps the pump, so it gets a weak pointer: the lobby alone decides how long
    // the client lives, and once it is gone the pump does nothing and reports itself idle.
    std::weak_ptr<mp::MultiplayerClient> weak = client_;
    app->addPump(
        [weak](int waitMs) {
            if (auto c = weak.lock()) c->pump(waitMs);
        },
        [weak] {
            auto c = weak.lock();
            return c && c->busy();
        });
    socketRequest_ = app->stage().broadcasts().addEventListener(GameEvent::SOCKET_REQUEST, [this, life](Event& e) {
        if (!life.expired()) send(e.data, false);
    });
}

// The "mp-server" setting overrides the host and, if given, the port: "play:9000" sets both, while
// "play" keeps port 8080. A setting with a colon that cannot be split is ignored and leaves the
// config's own host.
void Multiplayer::connectWithSettings() {
    mp::MPConfig config;
    config.zone = kZone;
    config.port = kDefaultPort;
    if (Application* app = CommonMethods::fun.app()) {
        std::string host;
        uint16_t port = 0;
        const std::string setting = app->options().setting("mp-server");
        if (mp::splitHostPort(setting, host, port)) {
            config.host = host;
            config.port = port;
        } else if (setting.find(':') == std::string::npos) {
            config.host = setting;  // a bare host takes the default port
        }
    }
    client_->connect(config);
}

void Multiplayer::login() {
    // Nobody logs in without a social id; the password is the sign-in's token,
    // renewed first when it went stale (the login then waits for it).
    if (!client_ || UserData::key.FB_ID.empty()) return;
    // Copied, because the player may change before the token arrives; the answer is then compared
    // with this id.
    const std::string id = UserData::key.FB_ID;
    services::GGames::ins.accessTokenFor(id, [this, id, life = life_.token()](const std::string& token) {
        // The token can come late, so the conditions are tested again. The life check must stay
        // first, as the others read members.
        if (life.expired() || !client_ || !client_->isConnected() || client_->isLoggedIn()) return;
        if (UserData::key.FB_ID != id) return;  // signed out or another player meanwhile
        client_->login(id, token, kZone);
    });
}

bool Multiplayer::connected() const { return client_ && client_->isConnected(); }
bool Multiplayer::loggedIn() const { return client_ && client_->isLoggedIn(); }

void Multiplayer::onClientEvent(const mp::MPEvent& e) {
    using T = mp::MPEventType;
    switch (e.type) {
        case T::Connection:
            if (e.success) login();
            else {
                if (!e.error.empty()) logLine("cannot connect: " + e.error);
                connectionError();
            }
            break;
        case T::ConnectionLost: {
            // The lobby settles its own state before the broadcast below, so a listener that looks
            // at it finds the error already showing and no join pending.
            connectionError();
            stopKeepAlive();
            hideTiles();
            joinPending_ = false;
            initFor_.reset();
            if (auto id = MPMatchData::key.tableId())
                if (Application* app = CommonMethods::fun.app())
                    app->stage().broadcast(GameEvent::SOCKET_RESPONSE,
                                           json{{"action", MPAction::SOCKET_CLOSED}, {"tableId", *id}});
            break;
        }
        case T::ConfigLoadFailure:
            logLine(e.error);
            connectionError();
            break;
        case T::Login:
            // Starts at the login and not at the connection, because send drops everything until
            // then.
            startKeepAlive();
            break;
        case T::LoginError:
            logLine("the server refused the login" + (e.error.empty() ? std::string{} : ": " + e.error));
            connectionError();
            break;
        case T::Logout:
            break;
        case T::RoomJoin:
            // initFor_ stays set here: being in the room is half of the join, and the InitAction
            // that completes it is still to be checked against the tapped table.
            if (!e.room.empty()) {
                _room = e.room;
                joinPending_ = false;
            }
            break;
        case T::RoomJoinError:
            // Forgetting the tapped table as well means a late InitAction for it is refused.
            joinPending_ = false;
            initFor_.reset();
            connectionError();
            break;
        case T::ExtensionResponse:
            onExtensionResponse(e.params);
            break;
    }
}

// The one way into the error state. The deadline is cancelled because its question is answered,
// and it would otherwise still be pending when the player tries again.
void Multiplayer::connectionError() {
    listDeadline_.cancelAll();
    setOverlayText(kErrorText);
    showOverlay(true);
    if (retryBtn_) retryBtn_->setVisible(true);
}

void Multiplayer::startListDeadline() {
    // Each call starts the wait afresh: asked at 0 s and again at 6 s, the lobby gives up at 16 s,
    // not at 10 s.
    listDeadline_.cancelAll();
    Application* app = CommonMethods::fun.app();
    if (!app) return;
    // A server that answers with garbage, or not at all, must not leave the
    // player on "Fetching Room List" for good.
    app->timers().delayedCall(kListDeadlineSeconds,
                              [this] {
                                  // Does nothing if the list has come or another text, such as the
                                  // sign-in request, has taken the place of "Fetching".
                                  if (!overlayShown_ || overlayText_ != kFetchingText) return;
                                  logLine("no table list within " + std::to_string(int(kListDeadlineSeconds)) + " s");
                                  connectionError();
                              },
                              {listDeadline_.token(), life_.token()});
}

void Multiplayer::retry() {
    if (overlayText_ != kErrorText) return;
    // A connection that gave no list is dropped and made again; its login
    // brings the list.
    if (client_) client_->disconnect();
    // Everything tied to the old session goes before updateLobby runs, which then finds no
    // connection and makes a new one. Leaving joinPending_ set would make tapTable ignore every
    // tap on the new list.
    stopKeepAlive();
    _room.reset();
    joinPending_ = false;
    initFor_.reset();
    updateLobby();
}

void Multiplayer::startKeepAlive() {
    // A second login would otherwise leave two timers running and double the messages. The first
    // one goes out after 2 s, not at once.
    stopKeepAlive();
    Application* app = CommonMethods::fun.app();
    if (!app) return;
    // On the runtime's timers: the connection is kept while the game is in the background.
    app->timers().delayedCall(
        kKeepAliveSeconds,
        [this] {
            send(json{{"action", MPAction::ACK}}, true);
        },
        {_ackTimer.token(), life_.token()}, nullptr, 0);
}

void Multiplayer::stopKeepAlive() { _ackTimer.cancelAll(); }

void Multiplayer::send(const json& data, bool toZone) {
    // Commands sent too early are dropped without a word, not queued; whoever sends one must send
    // it again after the login.
    if (!client_ || !client_->isConnected() || !client_->isLoggedIn()) return;
    // A command's text keeps the order of its members on the way to the
    // server; an object goes in the order the server reads.
    nlohmann::ordered_json command;
    // Parsed without exceptions: broken text gives a value that is not an object. An object
    // without a text "action" leaves the command null. Both end in the one check for a missing
    // action below.
    if (data.is_string()) command = nlohmann::ordered_json::parse(data.get_ref<const std::string&>(), nullptr, false);
    else if (textField(data, "action")) command = wireOrder(data);
    const auto found = command.is_object() ? command.find("action") : command.end();
    const std::string* action =
        found != command.end() && found->is_string() ? &found->get_ref<const std::string&>() : nullptr;
    if (!action) {
        logLine("a command without an action was not sent");
        return;
    }
    if (!toZone && !_room) return;  // no room to send it to
    // Counted after every check has passed, so dropped commands do not show up in sentCount.
    ++sent_[*action];
    client_->sendExtension(*action, command, toZone ? std::nullopt : _room);
}

size_t Multiplayer::sentCount(const std::string& action) const {
    auto it = sent_.find(action);
    return it == sent_.end() ? 0 : it->second;
}

// ---- the server's messages ----

const std::map<std::string, Multiplayer::ServerHandler, std::less<>>& Multiplayer::serverHandlers() {
    // The keep-alive's answer stops here. An InitAction goes on only if initAsked agrees, while
    // the table list and table updates are always relayed and then taken by the lobby too.
    static const std::map<std::string, ServerHandler, std::less<>> handlers{
        {MPAction::ACK, {&Multiplayer::neverRelayed, nullptr}},
        {MPAction::INIT, {&Multiplayer::initAsked, &Multiplayer::takeInit}},
        {MPAction::TABLE, {nullptr, &Multiplayer::takeTableList}},
        {MPAction::TABLE_UPDATE, {nullptr, &Multiplayer::takeTableUpdate}},
    };
    return handlers;
}

void Multiplayer::onExtensionResponse(const json& params) {
    const std::string* action = textField(params, "action");
    if (!action) {
        logLine("dropped a server message without an action");
        return;
    }
    // Any other action is only the match screen's.
    const auto& handlers = serverHandlers();
    const auto found = handlers.find(*action);
    // An unknown action gets an empty handler: it is relayed and the lobby does nothing more with
    // it.
    const ServerHandler handler = found == handlers.end() ? ServerHandler{} : found->second;
    if (handler.relayed && !(this->*handler.relayed)(params)) return;
    Application* app = CommonMethods::fun.app();
    Token life = life_.token();
    if (app) app->stage().broadcast(GameEvent::SOCKET_RESPONSE, params);
    // A listener may have destroyed the lobby during the broadcast, so the token, taken
    // beforehand, is asked before this object is used again.
    if (life.expired()) return;
    if (handler.take) (this->*handler.take)(params);
}

bool Multiplayer::initAsked(const json& params) const {
    // Only the one description of the table the player just tapped, and
    // never while a two-player match screen is up: a running match stays
    // at its own table.
    std::string why;
    // Passing this check is also what lets takeInit read "tableId" as a whole number without
    // testing it again.
    const auto described = TableRecord::fromJson(params, &why);
    if (!described || !textField(params, "fbId")) {
        logLine("dropped an InitAction with a bad table (" + (why.empty() ? "bad \"fbId\"" : why) + ")");
        return false;
    }
    // With table 7 tapped, a description of table 9 is dropped and initFor_ still holds 7, so the
    // right one can follow. With nothing tapped, every description is dropped.
    if (!initFor_ || *initFor_ != described->tableId || StaticKeyEngine::key.isMultiPlayerJoinScreen) {
        logLine("dropped an InitAction nobody asked for");
        return false;
    }
    return true;
}

void Multiplayer::takeTableList(const json& params) {
    auto& d = MPMatchData::key;
    d.TOTAL_WON = count(params, "tournamentWin");
    d.TOTAL_LOSS = count(params, "tournamentLoss");
    d.TOTAL_TIE = count(params, "tournamentTie");
    // The total is added up here and not read from the message: 3 won, 2 lost and 1 tied make 6.
    d.TOTAL_MATCH = d.TOTAL_WON + d.TOTAL_LOSS + d.TOTAL_TIE;
    // The tiles are brought up to date while the overlay still covers them.
    if (auto it = params.find("tables"); it != params.end()) displayMatchList(*it);
    listDeadline_.cancelAll();
    showOverlay(false);
}

void Multiplayer::takeTableUpdate(const json& params) {
    auto id = params.find("tableId");
    const std::string* status = textField(params, "status");
    if (id == params.end() || !id->is_number_integer() || !status) return;
    // An update changes a tile that exists but never makes one; a table not listed so far waits
    // for the next list.
    Node* t = tile(id->get<int64_t>());
    if (!t) return;
    updateTableStatus(t, *status);
    const std::string* lastId = textField(params, "lastFbId");
    const std::string* lastName = textField(params, "lastPlayerName");
    // No alert for the player's own waiting, for any status but "WAITING", or while the stage is
    // not active.
    if (*status == "WAITING" && lastId && *lastId != UserData::key.FB_ID && StaticKeyEngine::key.IS_STAGE_ACTIVE &&
        TopAlert::mc)
        TopAlert::mc->openAlert(*lastId, lastName ? *lastName : std::string{});  // the alert escapes the name
}

void Multiplayer::takeInit(const json& params) {
    joinPending_ = false;
    // Cleared at once, so a repeat of the same message no longer passes initAsked.
    initFor_.reset();
    json table = params;
    // The fee the player was admitted with is the fee the match charges,
    // and the prize the tile showed is the most the match pays.
    if (const TableRecord* held = heldTable(table["tableId"].get<int64_t>())) {
        // If the tile showed an entry of 20 and this message says 50, the match gets 20. A table
        // the lobby does not hold keeps the message's values.
        table["entryPoints"] = held->entryPoints;
        table["winPoints"] = held->winPoints;
    }
    // Stored before the host is told to change screens, so the data is in place when the match
    // screen opens.
    MPMatchData::key.tableData = std::move(table);
    if (auto* host = hostOf(*this)) host->communicatorEvent(EventName::GO_MULTI_PLAYER_SCREEN);
}

// ---- tiles ----

void Multiplayer::displayMatchList(const json& tables) {
    if (!tables.is_array()) return;
    // The list may arrive before the panel has been on the stage, and makeTile needs list_.
    ensureBuilt();
    for (size_t i = 0; i < tables.size(); ++i) {
        std::string why;
        auto record = TableRecord::fromJson(tables[i], &why);
        if (!record) {
            logLine("skipped a table the server listed (" + why + ")");
            // One bad entry does not cost the player the others, but its place stays empty,
            // because positions follow the index in the list.
            continue;
        }
        Node* t = tile(record->tableId);
        if (!t) {
            // Kept from the first time the table is listed; later lists change just the status.
            // The held fee and prize therefore stay equal to those written on the tile.
            _matchDic.emplace(record->tableId, *record);
            t = makeTile(*record);
            t->setScale(kTileScale);
            // The third table in the list, index 2, stands at x 300.
            t->setX(kTileStep * static_cast<double>(i));
            _matchSprDic[record->tableId] = t;
            _matchSprArr.push_back(t);
        } else {
            t->setVisible(true);
        }
        updateTableStatus(t, record->status);
    }
}

Node* Multiplayer::makeTile(const TableRecord& r) {
    auto skin = std::make_unique<CustomSprite>();
    auto* box = skin->make<CustomImage>(texture("mp_box"));
    // updateTableStatus finds its parts by the names "box" and "status", so renaming either would
    // quietly stop the tile from changing.
    box->name = "box";
    if (!texture("mp_box")) {
        box->setWidth(130);
        box->setHeight(180);
    }
    // Inside the card's frame: the title in its gold band, the lines in the navy body.
    auto* title = skin->make<CustomTextField>(kTitleBand.width, kTitleBand.height, r.tableName,
                                              StaticKeyEngine::FlorencesansBlack, 18, kInk);
    title->name = "title";
    title->setAutoScale(true);
    title->setTouchable(false);
    title->setPosition(kTitleBand.x, kTitleBand.y);
    const std::string lines[] = {"Entry: " + std::to_string(r.entryPoints), "Prize: " + std::to_string(r.winPoints),
                                 "Overs: " + oversText(r.noOfBalls), "Players: " + std::to_string(r.maxPlayer),
                                 r.status};
    const char* names[] = {"entry", "prize", "overs", "players", "status"};
    for (size_t k = 0; k < std::size(lines); ++k) {
        auto* line = skin->make<CustomTextField>(kLine.width, kLine.height, lines[k],
                                                 StaticKeyEngine::FlorencesansBlack, 15, 0xFFFFFF);
        line->name = names[k];
        line->setHAlign(HAlign::Left);
        line->setAutoScale(true);
        line->setTouchable(false);
        line->setPosition(kLine.x, kLine.y + kLineStep * static_cast<double>(k));
    }
    auto button = std::make_unique<Button>(std::unique_ptr<Node>(std::move(skin)));
    button->name = std::to_string(r.tableId);
    button->setPressedScale(1);
    // Copied for the listener, because the record belongs to the caller and is gone before the
    // first tap.
    const int64_t id = r.tableId;
    button->addEventListener(EventType::TRIGGERED, [this, id](Event& e) {
        e.stopPropagation();
        tapTable(id);
    });
    // The list owns the button from here on; the pointer returned is what the lobby's tile maps
    // keep, so a tile must not be removed from the list without clearing them.
    return list_->addChild(std::move(button));
}

void Multiplayer::updateTableStatus(Node* t, const std::string& status) {
    for (const StatusLook& look : kStatusLooks) {
        // A new tile with a status that has no look here keeps the server's own word, as makeTile
        // wrote it.
        if (status != look.status) continue;
        if (auto* b = dynamic_cast<Button*>(t))
            if (Node* skin = b->defaultSkin())
                if (Node* box = skin->getChildByName("box")) box->setColor(look.tint);
        if (auto* b = dynamic_cast<Button*>(t))
            if (Node* skin = b->defaultSkin())
                if (auto* text = dynamic_cast<TextField*>(skin->getChildByName("status"))) {
                    text->setText(look.text);
                    text->setColor(look.textColour);
                }
    }
}

void Multiplayer::hideTiles() {
    // Hidden, not removed: displayMatchList shows again just those tables that the next list
    // names.
    for (Node* t : _matchSprArr) t->setVisible(false);
}

Node* Multiplayer::tile(int64_t tableId) const {
    auto it = _matchSprDic.find(tableId);
    return it == _matchSprDic.end() ? nullptr : it->second;
}

const TableRecord* Multiplayer::heldTable(int64_t tableId) const {
    // The pointer stays good when more tables are added, since a map does not move its entries.
    auto it = _matchDic.find(tableId);
    return it == _matchDic.end() ? nullptr : &it->second;
}

void Multiplayer::tapTable(int64_t tableId) {
    const TableRecord* r = heldTable(tableId);
    // joinPending_ stops a second tap from asking for another room before the first join is
    // answered; a tap that ends a scroll must not join either.
    if (!r || overlayShown_ || (list_ && list_->isScrolling()) || joinPending_) return;
    // Having exactly the fee is enough: with 100 stars a table for 100 can be joined, one for 101
    // brings the toast.
    if (r->entryPoints <= static_cast<int64_t>(UserData::key.AVAILABLE_STARS)) {
        if (client_ && client_->isConnected() && client_->isLoggedIn()) {
            // Both are set before the request goes out, so that its answer finds them whenever it
            // comes.
            joinPending_ = true;
            initFor_ = tableId;
            client_->joinRoom(r->roomName);
        } else {
            connectionError();
        }
    } else {
        CommonMethods::fun.onShowToast(kNotEnoughStars);
    }
}

// ---- the overlay ----

bool Multiplayer::overlayShown() const { return overlayShown_; }
const std::string& Multiplayer::overlayText() const { return overlayText_; }

void Multiplayer::showOverlay(bool on) {
    // The flag counts even without nodes: tapTable refuses taps while it is set.
    overlayShown_ = on;
    if (overlay_) overlay_->setVisible(on);
}

void Multiplayer::setOverlayText(const std::string& text) {
    // Kept as well as shown, because retry and the list deadline decide by this text. A new
    // message that should offer a retry would need its own case there.
    overlayText_ = text;
    if (overlayField_) overlayField_->setText(text);
    // Trying again is offered only with the error; any other state hides it.
    if (retryBtn_) retryBtn_->setVisible(text == kErrorText);
}

bool Multiplayer::retryOffered() const { return overlayShown_ && retryBtn_ && retryBtn_->visible(); }

}  // namespace pv::game::multiplayer
