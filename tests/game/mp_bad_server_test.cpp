// The lobby and the two-player match against a server that misbehaves, on
// loopback: silence or garbage where the table list should come, a table
// description nobody asked for in the middle of a match, a verdict of another
// table, a prize above the table's, the top alert over one's own match; and
// the order of a ball's members on the wire.
#include <gtest/gtest.h>

#include "FakeMPServer.hpp"
#include "MPSupport.hpp"
#include "OverlayHost.hpp"
#include "ShellFixture.hpp"
#include "match_support.hpp"
#include "game/MenuScreen.hpp"
#include "game/multiplayer/GameScreen.hpp"
#include "game/multiplayer/MPMainScreen.hpp"
#include "game/multiplayer/Multiplayer.hpp"
#include "game/multiplayer/data/MPMatchData.hpp"
#include "game/services/GGames.hpp"
#include "game/services/social/LocalSocialNetwork.hpp"
#include "game/util/TopAlert.hpp"

namespace pv::game::test {
namespace {

using multiplayer::GameScreen;
using multiplayer::MPMainScreen;
using multiplayer::MPMatchData;
using multiplayer::Multiplayer;
using nlohmann::json;
using Phase = GameScreen::Phase;

// One record in the shape of the server's list. initOf() turns the same record into a table
// description, so list and description agree unless a test changes one of them.
json table(int id, const char* room, int fee, int prize, int balls) {
    return {{"tableId", id},      {"roomName", room},   {"tableName", std::string("Table ") + room},
            {"entryPoints", fee}, {"winPoints", prize}, {"noOfBalls", balls},
            {"maxPlayer", 2},     {"status", "JOIN"}};
}
// The match tests play at table 1: from 100 stars its fee of 10 leaves 90, and a win of 18 makes
// 108. Table 2 is free to enter and serves as the other players' table.
const json kTables = json::array({table(1, "room_a", 10, 18, 2), table(2, "room_b", 0, 5, 1)});

// Two servers stand behind this fixture: the fake one speaks the lobby and match protocol inside
// the test's own process and moves only when pumped, while the real game server runs as a process
// of its own for the sign-in.
class BadServer : public Shell {
protected:
    void SetUp() override {
        ASSERT_TRUE(fake.listening());
        ASSERT_TRUE(gameServer.running());  // the sign-in's tokens
    }
    // The match data is static and outlives the fixture, so it is cleared here as well as in
    // open(); otherwise a joined table would carry over into the next test.
    void TearDown() override {
        Shell::TearDown();
        MPMatchData::resetForTests();
    }
    // A server that answers as it should: login, list, join, the table.
    void behave() {
        // Assigning the handler replaces the earlier one, so a test can begin with a misbehaving
        // server and call this later, in the middle of a run.
        fake.onFrame = [this](const json& f) {
            const std::string t = f.value("t", "");
            if (t == "login") {
                me = f.value("user", "");
                fake.send({{"t", "login"}, {"ok", true}});
                // The list follows the login answer at once, without waiting for a request from
                // the game.
                fake.message({{"action", "TableAction"},
                              {"tournamentWin", 1},
                              {"tournamentLoss", 0},
                              {"tournamentTie", 0},
                              {"tables", kTables}});
            } else if (t == "join") {
                const std::string room = f.value("room", "");
                fake.send({{"t", "join"}, {"ok", true}, {"room", room}});
                // A room that matches no record is still answered with ok, but no table
                // description follows it.
                for (json record : kTables)
                    if (record["roomName"] == room) fake.message(initOf(record));
            } else if (t == "ext" && f.value("cmd", "") == "JoinAction") {
                // The echo of the player's own JoinAction is what reachBatting() waits for as the
                // Seated phase. The frame is const, so its params must hold a tableId: indexing
                // does not create a missing key.
                fake.message({{"action", "JoinAction"}, {"tableId", f["params"]["tableId"]}});
            }
        };
    }
    // Takes the record by value, so kTables keeps its plain list form. The description is
    // addressed to the player of the last login seen, so it makes sense only after one.
    json initOf(json record) {
        record["action"] = "InitAction";
        record["fbId"] = me;
        record["interruptGame"] = false;
        record["interrupt"] = json::object();
        return record;
    }
    // Signed in, on the Multiplayer tab of the menu.
    void open() {
        // Both addresses go into the settings before start(), so the game comes up already pointed
        // at this test's servers.
        settings["mp-server"] = fake.address();
        settings["game-server"] = gameServer.gateway();
        MPMatchData::resetForTests();
        start();
        // The sign-in helper waits through until(), not through bare frames, because the fake
        // server has to be pumped while the game signs in and logs in.
        lobby = signInToLobby(*app, *root(), [this](const std::function<bool()>& p) { return until(p, 600); });
        ASSERT_NE(lobby, nullptr);
    }
    // Runs the game and the fake server in step until the condition holds. It is tested before
    // each frame and once more after the last, so one met on the final frame still counts. The
    // short sleep gives the sockets and the game server's process some real time, which the
    // virtual clock does not.
    bool until(const std::function<bool()>& pred, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) return true;
            app->frame();
            fake.pump();
            ::usleep(300);
        }
        return pred();
    }
    // A condition that never holds makes until() run its full count at 60 frames a second, pumping
    // the fake server all the while. The half rounds to the nearest frame: 0.2 seconds gives 12.5,
    // cut to 12.
    void runFor(double seconds) {
        until([] { return false; }, int(seconds * 60 + 0.5));
    }
    // The extra members are laid over the two fixed ones, so a key given in both takes the value
    // from the extras.
    json msg(const char* action, int tableId, const json& more = json::object()) {
        json m{{"action", action}, {"tableId", tableId}};
        for (auto& [k, v] : more.items()) m[k] = v;
        return m;
    }
    // The table list shown, table 1 tapped and joined, the match started.
    void reachBatting() {
        // Leaves the game in Batting at table 1 with both balls still to play. An ASSERT ends only
        // the function it stands in, so callers wrap this in ASSERT_NO_FATAL_FAILURE to stop with
        // it.
        behave();
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_TRUE(until([&] { return !lobby->overlayShown() && lobby->tile(1); }));
        // Set after the sign-in and before the tap, so that the fee of 10 is covered and later
        // balances can be counted from a known 100.
        UserData::key.AVAILABLE_STARS = 100;
        tap(*app, *lobby->tile(1));
        ASSERT_TRUE(until([&] { return root()->multiPlayer() && root()->multiPlayer()->visible(); }));
        screen = dynamic_cast<MPMainScreen*>(root()->multiPlayer())->matchScreen();
        ASSERT_NE(screen, nullptr);
        screen->onClickButtons("mpJoinBtn");
        ASSERT_TRUE(until([&] { return screen->phase() == Phase::Seated; }));
        // The two ball numbers match the table's noOfBalls and are also the keys under which
        // verdict() lists the scores.
        fake.message(msg("GameBeginAction", 1, {{"ballsArray", {1, 2}}, {"catcherArray", {10, 20}}}));
        fake.message(msg("GameTimerAction", 1,
                         {{"players", {me, "rival"}},
                          {"playersName", {{me, "Me"}, {"rival", "Rival"}}},
                          {"playersStar", {{me, 90}, {"rival", 50}}}}));
        ASSERT_TRUE(until([&] { return screen->phase() == Phase::Batting; }));
    }
    // Plays one delivery to a chosen end. The outcome can be forced only once the ball is in play
    // and visible, for which it allows 1200 frames, or 20 seconds of game time. It returns false
    // if either wait runs out, so its result must be checked.
    bool playBall(Outcome o) {
        auto& p = screen->core();
        if (!until([&] { return p.deliveryInPlay() && p.ball().visible(); }, 1200)) return false;
        forceOutcome(p, o);
        return until([&] { return !p.deliveryInPlay(); });
    }
    // The player is always the winner here; only the table and the prize vary. The scores of 4 and
    // 1 fit a match played as Four and One, and the 108 stars are 90 plus the table's prize of 18,
    // whatever chip says.
    json verdict(int tableId, int chip) {
        return msg("GameEndAction", tableId,
                   {{"playersScore", {{me, {{"1", 4}, {"2", 1}}}, {"rival", {{"1", 0}, {"2", 0}}}}},
                    {"playersTotalScore", {{me, 5}, {"rival", 0}}},
                    {"playersWicket", {{me, 0}, {"rival", 0}}},
                    {"playersStar", {{me, 108}, {"rival", 40}}},
                    {"winner", {me}},
                    {"winnerChip", chip}});
    }

    FakeMPServer fake;
    pv::test::ServerProcess gameServer{PV_BINARY_DIR "/pitchvale-gameserver"};
    // Empty until behave()'s handler has seen a login; initOf(), the timer message and verdict()
    // all name the player through it.
    std::string me;
    // Both pointers refer to objects of the running game and are not owned here. The lobby is set
    // by open(), the match screen once a table has been opened.
    Multiplayer* lobby = nullptr;
    GameScreen* screen = nullptr;
};

// ---------------------------------------------------------------- no list

struct NoListCase {
    const char* name;
    // What the server sends on receiving a login; other frames get no answer in these cases.
    std::function<void(FakeMPServer&)> afterLogin;
};

// BadServer derives from Shell and not from a parameterised fixture, so the parameter interface is
// added beside it.
class LobbyWithoutAList : public BadServer, public ::testing::WithParamInterface<NoListCase> {};

TEST_P(LobbyWithoutAList, SaysTheConnectionFailedAfterTheDeadlineAndTriesAgainOnATap) {
    // Installed before open(), because the login can arrive while open() is still running its
    // frames.
    fake.onFrame = [this](const json& f) {
        if (f.value("t", "") == "login") GetParam().afterLogin(fake);
    };
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(until([&] { return fake.count("login") == 1; }));
    EXPECT_EQ(lobby->overlayText(), Multiplayer::kFetchingText);
    // Together with the wait of 180 frames below, this pins the deadline from both sides: no error
    // up to 1.5 seconds before it, and the error at most about 1.5 seconds after it.
    runFor(Multiplayer::kListDeadlineSeconds - 1.5);
    EXPECT_EQ(lobby->overlayText(), Multiplayer::kFetchingText);
    EXPECT_FALSE(lobby->retryOffered());
    ASSERT_TRUE(until([&] { return lobby->overlayText() == Multiplayer::kErrorText; }, 180));
    EXPECT_TRUE(lobby->overlayShown());
    ASSERT_TRUE(lobby->retryOffered());

    // The server comes to its senses; the player taps TRY AGAIN.
    behave();
    // The button is looked up inside the overlay and tapped like a player's touch, so the path
    // from the touch to the new attempt is covered too.
    Node* again = lobby->getChildByName("overlay")->getChildByName("retryBtn");
    ASSERT_NE(again, nullptr);
    tap(*app, *again);
    EXPECT_EQ(lobby->overlayText(), Multiplayer::kFetchingText);
    EXPECT_FALSE(lobby->retryOffered());
    ASSERT_TRUE(until([&] { return !lobby->overlayShown() && lobby->tile(1) && lobby->tile(2); }));
    EXPECT_EQ(fake.count("login"), 2u);  // on a fresh connection
    // A list in time: no error later.
    runFor(Multiplayer::kListDeadlineSeconds + 1);
    EXPECT_FALSE(lobby->overlayShown());
}

INSTANTIATE_TEST_SUITE_P(Servers, LobbyWithoutAList,
                         ::testing::Values(NoListCase{"Silence", [](FakeMPServer&) {}},
                                           NoListCase{
                                               "Garbage",
                                               [](FakeMPServer& s) {
                                                   // The length is passed because the text begins with
                                                   // a zero byte; built from the bare literal, the
                                                   // string would be empty.
                                                   s.sendRaw(std::string("\0\0\0\x05hello", 9));
                                                   // This frame and the next two are well-formed JSON
                                                   // that goes wrong at different depths: an unknown
                                                   // type, an ok that is text instead of a boolean, and
                                                   // a params that is text where an object belongs.
                                                   s.send({{"t", "wat"}});
                                                   s.send({{"t", "login"}, {"ok", "yes"}});
                                                   s.send({{"t", "ext"}, {"cmd", "TableAction"}, {"params", "tables"}});
                                               }},
                                           NoListCase{"LoginNeverAnsweredButAcked",
                                                      [](FakeMPServer& s) {
                                                          // Traffic that is neither a login answer nor a list
                                                          // must not put the deadline off.
                                                          s.message({{"action", "AckAction"}});
                                                      }}),
                         [](const ::testing::TestParamInfo<NoListCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- mid-match

TEST_F(BadServer, AnInitActionNobodyAskedForLeavesTheRunningMatchAtItsTable) {
    ASSERT_NO_FATAL_FAILURE(reachBatting());
    EXPECT_EQ(UserData::key.AVAILABLE_STARS, 90u);
    // The foreign table differs from the joined one in id, room, prize and number of balls, so a
    // takeover of the match data would show in the checks below.
    json foreign = initOf(table(2, "room_b", 0, 500, 1));
    foreign["interruptGame"] = true;
    fake.message(foreign);
    fake.message(initOf(table(1, "room_a", 0, 500, 12)));  // even its own table, described anew
    // Nothing is expected to change, so there is no condition to wait for; the frames just give
    // both messages time to arrive.
    runFor(0.5);
    EXPECT_EQ(MPMatchData::key.tableId(), 1);
    // Still the values from the join, 18 and 2, not the 500 and 12 of the second description.
    EXPECT_EQ(MPMatchData::key.table()->winPoints, 18);
    EXPECT_EQ(MPMatchData::key.table()->noOfBalls, 2);
    EXPECT_TRUE(screen->visible());
    EXPECT_EQ(screen->phase(), Phase::Batting);
    // Another table's verdict is not this match's.
    fake.message(verdict(2, 5));
    runFor(0.2);
    EXPECT_EQ(screen->phase(), Phase::Batting);

    // Two balls are all this table has, so the second one ends the innings and leads to Waiting.
    ASSERT_TRUE(playBall(Outcome::Four));
    ASSERT_TRUE(playBall(Outcome::One));
    ASSERT_TRUE(until([&] { return screen->phase() == Phase::Waiting; }));
    // Sent again in Waiting, the phase from which the right table's verdict leads to the result,
    // so here only the table id can hold it back.
    fake.message(verdict(2, 5));
    runFor(0.2);
    EXPECT_EQ(screen->phase(), Phase::Waiting);
    EXPECT_EQ(UserData::key.AVAILABLE_STARS, 90u);
    // The joined table's verdict, with a prize above the table's 18.
    fake.message(verdict(1, 999));
    ASSERT_TRUE(until([&] { return screen->phase() == Phase::Result; }));
    // Of the 999 announced, only the joined table's 18 is credited: 90 plus 18 makes 108.
    EXPECT_EQ(screen->starsEarned(), 18u);
    EXPECT_EQ(UserData::key.AVAILABLE_STARS, 108u);
}

TEST_F(BadServer, ABallGoesToTheServerWithItsMembersInOrder) {
    ASSERT_NO_FATAL_FAILURE(reachBatting());
    ASSERT_TRUE(playBall(Outcome::Six));
    ASSERT_TRUE(until([&] { return !fake.textOf("PlayerScoreAction").empty(); }));
    const std::string text = fake.textOf("PlayerScoreAction");
    const size_t params = text.find("\"params\":");
    ASSERT_NE(params, std::string::npos) << text;
    // The search starts at params, because members of the same names in the outer frame would
    // otherwise be found first.
    const std::string inParams = text.substr(params);
    // Zero is the place of the params key itself, so the first member also has to lie beyond it.
    size_t last = 0;
    for (const char* key : {"\"action\"", "\"ballNo\"", "\"score\"", "\"fbId\"", "\"tableId\""}) {
        const size_t at = inParams.find(key);
        ASSERT_NE(at, std::string::npos) << key << " in " << text;
        EXPECT_GT(at, last) << key << " in " << text;
        last = at;
    }
    // The exact text of the first ball, a six. The closing brace right after tableId shows that no
    // further member follows.
    EXPECT_NE(inParams.find("\"action\":\"PlayerScoreAction\",\"ballNo\":1,\"score\":6,\"fbId\":\"" + me +
                            "\",\"tableId\":1}"),
              std::string::npos)
        << text;
}

// A command broadcast as JSON text goes out in its own order; an object goes in
// the order the server reads: the action, its own values, the player, the table.
TEST_F(BadServer, ARoomCommandTakesItsTextsOrderOrTheServersForAnObject) {
    ASSERT_NO_FATAL_FAILURE(reachBatting());
    struct Case {
        const char* action;
        json payload;
        std::string params;
    };
    // The first payload is a JSON string whose content is itself JSON; json() around a raw literal
    // does not parse it. The second is a real object, which nlohmann keeps sorted by key, so the
    // order written here is lost and alpha comes out ahead of zeta.
    const Case cases[] = {
        {"ProbeTextAction", json(R"({"tableId":1,"action":"ProbeTextAction","fbId":"x","zeta":2})"),
         R"({"tableId":1,"action":"ProbeTextAction","fbId":"x","zeta":2})"},
        {"ProbeObjectAction",
         json{{"tableId", 1}, {"zeta", 1}, {"fbId", "x"}, {"action", "ProbeObjectAction"}, {"alpha", 2}},
         R"({"action":"ProbeObjectAction","alpha":2,"zeta":1,"fbId":"x","tableId":1})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        app->stage().broadcast(Multiplayer::SOCKET_REQUEST, c.payload);
        ASSERT_TRUE(until([&] { return !fake.textOf(c.action).empty(); }));
        EXPECT_NE(fake.textOf(c.action).find("\"params\":" + c.params), std::string::npos) << fake.textOf(c.action);
    }
    // Without an action nothing is sent.
    app->stage().broadcast(Multiplayer::SOCKET_REQUEST, json{{"tableId", 1}, {"fbId", "y"}});
    // Text that cannot be parsed has no action to send either.
    app->stage().broadcast(Multiplayer::SOCKET_REQUEST, json("not json"));
    runFor(0.3);
    // The id y occurs only in the object without an action, which tells its frame from those of
    // the two probes, sent with x.
    for (const json& f : fake.frames)
        EXPECT_FALSE(f.value("t", "") == "ext" && f.contains("params") && f["params"].value("fbId", "") == "y") << f;
}

TEST_F(BadServer, NoAlertOverOnesOwnMatchFromTheJoinPanelToTheResult) {
    behave();
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(until([&] { return !lobby->overlayShown() && lobby->tile(2); }));
    // Announces a player waiting at table 2, which is never the table joined here, and reports
    // whether the top alert is up 12 frames later.
    auto someoneWaits = [&](const char* who) {
        fake.message({{"action", "TableUpdateAction"},
                      {"tableId", 2},
                      {"status", "WAITING"},
                      {"lastFbId", who},
                      {"lastPlayerName", who}});
        runFor(0.2);
        return TopAlert::mc->visible();
    };
    // An alert already up when the player's own table opens goes away.
    ASSERT_TRUE(someoneWaits("early"));
    UserData::key.AVAILABLE_STARS = 100;
    tap(*app, *lobby->tile(1));
    ASSERT_TRUE(until([&] { return root()->multiPlayer() && root()->multiPlayer()->visible(); }));
    screen = dynamic_cast<MPMainScreen*>(root()->multiPlayer())->matchScreen();
    EXPECT_FALSE(TopAlert::mc->visible());
    runFor(8);  // the earlier alert's own hide has passed

    EXPECT_FALSE(someoneWaits("atThePanel")) << "open";
    screen->onClickButtons("mpJoinBtn");
    ASSERT_TRUE(until([&] { return screen->phase() == Phase::Seated; }));
    EXPECT_FALSE(someoneWaits("whileSeated")) << "seated";
    fake.message(msg("GameBeginAction", 1, {{"ballsArray", {1, 2}}, {"catcherArray", {10, 20}}}));
    // The names and stars are left empty; the list of players is enough for the match to start.
    fake.message(msg("GameTimerAction", 1,
                     {{"players", {me, "rival"}}, {"playersName", json::object()}, {"playersStar", json::object()}}));
    ASSERT_TRUE(until([&] { return screen->phase() == Phase::Batting; }));
    EXPECT_FALSE(someoneWaits("inTheCountdown")) << "countdown";
    // Two dots use up both balls, which brings the screen to Waiting without any runs.
    ASSERT_TRUE(playBall(Outcome::Dot));
    ASSERT_TRUE(playBall(Outcome::Dot));
    ASSERT_TRUE(until([&] { return screen->phase() == Phase::Waiting; }));
    EXPECT_FALSE(someoneWaits("whileWaiting")) << "waiting";
    fake.message(verdict(1, 18));
    ASSERT_TRUE(until([&] { return screen->phase() == Phase::Result; }));
    EXPECT_FALSE(someoneWaits("onTheResult")) << "result";

    // Back at the menu, other players' tables call again.
    root()->communicatorEvent("menu_page");
    frames(1);
    // This last check gives the refusals above their weight: the same message does raise the alert
    // once the match is left.
    EXPECT_TRUE(someoneWaits("later"));
}

}  // namespace
}  // namespace pv::game::test
