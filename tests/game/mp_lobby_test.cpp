// The menu's two-player lobby in a headless game against the local
// multiplayer server over loopback, on the virtual clock: login and the table
// list, the keep-alive, the fee check, table updates and the top alert, a
// lost connection, a refused token, and the sign-in that lasts across runs
// (the game server's sign-in gives the token the multiplayer server checks).
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "../support/TempDir.hpp"
#include "MPAccounts.hpp"
#include "MPSupport.hpp"
#include "OverlayHost.hpp"
#include "ShellFixture.hpp"
#include "game/MenuScreen.hpp"
#include "game/custom/Controls.hpp"
#include "game/multiplayer/Multiplayer.hpp"
#include "game/multiplayer/data/MPMatchData.hpp"
#include "game/services/GGames.hpp"
#include "game/services/social/LocalSocialNetwork.hpp"
#include "game/util/CommonMethods.hpp"
#include "game/util/ToastLumo.hpp"
#include "game/util/TopAlert.hpp"
#include "platform/display/TextField.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Dialogs.hpp"

namespace pv::game::test {
namespace {

using multiplayer::MPMatchData;
using multiplayer::Multiplayer;
using nlohmann::json;

// Here both servers are real processes that run by themselves, so plain frames are enough and
// nothing has to be pumped. Tests call open() for the usual way in, or startGame(), atMenu() and
// showLobby() one by one when the sign-in itself is under test.
class Lobby : public Shell {
protected:
    // The game signed in, on the Multiplayer tab, with the server's table list shown.
    void open(std::vector<std::string> serverArgs = {}) {
        ASSERT_NO_FATAL_FAILURE(startGame(std::move(serverArgs)));
        services::GGames::ins.signIn();
        ASSERT_TRUE(net()->answerSignIn(services::SignInOutcome::Ok));
        // Answering the prompt is only the first half of the sign-in; the player's id appears
        // later, so the lobby is opened only once it is there.
        ASSERT_TRUE(until([] { return !UserData::key.FB_ID.empty(); }));
        showLobby();
    }
    // Both stand-ins on loopback and the game started on them, at the menu.
    void startGame(std::vector<std::string> serverArgs = {}) {
        // The accounts file's arguments come after the test's own, so open({"--db", path}) starts
        // the server with the database first and the accounts behind it.
        for (const std::string& a : accounts.args()) serverArgs.push_back(a);
        // An existing game server is kept, while the multiplayer server is started anew on each
        // call.
        if (!gameServer) gameServer = std::make_unique<pv::test::ServerProcess>(PV_BINARY_DIR "/pitchvale-gameserver");
        ASSERT_TRUE(gameServer->running());
        server = std::make_unique<pv::test::ServerProcess>(mpServerBinary(), serverArgs);
        ASSERT_TRUE(server->running());
        // The port is known only once the server runs, so the settings are filled after its start
        // and before the game's.
        settings["mp-server"] = "127.0.0.1:" + std::to_string(server->port());
        settings["game-server"] = gameServer->gateway();
        MPMatchData::resetForTests();
        start();
        atMenu();
    }
    // Kept apart from startGame() because a restarted game has a new menu, and the lobby pointer
    // has to be fetched from it again.
    void atMenu() {
        // 150 frames are 2.5 seconds of game time.
        frames(150);  // the splash takes itself away
        if (auto* promo = root()->menu()->signInPromotion()) promo->setVisible(false);
        lobby = dynamic_cast<Multiplayer*>(root()->menu()->panel(MenuPanelKind::Lobby));
        ASSERT_NE(lobby, nullptr);
        ASSERT_NE(net(), nullptr);
    }
    void showLobby() {
        tap(*app, *root()->menu()->control("multiplayerBtn"));
        frames(1);
    }
    // Null when the current network is of another kind; atMenu() checks this once, so tests that
    // came through it use the result directly.
    static services::LocalSocialNetwork* net() {
        return dynamic_cast<services::LocalSocialNetwork*>(services::GGames::ins.network());
    }
    void TearDown() override {
        Shell::TearDown();
        MPMatchData::resetForTests();
    }
    // Tile 2 stands for the whole list. The result is false if the list has not come within
    // until()'s frames.
    bool listed() {
        return until([&] { return !lobby->overlayShown() && lobby->tile(2); });
    }
    // A missing tile or line gives a question mark instead of a null dereference, so the
    // comparison fails with a readable value.
    std::string tileText(int64_t id, const char* line) {
        auto* b = dynamic_cast<Button*>(lobby->tile(id));
        auto* t = b ? dynamic_cast<TextField*>(b->defaultSkin()->getChildByName(line)) : nullptr;
        return t ? t->text() : "?";
    }
    // Unlike tileText() it has no fallback, so the tile must already exist.
    uint32_t tileTint(int64_t id) {
        auto* b = dynamic_cast<Button*>(lobby->tile(id));
        return b->defaultSkin()->getChildByName("box")->color();
    }
    // The half rounds to the nearest frame: 4.05 seconds is 243.
    void runFor(double seconds) { frames(static_cast<int>(seconds * 60 + 0.5)); }

    // Declared ahead of the servers and so destroyed after them: the accounts file outlasts the
    // process that was started with it.
    AccountsFile accounts;
    std::unique_ptr<pv::test::ServerProcess> gameServer;
    std::unique_ptr<pv::test::ServerProcess> server;
    // Belongs to the game's menu; atMenu() sets it and has to be called again after a restart.
    Multiplayer* lobby = nullptr;
};

TEST_F(Lobby, LogsInAndShowsEachTableWithItsFeePrizeOversAndStatus) {
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(listed());
    EXPECT_TRUE(lobby->loggedIn());
    struct Row {
        int64_t id;
        const char* entry;
        const char* prize;
        const char* overs;
    };
    // Overs are written as in cricket, with the balls of an unfinished over of six behind the
    // point: 0.3 is three balls, 1.3 is nine.
    const Row rows[] = {{1, "Entry: 0", "Prize: 5", "Overs: 0.3"},
                        {3, "Entry: 25", "Prize: 45", "Overs: 1.3"},
                        {4, "Entry: 50", "Prize: 90", "Overs: 2.0"}};
    for (const Row& r : rows) {
        ASSERT_NE(lobby->tile(r.id), nullptr) << r.id;
        EXPECT_EQ(tileText(r.id, "entry"), r.entry);
        EXPECT_EQ(tileText(r.id, "prize"), r.prize);
        EXPECT_EQ(tileText(r.id, "overs"), r.overs);
        EXPECT_EQ(tileText(r.id, "status"), "OPEN");
        // White leaves the card's picture untinted; a table with someone waiting turns yellow
        // instead.
        EXPECT_EQ(tileTint(r.id), 0xFFFFFFu);
    }
    // Placed 150 apart in the order of the list, at scale 1.1.
    EXPECT_DOUBLE_EQ(lobby->tile(3)->x() - lobby->tile(2)->x(), 150);
    EXPECT_DOUBLE_EQ(lobby->tile(2)->scaleX(), 1.1);
    EXPECT_EQ(MPMatchData::key.TOTAL_MATCH, 0u);
}

// The table cards for looking at: set PV_SHOT_DIR to get them.
TEST_F(Lobby, Screenshots) {
    const char* shotDir = std::getenv("PV_SHOT_DIR");
    // The skip also leaves the test, so the path below is never null.
    if (!shotDir) GTEST_SKIP() << "PV_SHOT_DIR not set";
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(listed());
    frames(30);
    app->screenshot(std::string(shotDir) + "/lobby_960x540.png");
}

TEST_F(Lobby, EachCardHoldsItsTextsInsideItsFrame) {
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(listed());
    for (Node* t : lobby->tiles()) {
        auto* b = dynamic_cast<Button*>(t);
        ASSERT_NE(b, nullptr);
        Node* skin = b->defaultSkin();
        // The box and the lines are children of the same skin, so their bounds are compared
        // directly.
        const Rect card = skin->getChildByName("box")->bounds();
        for (const char* line : {"title", "entry", "prize", "overs", "players", "status"}) {
            auto* text = dynamic_cast<TextField*>(skin->getChildByName(line));
            ASSERT_NE(text, nullptr) << line;
            const Rect r = text->bounds();
            // A margin of 6 at the sides and 4 above and below: on a card from 0 to 100 across, a
            // line has to stay between 6 and 94.
            EXPECT_GE(r.x, card.x + 6) << t->name << " " << line;
            EXPECT_LE(r.right(), card.right() - 6) << t->name << " " << line;
            EXPECT_GE(r.y, card.y + 4) << t->name << " " << line;
            EXPECT_LE(r.bottom(), card.bottom() - 4) << t->name << " " << line;
            // The game's own faces, never a system one.
            EXPECT_TRUE(text->format().font == StaticKeyEngine::FlorencesansBlack ||
                        text->format().font == StaticKeyEngine::Bluefish)
                << line << ": " << text->format().font;
        }
    }
}

TEST_F(Lobby, ALaterListKeepsTheFirstFeePrizeAndRoom) {
    pv::test::TempDir folder;
    const std::string db = (folder.path() / "mp.sqlite").string();
    // The server is given a database at a known path so that the test can change its tables while
    // it runs.
    ASSERT_NO_FATAL_FAILURE(open({"--db", db}));
    ASSERT_TRUE(listed());
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
    // The server has the same file in use; a lock it holds is waited out for up to two seconds
    // instead of failing the update at once.
    sqlite3_busy_timeout(h, 2000);
    ASSERT_EQ(sqlite3_exec(
                  h, "UPDATE tables SET entry_points = 999, win_points = 1, room_name = 'elsewhere' WHERE table_id = 2",
                  nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(h);
    // The count is taken before the refresh, so one more request proves that the lobby really
    // asked again and did not just keep its old list.
    const size_t asked = lobby->sentCount("TableAction");
    lobby->updateLobby();
    ASSERT_TRUE(until([&] { return lobby->sentCount("TableAction") == asked + 1 && !lobby->overlayShown(); }));
    // A sent request is not yet an answer, so another 60 frames let the changed list come in
    // before the old values are checked.
    until([] { return false; }, 60);
    // Both the card's text and the record held behind it must keep the first fee of 10; 999 would
    // mean that the later list had replaced it.
    EXPECT_EQ(tileText(2, "entry"), "Entry: 10");
    EXPECT_EQ(lobby->heldTable(2)->entryPoints, 10);
    EXPECT_EQ(lobby->heldTable(2)->roomName, "room_quick_single");
}

TEST_F(Lobby, KeepsAliveEveryTwoSecondsFromLoginAndNotWhileLoggedOut) {
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(listed());
    // Acks have been going out since the login, so only the growth from here is counted. One or
    // two more within 243 frames are accepted, which leaves room for where the window falls.
    const size_t before = lobby->sentCount("AckAction");
    runFor(4.05);
    EXPECT_GE(lobby->sentCount("AckAction") - before, 1u);
    EXPECT_LE(lobby->sentCount("AckAction") - before, 2u);
    // Despite its name this logs out and leaves the connection open, as the last two checks show.
    // The ack therefore has to stop because of the login state, not for want of a socket.
    lobby->closeSocket();
    const size_t atLogout = lobby->sentCount("AckAction");
    // Longer than the two-second interval, so an ack still running would show up in the count.
    runFor(3);
    EXPECT_EQ(lobby->sentCount("AckAction"), atLogout);
    EXPECT_TRUE(lobby->connected());
    EXPECT_FALSE(lobby->loggedIn());
}

TEST_F(Lobby, AFeeEqualToTheBalanceJoinsAndOneAboveItDoesNot) {
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(listed());
    // One star short of the fee, the nearest balance that must be refused.
    UserData::key.AVAILABLE_STARS = 24;  // table 3 asks 25
    // Toasts may have been shown earlier in the game, so only the increase is checked.
    const size_t toasts = ToastLumo::instance.shownCount();
    tap(*app, *lobby->tile(3));
    EXPECT_EQ(ToastLumo::instance.shownCount(), toasts + 1);
    EXPECT_EQ(ToastLumo::instance.text(), "Not Enough Stars!");
    // The refusal comes before any join: no room is held.
    EXPECT_FALSE(lobby->room());

    UserData::key.AVAILABLE_STARS = 10;  // table 2 asks 10
    tap(*app, *lobby->tile(2));
    tap(*app, *lobby->tile(1));  // ignored while the first join is pending
    // The table data becomes an object when the server's description of the joined table has
    // arrived.
    ASSERT_TRUE(until([&] { return MPMatchData::key.tableData.is_object(); }));
    // The room is that of the first tap; the tap on table 1 has left no trace.
    EXPECT_EQ(lobby->room(), std::optional<std::string>("room_quick_single"));
    EXPECT_EQ(MPMatchData::key.tableId(), 2);
    EXPECT_EQ(MPMatchData::key.fbId(), UserData::key.FB_ID);
    EXPECT_FALSE(MPMatchData::key.interruptGame());
    // "multi_player_screen" opened the two-player container.
    EXPECT_NE(root()->multiPlayer(), nullptr);
}

TEST_F(Lobby, AnotherPlayerWaitingOpensTheAlertAndOneselfOnlyTurnsTheTileYellow) {
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(listed());
    // Oneself: the match screen's JOIN, relayed through the lobby.
    UserData::key.AVAILABLE_STARS = 100;
    // The balance exists twice, in the game's own record and in the accounts file given to the
    // server, and both are set to cover the fee.
    accounts.set(UserData::key.FB_ID, 100);
    accounts.set("9090", 100, "Devon James");
    tap(*app, *lobby->tile(2));
    ASSERT_TRUE(until([&] { return MPMatchData::key.tableData.is_object(); }));
    // The inner object is dumped to text and wrapped again, so the lobby receives a JSON string,
    // not an object.
    app->stage().broadcast(
        Multiplayer::SOCKET_REQUEST,
        json(json{{"action", "JoinAction"}, {"fbId", MPMatchData::key.fbId()}, {"tableId", 2}}.dump()));
    ASSERT_TRUE(until([&] { return tileText(2, "status") == "WAITING"; }));
    root()->communicatorEvent("menu_page");  // back to the menu, as the match screen's EXIT does
    // The waiting player is oneself, so the tile takes the yellow tint while the alert stays down.
    EXPECT_EQ(tileTint(2), 0xFFFF00u);
    EXPECT_FALSE(TopAlert::mc->visible());

    // Another player sits down at table 4.
    RawPlayer other("9090");
    ASSERT_TRUE(other.connectAndLogin(server->port()));
    // The order matters: the second player enters the room, waits for its table description, and
    // only then asks for a seat.
    other.client.joinRoom("room_big_hitters");
    ASSERT_TRUE(other.waitFor("InitAction"));
    other.room("JoinAction", {{"tableId", 4}}, "room_big_hitters");
    // The second player is a bare client inside the test and not part of the game's frame, so the
    // condition itself pumps it on each pass.
    ASSERT_TRUE(until([&] {
        other.client.pump();
        return TopAlert::mc->visible();
    }));
    EXPECT_EQ(tileText(4, "status"), "WAITING");
    // Named as his account names him.
    EXPECT_NE(TopAlert::mc->messageText().find("Devon James"), std::string::npos);
}

TEST_F(Lobby, ALostConnectionShowsTheErrorHidesTheTilesAndTellsTheMatchScreen) {
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(listed());
    // A table is joined first because the notice of the lost connection carries the id of the
    // player's table.
    tap(*app, *lobby->tile(1));  // free table
    ASSERT_TRUE(until([&] { return MPMatchData::key.tableData.is_object(); }));
    // Recording starts after the join, so its own answers do not count towards the single message
    // expected below.
    std::vector<json> relayed;
    app->stage().broadcasts().addEventListener(Multiplayer::SOCKET_RESPONSE,
                                               [&](Event& e) { relayed.push_back(e.data); });
    // Ending the server's process cuts the connection from outside, without the game asking for
    // it.
    server.reset();
    ASSERT_TRUE(until([&] { return !lobby->connected(); }));
    EXPECT_TRUE(lobby->overlayShown());
    EXPECT_EQ(lobby->overlayText(), Multiplayer::kErrorText);
    for (Node* t : lobby->tiles()) EXPECT_FALSE(t->visible());
    // The loss is reported exactly once, and not again for each frame without a connection.
    ASSERT_EQ(relayed.size(), 1u);
    EXPECT_EQ(relayed[0], json({{"action", "socket_closed"}, {"tableId", 1}}));
    // Without a connection a command is dropped, and the ack stops.
    const size_t acks = lobby->sentCount("AckAction");
    // Five seconds span two keep-alive intervals, so an ack that went on would be seen.
    runFor(5);
    EXPECT_EQ(lobby->sentCount("AckAction"), acks);
}

TEST_F(Lobby, ARefusedTokenShowsTheConnectionError) {
    // A multiplayer server that does not share the game server's secret.
    pv::test::TempDir folder;
    pv::test::writeBytes(folder.path() / "other-secret", "not the game server's secret\n");
    // The sign-in inside open() still succeeds, since the game server is untouched; the token it
    // hands out fails only at the multiplayer server.
    ASSERT_NO_FATAL_FAILURE(open({"--secret-file", (folder.path() / "other-secret").string()}));
    ASSERT_TRUE(until([&] { return lobby->overlayText() == Multiplayer::kErrorText; }));
    // The text is the same as for a lost connection, but here the socket is still up and just the
    // login was turned down.
    EXPECT_TRUE(lobby->connected());
    EXPECT_FALSE(lobby->loggedIn());
    EXPECT_EQ(lobby->tile(2), nullptr);
}

TEST_F(Lobby, ARestartedSignedInGameReachesTheLobby) {
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(listed());
    // Written to the store by hand, so that the player's record is there for the restart whether
    // or not the game has saved it by itself.
    root()->storeToSO("userData", UserData::key.getDynamicData());
    const std::string id = UserData::key.FB_ID;

    UserData::resetForTests();  // the next run knows only what its store holds
    MPMatchData::resetForTests();
    // Both servers keep running; only the game starts again, with a new menu and a new lobby for
    // atMenu() to find.
    restart();
    ASSERT_NO_FATAL_FAILURE(atMenu());
    EXPECT_EQ(UserData::key.FB_ID, id);
    showLobby();
    // There is no signIn() in this second run: the login has to work from what the first one
    // stored.
    ASSERT_TRUE(listed()) << lobby->overlayText();
    EXPECT_TRUE(lobby->loggedIn());
}

// Uses startGame() instead of open(), because open() insists on a player id and this sign-in must
// not produce one.
TEST_F(Lobby, AnEditedRecordCannotLogInAsARegisteredPlayer) {
    // 1001 signed in on another device first.
    ASSERT_NO_FATAL_FAILURE(startGame());
    auto elsewhere = gameServer->signInElsewhere("1001");
    ASSERT_TRUE(elsewhere && elsewhere->ok);
    // This game's profile names him, without his credential.
    pv::test::writeBytes(dir / "social-profile.json", R"({"id":"1001","name":"Not Him"})");
    services::GGames::ins.signIn();
    ASSERT_TRUE(net()->answerSignIn(services::SignInOutcome::Ok));
    // The prompt was answered with Ok, yet the outcome still depends on the game server, so the
    // test waits until the attempt is over before looking at the id.
    ASSERT_TRUE(until([&] { return !net()->signingIn(); }));
    frames(2);
    EXPECT_EQ(UserData::key.FB_ID, "");
    ASSERT_TRUE(CommonMethods::fun.dialogs()->isOpen());  // why, in the server's words
    CommonMethods::fun.dialogs()->dismiss();
    showLobby();
    // Without an id the lobby asks for a sign-in and does not attempt a login.
    EXPECT_EQ(lobby->overlayText(), Multiplayer::kSignInText);

    // Even a record edited to name him logs in with nothing the server takes.
    UserData::key.FB_ID = "1001";
    lobby->updateLobby();
    // With an id in place the lobby does try to log in, so the text is now the connection error
    // and no longer the request to sign in.
    ASSERT_TRUE(until([&] { return lobby->overlayText() == Multiplayer::kErrorText; }));
    EXPECT_FALSE(lobby->loggedIn());
}

TEST_F(Lobby, ATokenThatWentStaleIsRenewedBeforeTheNextLogin) {
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(listed());
    // Logs out but keeps the connection, so that updateLobby() below has to log in again.
    lobby->closeSocket();
    frames(2);
    ASSERT_FALSE(lobby->loggedIn());
    // The run went on past the token's hour.
    const int64_t later = net()->tokenExpiresAt() + 10;
    // The clock stands still ten seconds past the expiry: a token good until 5000 is looked at
    // from 5010. The lambda holds its own copy of the time, so it stays valid beyond this test's
    // body.
    net()->setClock([later] { return later; });
    lobby->updateLobby();
    EXPECT_TRUE(net()->signingIn());  // the login waits for the renewal
    EXPECT_FALSE(lobby->loggedIn());
    ASSERT_TRUE(until([&] { return lobby->loggedIn(); }));
    // The fixed clock makes the new expiry exact, an hour after the renewal; in the example that
    // is 8610.
    EXPECT_EQ(net()->tokenExpiresAt(), later + 3600);
}

}  // namespace
}  // namespace pv::game::test
