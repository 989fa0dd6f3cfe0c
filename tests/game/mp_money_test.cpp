// The multiplayer server's money and match rules over loopback: fees and
// prizes move the one balance the game server reports, a seat is refused to a
// player who cannot pay or already sits elsewhere, a tie gives back the fee,
// a match never stays unfinished (not after a stop before its verdict, not
// when a player walks away), and the live state reads back after a restart.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fstream>

#include "../support/TempDir.hpp"
#include "MPAccounts.hpp"
#include "MPSupport.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/net/amf/Remoting.hpp"

namespace pv::game::test {
namespace {

using nlohmann::json;

// The room and the table id travel together because a seat request needs both: askSeat joins the
// room first, then names the table. The balances the tests expect are worked out from the fee and
// prize beside each constant, so a change to the server's tables must be followed here.
struct Seat {
    const char* room;
    int64_t tableId;
};
constexpr Seat kFreeHit{"room_free_hit", 1};          // fee 0, prize 5, 3 balls
constexpr Seat kQuickSingle{"room_quick_single", 2};  // fee 10, prize 18, 6 balls
constexpr Seat kPowerPlay{"room_power_play", 3};      // fee 25, prize 45, 9 balls
constexpr Seat kSuperOver{"room_super_over", 5};      // fee 100, prize 180, 6 balls

std::string gameServerBinary() { return std::string(PV_BINARY_DIR) + "/pitchvale-gameserver"; }

// What "pitchvale.getUserRank" answers for the player, as JSON.
json userRank(const pv::test::ServerProcess& gs, const std::string& id) {
    // The client works only while it is pumped, so the call is made to look blocking: up to 500
    // turns of wait and pump until the callback fills got. A failed request, an unreadable body or
    // a fault all come back as null JSON; reading a number out of that with get<int64_t>() throws
    // and so fails the test.
    pv::HttpClient http;
    std::optional<pv::HttpResponse> got;
    http.post(gs.gateway(), amf::encodeRequest("pitchvale.getUserRank", "/1", {amf::Value(id)}), amf::kAmfContentType,
              [&](const pv::HttpResponse& r) { got = r; });
    for (int i = 0; i < 500 && !got; ++i) {
        http.wait(10);
        http.pump();
    }
    if (!got || !got->ok) return nullptr;
    auto messages = amf::decodeResponse(got->body);
    if (!messages) return nullptr;
    auto reply = amf::findReply(*messages, "/1");
    return reply && !reply->fault ? amf::toJson(reply->body) : json();
}

// Holds one set of files for the whole test, so a server started a second time opens what the
// first one left behind. Members are destroyed in reverse order: the server goes first, while its
// accounts file and the directory still exist.
class MPMoney : public ::testing::Test {
protected:
    // The multiplayer server on its own files, with the test's clock.
    void startServer() {
        // The same arguments are built on each start, which is what makes a second call a restart.
        // accounts->args() is read here, so a test that swaps the accounts file must do it before
        // calling startServer.
        std::vector<std::string> args = {"--seed", "7", "--db", mpDb, "--clock-file", clockFile};
        for (const std::string& a : accounts->args()) args.push_back(a);
        // The new process is started before the assignment lets go of an old one. Tests that
        // restart therefore call server.reset() first, or two servers would have the same files
        // open at once.
        server = std::make_unique<pv::test::ServerProcess>(mpServerBinary(), args);
        ASSERT_TRUE(server->running());
    }
    // Written whole, so the server never reads half a number.
    void setClock(int64_t seconds) {
        // The stream is a temporary, closed at the end of this statement, so the number is fully
        // written before the rename puts it in place. Both names are in one directory, which lets
        // the rename replace the old file in a single step.
        std::ofstream(clockFile + ".new") << seconds << "\n";
        std::filesystem::rename(clockFile + ".new", clockFile);
    }

    // Joins the table's room and asks for a seat; the server's answer.
    std::string askSeat(RawPlayer& p, const Seat& t) {
        // A player already logged in keeps his connection, so one RawPlayer can ask for several
        // seats in a row.
        if (!p.client.isLoggedIn() && !p.connectAndLogin(server->port())) return "no login";
        // Without this, the answer to an earlier request would be taken for the answer to this
        // one. It also means that anything wanted from earlier messages must be read before the
        // call.
        p.events.clear();
        p.client.joinRoom(t.room);
        if (!p.waitFor("InitAction")) return "no InitAction";
        p.room("JoinAction", {{"tableId", t.tableId}}, t.room);
        // The server answers a seat request with one of two actions, so both are waited for; a
        // refusal then shows at once instead of as a timeout. The other return strings name the
        // step that failed, which makes a failed comparison readable.
        if (!p.until([&] { return p.message("JoinAction") || p.message("LeaveAction"); })) return "no answer";
        return p.message("JoinAction") ? "seated" : "refused";
    }
    // Two players seated at the table; the match has begun.
    void pair(RawPlayer& a, RawPlayer& b, const Seat& t) {
        // The first player waits and the second one's arrival begins the match. A fatal assertion
        // here leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as
        // well.
        ASSERT_EQ(askSeat(a, t), "seated");
        ASSERT_EQ(askSeat(b, t), "seated");
        ASSERT_TRUE(a.waitFor("GameTimerAction"));
        ASSERT_TRUE(b.waitFor("GameTimerAction"));
    }
    // Sends the balls without waiting for an answer; a test must wait for some later message
    // before it relies on them. Numbering starts at from: {1} with from 3 sends ball 3 alone, as a
    // resumed match needs.
    void bat(RawPlayer& p, const Seat& t, const std::vector<int>& codes, int from = 1) {
        for (size_t i = 0; i < codes.size(); ++i)
            p.room("PlayerScoreAction", {{"tableId", t.tableId}, {"ballNo", from + int(i)}, {"score", codes[i]}},
                   t.room);
    }
    // A round trip through the server: what was sent before has been handled.
    void roundTrip(RawPlayer& p) {
        // Works because messages on one connection are handled in the order they were sent, so it
        // says nothing about what another player has sent. Earlier events are dropped, and a later
        // check for a missing message covers just the time since this call.
        p.events.clear();
        p.client.sendExtension("AckAction", {{"action", "AckAction"}});
        ASSERT_TRUE(p.waitFor("AckAction"));
    }
    // The player logs out, and the server has taken it in.
    void goAway(RawPlayer& p) {
        // Waiting for the logout event matters to the tests that move the clock: the player must
        // have left at the old time, not at the new one.
        p.client.logout();
        ASSERT_TRUE(p.until([&] { return p.has(mp::MPEventType::Logout); }));
    }
    // The answer also carries this player's own win, loss and tie counts, which the tests read
    // from it. No answer gives null JSON, and statusOf throws on that instead of returning "?",
    // which stands for a table missing from the list.
    json tableList(RawPlayer& p) {
        p.events.clear();
        p.client.sendExtension("TableAction", {{"action", "TableAction"}, {"fbId", p.id}});
        return p.waitFor("TableAction") ? *p.message("TableAction") : json();
    }
    static std::string statusOf(const json& list, int64_t tableId) {
        for (const json& t : list.value("tables", json::array()))
            if (t.value("tableId", 0) == tableId) return t.value("status", "");
        return "?";
    }

    pv::test::TempDir dir;
    const std::string mpDb = (dir.path() / "mp.sqlite").string();
    const std::string clockFile = (dir.path() / "clock").string();
    std::unique_ptr<AccountsFile> accounts = std::make_unique<AccountsFile>();
    std::unique_ptr<pv::test::ServerProcess> server;
};

TEST_F(MPMoney, AWonPaidMatchsPrizeIsInTheGameServersRecordAndSurvivesARestartOfBoth) {
    // The multiplayer server is pointed at the game server's own database, so both work on one
    // balance. The default accounts file is replaced before startServer reads its arguments.
    const std::string gsDb = (dir.path() / "gameserver.sqlite").string();
    auto gs = std::make_unique<pv::test::ServerProcess>(gameServerBinary(), std::vector<std::string>{"--db", gsDb});
    ASSERT_TRUE(gs->running());
    accounts = std::make_unique<AccountsFile>(gsDb);
    ASSERT_NO_FATAL_FAILURE(startServer());
    // Two of the game server's seeded players.
    const int64_t before = userRank(*gs, "fb_1001")["userData"][0]["star"].get<int64_t>();
    const int64_t otherBefore = userRank(*gs, "fb_1002")["userData"][0]["star"].get<int64_t>();
    {
        RawPlayer a("fb_1001"), b("fb_1002");
        ASSERT_NO_FATAL_FAILURE(pair(a, b, kSuperOver));
        const json& timer = *a.message("GameTimerAction");
        EXPECT_EQ(timer["playersName"]["fb_1001"], "Arjun Mehta");
        // The fee is already gone when the match begins. The winner then gets the prize on top:
        // before - 100 + 180, which is the before + 80 asked of the game server below.
        EXPECT_EQ(timer["playersStar"]["fb_1001"], before - 100);
        bat(a, kSuperOver, {6, 6, 4, 0, 1, 1});
        bat(b, kSuperOver, {1, 0, 0, -1, 2, 0});
        ASSERT_TRUE(a.waitFor("GameEndAction"));
        const json& end = *a.message("GameEndAction");
        EXPECT_EQ(end["winner"], json({"fb_1001"}));
        EXPECT_EQ(end["winnerChip"], 180);
        EXPECT_EQ(end["playersStar"]["fb_1001"], before - 100 + 180);
        EXPECT_EQ(end["playersStar"]["fb_1002"], otherBefore - 100);
    }
    // Asked of the game server over its own gateway, so the prize is seen in the other program's
    // record and not just in the multiplayer server's message.
    EXPECT_EQ(userRank(*gs, "fb_1001")["userData"][0]["star"], before + 80);

    // Both programs are stopped before either one starts again, so nothing can survive in memory
    // and the numbers below come from the files.
    server.reset();
    gs.reset();
    gs = std::make_unique<pv::test::ServerProcess>(gameServerBinary(), std::vector<std::string>{"--db", gsDb});
    ASSERT_TRUE(gs->running());
    ASSERT_NO_FATAL_FAILURE(startServer());
    EXPECT_EQ(userRank(*gs, "fb_1001")["userData"][0]["star"], before + 80);
    EXPECT_EQ(userRank(*gs, "fb_1002")["userData"][0]["star"], otherBefore - 100);
    RawPlayer a("fb_1001");
    ASSERT_TRUE(a.connectAndLogin(server->port()));
    // The win count comes through the multiplayer server, so this covers the other half of the
    // restart: the match record beside the balance.
    EXPECT_EQ(tableList(a)["tournamentWin"], 1);
}

TEST_F(MPMoney, TheBoardsShowEachPlayersOwnNameAndBalance) {
    ASSERT_NO_FATAL_FAILURE(startServer());
    struct Case {
        const char* why;
        std::string stored;
        const char* shown;
    };
    // The literal with odd bytes is split in two because a hex escape takes in every hex digit
    // that follows: written together, \x01 and the B of Bob would be read as one escape. Each of
    // the three bad bytes becomes one question mark and the good letters stay.
    const Case cases[] = {
        {"a name of his own", "Sara Khan", "Sara Khan"},
        {"no name", "", "Player"},
        {"bytes that are no text",
         "\xff\x01"
         "Bob\xc3",
         "??Bob?"},
        {"far too long", std::string(300, 'x'), "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case takes two fresh ids, so nobody has a match from an earlier case to resume. By
        // the next line n has moved on by two: the first case uses 640 and 641 and stores 72
        // stars, the second stores 74.
        RawPlayer a("64" + std::to_string(n++)), b("64" + std::to_string(n++));
        accounts->set(a.id, 70 + n, c.stored);
        accounts->set(b.id, 3);
        // The free table is used so that the balances on the board are exactly the ones stored,
        // with no fee taken off.
        ASSERT_NO_FATAL_FAILURE(pair(a, b, kFreeHit)) << c.why;
        const json& timer = *b.message("GameTimerAction");
        EXPECT_EQ(timer["playersName"][a.id], c.shown) << c.why;
        EXPECT_EQ(timer["playersName"][b.id], "Player") << c.why;
        EXPECT_EQ(timer["playersStar"][a.id], 70 + n) << c.why;
        EXPECT_EQ(timer["playersStar"][b.id], 3) << c.why;
    }
}

TEST_F(MPMoney, ASeatIsRefusedToAPlayerWhoCannotPayTheFee) {
    ASSERT_NO_FATAL_FAILURE(startServer());
    struct Case {
        const char* who;
        int64_t stars;
        Seat table;
        const char* answer;
    };
    // A star count of -1 means that no account is written at all. The pair 24 and 25 at the table
    // with a fee of 25 pins the limit: a balance equal to the fee is enough.
    const Case cases[] = {
        {"unknown to the accounts, paid table", -1, kQuickSingle, "refused"},
        {"no stars, paid table", 0, kSuperOver, "refused"},
        {"one star short", 24, kPowerPlay, "refused"},
        {"exactly the fee", 25, kPowerPlay, "seated"},
        {"unknown to the accounts, free table", -1, kFreeHit, "seated"},
    };
    int n = 0;
    for (const Case& c : cases) {
        RawPlayer p("61" + std::to_string(n++));
        if (c.stars >= 0) accounts->set(p.id, c.stars);
        EXPECT_EQ(askSeat(p, c.table), c.answer) << c.who;
        if (std::string(c.answer) == "refused") {
            EXPECT_EQ(p.message("LeaveAction")->value("message", ""), "Not Enough Stars!") << c.who;
            // The refused player must not be left holding a place: his table still reads JOIN,
            // where a table with somebody waiting reads WAITING.
            EXPECT_EQ(statusOf(tableList(p), c.table.tableId), "JOIN") << c.who;
        }
    }
    // A refused player's balance is untouched; the one seated pays when a match starts.
    EXPECT_EQ(accounts->stars("612"), 24);
    // Case four, seated with exactly the fee, still has all 25 stars, because nobody joined him
    // and no match began.
    EXPECT_EQ(accounts->stars("613"), 25);
}

TEST_F(MPMoney, APlayerSitsAtOneTableAtATime) {
    ASSERT_NO_FATAL_FAILURE(startServer());
    // With 500 stars each, no refusal below can come from the fee; what is left is the rule about
    // sitting at two tables.
    for (const char* id : {"7001", "7002", "7003"}) accounts->set(id, 500);
    RawPlayer waiter("7001"), a("7002"), b("7003");
    ASSERT_EQ(askSeat(waiter, kQuickSingle), "seated");
    EXPECT_EQ(askSeat(waiter, kPowerPlay), "refused") << "waiting at another table";
    EXPECT_EQ(askSeat(waiter, kQuickSingle), "seated") << "the same table again";

    ASSERT_EQ(askSeat(a, kQuickSingle), "seated");  // pairs with the waiter
    ASSERT_TRUE(a.waitFor("GameTimerAction"));
    EXPECT_EQ(askSeat(a, kPowerPlay), "refused") << "playing at another table";
    // This seat also checks the refusals above: had the waiter or the other player been left
    // waiting at this table, the third player would have been paired at once and a match would
    // have begun.
    EXPECT_EQ(askSeat(b, kPowerPlay), "seated");
    EXPECT_FALSE(b.message("GameBeginAction")) << "nobody else was waiting there";
    // Only the one match's fees were taken.
    EXPECT_EQ(accounts->stars("7001"), 490);
    // One fee of 10 from each of the two who played, 500 - 10; the two refused requests cost
    // nothing.
    EXPECT_EQ(accounts->stars("7002"), 490);
    EXPECT_EQ(accounts->stars("7003"), 500);
}

TEST_F(MPMoney, ATieGivesEachPlayerBackExactlyTheFeeHePaid) {
    ASSERT_NO_FATAL_FAILURE(startServer());
    // The two balances differ so that a mix-up between the players would show. The first holds
    // exactly the fee and drops to 0, which must not stop the fee from coming back.
    accounts->set("8001", 10);
    accounts->set("8002", 37);
    RawPlayer a("8001"), b("8002");
    ASSERT_NO_FATAL_FAILURE(pair(a, b, kQuickSingle));
    EXPECT_EQ(accounts->stars("8001"), 0);
    EXPECT_EQ(accounts->stars("8002"), 27);
    // Each list holds one -1, and its other codes add up to 7, so the two innings come out level
    // although the balls differ.
    bat(a, kQuickSingle, {4, -1, 0, 1, 2, 0});
    bat(b, kQuickSingle, {0, 0, 6, 1, -1, 0});
    ASSERT_TRUE(a.waitFor("GameEndAction"));
    const json& end = *a.message("GameEndAction");
    EXPECT_EQ(end["winner"], json({"8001", "8002"}));
    // In a tie the amount reported is the fee of 10, not the prize of 18, and both players are
    // listed as winners.
    EXPECT_EQ(end["winnerChip"], 10);
    EXPECT_EQ(end["playersStar"]["8001"], 10);
    EXPECT_EQ(end["playersStar"]["8002"], 37);
    EXPECT_EQ(accounts->stars("8001"), 10);
    EXPECT_EQ(accounts->stars("8002"), 37);
    EXPECT_EQ(tableList(a)["tournamentTie"], 1);
}

// A build that wrote a match's last ball and its verdict apart could stop in
// between; the next start decides such a match and pays its prize, once.
TEST_F(MPMoney, AMatchCompleteWithoutItsVerdictIsSettledAtStartUp) {
    ASSERT_NO_FATAL_FAILURE(startServer());
    accounts->set("9001", 100);
    accounts->set("9002", 100);
    {
        RawPlayer a("9001"), b("9002");
        ASSERT_NO_FATAL_FAILURE(pair(a, b, kQuickSingle));
        bat(a, kQuickSingle, {6, 6, 6, 6, 6, 6});
        bat(b, kQuickSingle, {1, 1, 1, 1, 1});
        // Waits until the opponent has been told of the fifth ball, so five of the six are known
        // to be handled before the server is stopped.
        ASSERT_TRUE(a.until([&] {
            auto* m = a.message("OpponentScoreUpdateAction");
            return m && m->at("opponentPlayerBallNo") == 5;
        }));
    }
    server.reset();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(mpDb.c_str(), &db), SQLITE_OK);
    // Adds the missing sixth ball behind the server's back, leaving a full match that is still
    // marked as running. There is one match in this file, so the filter on running finds exactly
    // that one.
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO balls SELECT match_id, '9002', 6, 1 FROM matches WHERE running = 1",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    // The first start decides the match and pays 18 on top of 90; the second shows that the prize
    // is not paid again, since the balance stays at 108. The win count must likewise stay at 1.
    for (int restart = 0; restart < 2; ++restart) {
        ASSERT_NO_FATAL_FAILURE(startServer());
        EXPECT_EQ(accounts->stars("9001"), 90 + 18) << restart;
        EXPECT_EQ(accounts->stars("9002"), 90) << restart;
        RawPlayer a("9001");
        ASSERT_TRUE(a.connectAndLogin(server->port()));
        EXPECT_EQ(tableList(a)["tournamentWin"], 1) << restart;
        a.client.joinRoom(kQuickSingle.room);
        ASSERT_TRUE(a.waitFor("InitAction"));
        // The match is settled, so the winner is not offered a game to resume when he enters the
        // room.
        EXPECT_EQ(a.message("InitAction")->at("interruptGame"), false) << restart;
        a.client.disconnect();
        server.reset();
    }
}

// A stop between a verdict's commit and its credit leaves the credit queued in
// the server's store; a stop after the credit but before the queue knew it
// leaves it in both. Either way the next start credits it exactly once.
TEST_F(MPMoney, APrizeLeftQueuedByAStopIsCreditedOnceAtTheNextStart) {
    // Started and stopped once so that the server creates its tables; the database file is new and
    // the inserts below need them.
    ASSERT_NO_FATAL_FAILURE(startServer());
    server.reset();
    accounts->set("9401", 50);
    accounts->set("9402", 50);
    auto execIn = [](const std::string& path, const std::string& sql) {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_busy_timeout(db, 5000);
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return rc;
    };
    // The first key sits in the queue alone and must be credited: 50 + 18 = 68. The second sits in
    // the queue and in the ledger too, with its balance left at 50 by hand, so a second credit
    // would show as 68.
    ASSERT_EQ(execIn(mpDb,
                     "INSERT INTO moves (move_key, fb_id, amount) VALUES ('s/1/prize/9401', '9401', 18),"
                     " ('s/2/prize/9402', '9402', 18)"),
              SQLITE_OK);
    ASSERT_EQ(execIn(accounts->path(), "INSERT INTO mp_ledger VALUES ('s/2/prize/9402', '9402', 18)"), SQLITE_OK);
    for (int restart = 0; restart < 2; ++restart) {
        ASSERT_NO_FATAL_FAILURE(startServer());
        EXPECT_EQ(accounts->stars("9401"), 68) << "queued only, restart " << restart;
        EXPECT_EQ(accounts->stars("9402"), 50) << "already credited, restart " << restart;
        server.reset();
    }
}

TEST_F(MPMoney, AMatchAbandonedPastTheResumeWindowIsLostByForfeitAndTheTableIsFreeAgain) {
    const int64_t t0 = static_cast<int64_t>(std::time(nullptr));
    // The clock file is written before the server starts and stands still until the test moves it,
    // so the whole match and the walk-out happen at t0.
    setClock(t0);
    ASSERT_NO_FATAL_FAILURE(startServer());
    accounts->set("9101", 100);
    accounts->set("9102", 100);
    RawPlayer a("9101");
    {
        RawPlayer b("9102");
        ASSERT_NO_FATAL_FAILURE(pair(a, b, kQuickSingle));
        bat(a, kQuickSingle, {1, 0});
        // The player who leaves is far ahead, 18 to 1, so the win given to the other one can only
        // come from the forfeit and not from the score.
        bat(b, kQuickSingle, {6, 6, 6});
        ASSERT_TRUE(a.until([&] {
            auto* m = a.message("OpponentScoreUpdateAction");
            return m && m->at("opponentPlayerBallNo") == 3;
        }));
        ASSERT_NO_FATAL_FAILURE(goAway(b));  // for good
    }
    ASSERT_NO_FATAL_FAILURE(roundTrip(a));
    // The two settings, 119 and 121 seconds after the walk-out, close in on the end of the window
    // from both sides, however long the test itself takes.
    setClock(t0 + 119);
    ASSERT_NO_FATAL_FAILURE(roundTrip(a));
    EXPECT_FALSE(a.message("GameEndAction")) << "still inside the window";

    setClock(t0 + 121);
    // The player who stayed is told of the end without asking for anything; moving the clock is
    // enough.
    ASSERT_TRUE(a.waitFor("GameEndAction"));
    const json& end = *a.message("GameEndAction");
    EXPECT_EQ(end["winner"], json({"9101"}));
    EXPECT_EQ(end["winnerChip"], 18);
    EXPECT_EQ(end["playersStar"]["9101"], 100 - 10 + 18);
    // The one who left gets no fee back: 100 - 10.
    EXPECT_EQ(accounts->stars("9102"), 90);
    EXPECT_EQ(tableList(a)["tournamentWin"], 1);

    // The table takes players again, and the one who left has no match to resume.
    EXPECT_EQ(askSeat(a, kQuickSingle), "seated");
    EXPECT_EQ(statusOf(tableList(a), kQuickSingle.tableId), "WAITING");
    RawPlayer b("9102");
    ASSERT_TRUE(b.connectAndLogin(server->port()));
    EXPECT_EQ(tableList(b)["tournamentLoss"], 1);
    b.client.joinRoom(kQuickSingle.room);
    ASSERT_TRUE(b.waitFor("InitAction"));
    EXPECT_EQ(b.message("InitAction")->at("interruptGame"), false);
}

TEST_F(MPMoney, WhenNeitherPlayerComesBackBothGetTheirFeesBack) {
    const int64_t t0 = static_cast<int64_t>(std::time(nullptr));
    setClock(t0);
    ASSERT_NO_FATAL_FAILURE(startServer());
    accounts->set("9201", 100);
    accounts->set("9202", 100);
    {
        RawPlayer a("9201"), b("9202");
        ASSERT_NO_FATAL_FAILURE(pair(a, b, kQuickSingle));
        // One player has scored and the other has not, yet neither wins: with both away past the
        // window the match is undone and each fee returned.
        bat(a, kQuickSingle, {4});
        ASSERT_NO_FATAL_FAILURE(roundTrip(a));
        ASSERT_NO_FATAL_FAILURE(goAway(a));
        ASSERT_NO_FATAL_FAILURE(goAway(b));
    }
    RawPlayer watcher("9203");
    ASSERT_TRUE(watcher.connectAndLogin(server->port()));
    setClock(t0 + 200);
    // Both players are gone, so there is no end message to wait for. A bystander's round trips
    // show instead that the server has been at work since the clock moved.
    ASSERT_NO_FATAL_FAILURE(roundTrip(watcher));
    ASSERT_NO_FATAL_FAILURE(roundTrip(watcher));
    EXPECT_EQ(accounts->stars("9201"), 100);
    EXPECT_EQ(accounts->stars("9202"), 100);
}

// A file of an earlier build kept its own wallet (every player at 1000) and
// matches without fees: the records and the running match carry over, the
// balances are the accounts'.
TEST_F(MPMoney, AFileOfAnEarlierBuildKeepsItsRecordsAndMatchesButNotItsWallet) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(mpDb.c_str(), &db), SQLITE_OK);
    // Written before the first start, so the server opens this as an existing file. The match is
    // at table 2, is running by the column's default and has one ball from each player; the three
    // record counts differ, so swapped columns would show.
    ASSERT_EQ(sqlite3_exec(db, R"(
        CREATE TABLE players (fb_id TEXT PRIMARY KEY, name TEXT NOT NULL, stars INTEGER NOT NULL,
            wins INTEGER NOT NULL DEFAULT 0, losses INTEGER NOT NULL DEFAULT 0, ties INTEGER NOT NULL DEFAULT 0);
        CREATE TABLE matches (match_id INTEGER PRIMARY KEY AUTOINCREMENT, table_id INTEGER NOT NULL,
            first TEXT NOT NULL, second TEXT NOT NULL, catchers TEXT NOT NULL, deliveries TEXT NOT NULL,
            running INTEGER NOT NULL DEFAULT 1);
        CREATE TABLE balls (match_id INTEGER NOT NULL, fb_id TEXT NOT NULL, ball_no INTEGER NOT NULL,
            code INTEGER NOT NULL, PRIMARY KEY (match_id, fb_id, ball_no));
        INSERT INTO players VALUES ('9501', 'Player 9501', 1000, 3, 1, 2);
        INSERT INTO matches (table_id, first, second, catchers, deliveries)
            VALUES (2, '9501', '9502', '[10,20,30,40,50,60]', '[0,1,2,3,4,5]');
        INSERT INTO balls VALUES (1, '9501', 1, 4), (1, '9502', 1, -1);
    )",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    // Balance and name differ from the 1000 and the name in the old file, so the values shown
    // later tell which of the two was read.
    accounts->set("9501", 40, "Kane Walker");
    ASSERT_NO_FATAL_FAILURE(startServer());
    RawPlayer a("9501");
    ASSERT_TRUE(a.connectAndLogin(server->port()));
    const json list = tableList(a);
    EXPECT_EQ(json::array({list["tournamentWin"], list["tournamentLoss"], list["tournamentTie"]}), json({3, 1, 2}));
    EXPECT_EQ(askSeat(a, kQuickSingle), "seated");
    const json& init = *a.message("InitAction");
    EXPECT_EQ(init["interruptGame"], true);
    EXPECT_EQ(init["interrupt"]["currentBallNo"], 1);
    // Still 40: resuming a match carried over from the old file takes no fee, though its table now
    // asks 10.
    EXPECT_EQ(init["interrupt"]["playersStar"]["9501"], 40);
    EXPECT_EQ(init["interrupt"]["playersName"]["9501"], "Kane Walker");
}

// The live tables are held in memory: what a restart reads back from the
// store answers as before it.
TEST_F(MPMoney, WaitingPlayersRunningMatchesAndBalancesReadBackAfterARestart) {
    ASSERT_NO_FATAL_FAILURE(startServer());
    for (const char* id : {"9301", "9302", "9303"}) accounts->set(id, 100);
    {
        RawPlayer a("9301"), b("9302"), waiter("9303");
        ASSERT_NO_FATAL_FAILURE(pair(a, b, kQuickSingle));
        bat(a, kQuickSingle, {2, -1});
        ASSERT_EQ(askSeat(waiter, kPowerPlay), "seated");
        ASSERT_NO_FATAL_FAILURE(roundTrip(a));
        // Stopped inside the block, while the players are still connected. Were they to leave
        // first, the server could record their leaving, and there would be nobody waiting to read
        // back.
        server.reset();  // stopped with everyone still there
    }
    ASSERT_NO_FATAL_FAILURE(startServer());
    RawPlayer a("9301"), waiter("9303");
    ASSERT_TRUE(a.connectAndLogin(server->port()));
    const json list = tableList(a);
    // A waiting player is shown after the restart, and the table with the running match is open to
    // others, since its two players no longer wait.
    EXPECT_EQ(statusOf(list, kPowerPlay.tableId), "WAITING");
    EXPECT_EQ(statusOf(list, kQuickSingle.tableId), "JOIN");
    EXPECT_EQ(accounts->stars("9301"), 90);
    EXPECT_EQ(accounts->stars("9303"), 100);

    EXPECT_EQ(askSeat(a, kPowerPlay), "refused") << "still playing at table 2";
    EXPECT_EQ(askSeat(a, kQuickSingle), "seated") << "the join resumes the match";
    const json& init = *a.message("InitAction");
    EXPECT_EQ(init["interruptGame"], true);
    EXPECT_EQ(init["interrupt"]["currentBallNo"], 2);
    EXPECT_EQ(init["interrupt"]["playersStar"]["9301"], 90);
    // Two balls were stored before the stop, so the innings goes on with ball 3.
    bat(a, kQuickSingle, {1}, 3);
    ASSERT_NO_FATAL_FAILURE(roundTrip(a));
    // The waiting player who went with the restart is replaced by the next one to sit.
    EXPECT_EQ(askSeat(waiter, kPowerPlay), "seated");
    EXPECT_FALSE(waiter.message("GameBeginAction"));
}

}  // namespace
}  // namespace pv::game::test
