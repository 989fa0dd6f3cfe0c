// The two-player match screen in a headless game on the virtual clock: the
// join panel, the server's messages taken only in their phase, the boards,
// the verdict rows and the prize, the resume of a broken-off match, the way
// out when the server falls silent; and a whole match against the local
// multiplayer server and another player on loopback, reported to the stand-in
// game server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "MPAccounts.hpp"
#include "MPSupport.hpp"
#include "OverlayHost.hpp"
#include "match_support.hpp"
#include "game/MenuScreen.hpp"
#include "game/custom/MaskedImageLoader.hpp"
#include "game/basescreen/BaseGameScreenInspect.hpp"
#include "game/basescreen/BaseEndScreen.hpp"
#include "game/basescreen/ScoreReports.hpp"
#include "game/StarHud.hpp"
#include "game/custom/Controls.hpp"
#include "game/multiplayer/GameScreen.hpp"
#include "game/pitch/PitchGeometry.hpp"
#include "game/multiplayer/MPMainScreen.hpp"
#include "game/multiplayer/Multiplayer.hpp"
#include "game/multiplayer/data/MPMatchData.hpp"
#include "game/remoting/RemoteMethods.hpp"
#include "game/services/GGames.hpp"
#include "game/services/social/LocalSocialNetwork.hpp"
#include "game/util/CommonMethods.hpp"
#include "game/util/TopAlert.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/ui/Dialogs.hpp"

namespace pv::game::test {
namespace {

using multiplayer::GameScreen;
using multiplayer::MPMainScreen;
using multiplayer::MPMatchData;
using multiplayer::Multiplayer;
using nlohmann::json;
using Phase = GameScreen::Phase;

// The ids double as JSON keys: the same constant names a player's row in playersScore,
// playersWicket and playersStar and his entry in `winner`, so a message built with another
// spelling would describe somebody else.
constexpr const char* kMe = "fb_me";
constexpr const char* kOpp = "fb_opp";

// Builds the InitAction a table announces itself with. The defaults set the sums used below: from
// 100 stars, a fee of 10 leaves 90 and a prize of 18 makes it 108. The tableId of 7 must match the
// one msg() stamps on later messages.
json tableInit(int balls, int fee = 10, int prize = 18) {
    return {{"action", "InitAction"}, {"tableId", 7},       {"roomName", "room_t"},   {"tableName", "Test Table"},
            {"entryPoints", fee},     {"winPoints", prize}, {"noOfBalls", balls},     {"maxPlayer", 2},
            {"status", "JOIN"},       {"fbId", kMe},        {"interruptGame", false}, {"interrupt", json::object()}};
}

// The braces decide the JSON type: a list of two plain strings becomes an array, as in `players`,
// while a list of string-led pairs becomes an object, as in the two maps below it.
json players() {
    return {{"players", {kMe, kOpp}},
            {"playersName", {{kMe, "Me"}, {kOpp, "Rival"}}},
            {"playersStar", {{kMe, 100}, {kOpp, 40}}}};
}

// Takes `base` by value, so the caller's object stays as it was. A key in `more` replaces the one
// in `base` whole; nested objects are not merged.
json with(json base, const json& more) {
    for (auto& [k, v] : more.items()) base[k] = v;
    return base;
}

// A match screen fed the server's messages directly, as the lobby relays them.
class MPScreen : public Shell {
protected:
    // Brings the app to the join panel. The ASSERTs here end this helper and not the test, which
    // is why callers wrap the call in ASSERT_NO_FATAL_FAILURE; otherwise a test would go on with a
    // null `screen`.
    void open(const json& init, uint32_t stars = 100, int w = 960, int h = 540) {
        start(w, h);
        frames(150);  // the splash takes itself away
        UserData::key.FB_ID = kMe;
        UserData::key.FB_NAME = "Me";
        UserData::key.AVAILABLE_STARS = stars;
        // The match data is static and outlives a screen, so it is cleared before this test's
        // record and table go in. The table must be in place before the event below shows the
        // screen, because no InitAction is broadcast to it here.
        MPMatchData::resetForTests();
        MPMatchData::key.TOTAL_MATCH = 5;
        MPMatchData::key.TOTAL_WON = 3;
        MPMatchData::key.TOTAL_LOSS = 1;
        MPMatchData::key.TOTAL_TIE = 1;
        MPMatchData::key.tableData = init;
        // Records what the screen asks the lobby to send. A request may come as JSON text or as an
        // object; text is parsed so that tests can compare both by value. The listener is added
        // before the screen is shown, so a request made on showing is caught as well.
        app->stage().broadcasts().addEventListener(Multiplayer::SOCKET_REQUEST, [this](Event& e) {
            sent.push_back(e.data.is_string() ? json::parse(e.data.get<std::string>()) : e.data);
        });
        root()->communicatorEvent("multi_player_screen");
        frames(1);
        auto* mp = dynamic_cast<MPMainScreen*>(root()->multiPlayer());
        ASSERT_NE(mp, nullptr);
        screen = mp->matchScreen();
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(screen->visible());
    }
    // The app goes down first and the static match data is cleared after it, so nothing of this
    // match reaches the next test.
    void TearDown() override {
        Shell::TearDown();
        MPMatchData::resetForTests();
    }
    // The broadcast is handled before the call returns: tests look at the phase and the texts
    // straight after it, with no frame in between.
    void server(const json& msg) { app->stage().broadcast(Multiplayer::SOCKET_RESPONSE, msg); }
    json msg(const char* action, const json& more = json::object()) {
        return with({{"action", action}, {"tableId", 7}}, more);
    }
    // Runs frames until `done` holds, counting 60 to the second, so 5 seconds are at most 300
    // frames. The condition is tested before each frame and once more at the end: it costs no
    // frame if it already holds, and it must be harmless to call repeatedly.
    bool until(const std::function<bool()>& done, double seconds = 30) {
        for (int i = 0; i < int(seconds * 60) && !done(); ++i) app->frame();
        return done();
    }
    // JOIN, seated, paired, started: the countdown runs.
    void startMatch(const json& arrays = {{"ballsArray", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
                                          {"catcherArray", {10, 20, 30, 40, 50, 60, 70, 80, 90}}}) {
        // The order is fixed, as a message counts only in the phase the step before it led to: the
        // press allows JoinAction, which seats the player; GameBeginAction moves on to Starting;
        // GameTimerAction names the opponent, takes the fee and starts the batting.
        screen->onClickButtons("mpJoinBtn");
        server(msg("JoinAction"));
        server(msg("GameBeginAction", arrays));
        server(msg("GameTimerAction", players()));
        ASSERT_EQ(screen->phase(), Phase::Batting);
    }
    // Plays one delivery to its end. The outcome is forced once the ball is in play and visible,
    // and the call returns when the delivery is over. False means one of the two waits ran out, so
    // callers assert on the result.
    bool playBall(Outcome o) {
        auto& p = screen->core();
        if (!until([&] { return p.deliveryInPlay() && p.ball().visible(); })) return false;
        forceOutcome(p, o);
        return until([&] { return !p.deliveryInPlay(); }, 10);
    }
    // Balls are numbered from 1 in the messages, while the board's codes are stored from 0; ballNo
    // must therefore be at least 1. The code comes back as text, \"-2\" standing for a ball not
    // bowled yet.
    std::string tile(const GameScreen::Board& b, int ballNo) { return b.codes[size_t(ballNo - 1)]; }
    std::string panel(const char* name) { return screen->panelText(name)->text(); }
    // Copies the recorded requests with this action in the order they were sent. A request without
    // an action reads as an empty string and is passed over.
    std::vector<json> sentOf(const std::string& action) {
        std::vector<json> out;
        for (const json& j : sent)
            if (j.value("action", "") == action) out.push_back(j);
        return out;
    }
    bool menuShown() {
        auto s = shown();
        return std::find(s.begin(), s.end(), "MenuScreen") != s.end();
    }

    // Not owned: it points into the running app's screen tree, so it is good from open() until the
    // app is torn down and has to be fetched again after a restart.
    GameScreen* screen = nullptr;
    // Grows through the whole test, across several matches on one screen; a test that needs a
    // fresh count has to clear it.
    std::vector<json> sent;
};

TEST_F(MPScreen, APanelOfNineBallsShowsTheTableAndNineTilesAndCountsTheOversDown) {
    ASSERT_NO_FATAL_FAILURE(open(tableInit(9, 25, 45)));
    EXPECT_EQ(screen->phase(), Phase::Open);
    EXPECT_TRUE(screen->joinPanel()->visible());
    EXPECT_EQ(panel("title"), "Test Table");
    EXPECT_EQ(panel("entry"), "Entry: 25 stars");
    EXPECT_EQ(panel("prize"), "Prize: 45 stars");
    // Overs are not decimals: six balls make one, so 9 balls are 9 / 6 = 1 over and 9 % 6 = 3
    // balls, written 1.3.
    EXPECT_EQ(panel("overs"), "Overs: 1.3");
    EXPECT_EQ(panel("players"), "Players: 2");
    // The table was announced with the status JOIN, which the panel words as OPEN.
    EXPECT_EQ(panel("status"), "Status: OPEN");
    EXPECT_EQ(panel("hint"), "Click join to continue");
    EXPECT_EQ(panel("record"),
              "Match Played:5\n<font color='#30CC01'>W:3</font> <font color='#E72E06'>L:1</font> "
              "<font color='#FFCC00'>T:1</font>");
    EXPECT_TRUE(StaticKeyEngine::key.isMultiPlayerJoinScreen);
    // The panel 335 high, the record at size 22 and whole inside it.
    Node* box = screen->joinPanel()->getChildByName("curveBox");
    ASSERT_NE(box, nullptr);
    EXPECT_NEAR(box->height(), 335, 0.5);
    // The size asked for and the size drawn are compared separately, so a record shrunk to fit its
    // field would fail on the second check.
    EXPECT_DOUBLE_EQ(screen->panelText("record")->format().size, 22);
    EXPECT_DOUBLE_EQ(screen->panelText("record")->renderedFontSize(), 22);
    for (const char* n : {"mpExitBtn", "mpJoinBtn"})
        EXPECT_LE(screen->panelButton(n)->bounds().bottom(), box->bounds().bottom()) << n;
    server(msg("TableUpdateAction", {{"status", "WAITING"}}));
    EXPECT_EQ(panel("status"), "Status: WAITING");
    // A status the panel has no wording for leaves the last good text standing.
    server(msg("TableUpdateAction", {{"status", "ODD"}}));
    EXPECT_EQ(panel("status"), "Status: WAITING");

    ASSERT_NO_FATAL_FAILURE(startMatch());
    // The loop goes over the full kTiles of both boards and not just the nine in use, so it also
    // proves that the tiles past the ninth are hidden.
    for (const GameScreen::Board* b : {&screen->myBoard(), &screen->oppBoard()})
        for (int i = 1; i <= GameScreen::kTiles; ++i) EXPECT_EQ(b->tiles[size_t(i - 1)]->visible(), i <= 9) << i;
    EXPECT_EQ(BaseGameScreenInspect::text(*screen, BaseGameScreenInspect::needTextField(*screen, 1)), "1.3");
    ASSERT_TRUE(playBall(Outcome::Four));
    // The need board counts down and the player's board counts up: after one of nine balls, 8 are
    // left, which is 1.2, while 0.1 has been bowled.
    EXPECT_EQ(BaseGameScreenInspect::text(*screen, BaseGameScreenInspect::needTextField(*screen, 1)), "1.2");
    EXPECT_EQ(BaseGameScreenInspect::text(*screen, BaseGameScreenInspect::needTextField(*screen, 0)), "4/0");
    EXPECT_EQ(screen->myBoard().score->text(), "4/0(0.1)");
}

TEST_F(MPScreen, EachMessageCountsOnlyInItsPhaseAndBadBallsChangeNothing) {
    ASSERT_NO_FATAL_FAILURE(open(tableInit(3)));
    // Both messages would move the match on in a later phase. Here they must leave the phase at
    // Open and the balance at 100.
    server(msg("GameTimerAction", players()));  // before any pairing: no fee, no match
    server(msg("JoinAction"));                  // JOIN not pressed yet
    EXPECT_EQ(screen->phase(), Phase::Open);
    EXPECT_EQ(UserData::key.AVAILABLE_STARS, 100u);
    server(with(msg("JoinAction"), {{"tableId", 8}}));  // another table
    screen->onClickButtons("mpJoinBtn");
    // Asserted rather than expected, because the next line indexes the first entry. Comparing the
    // whole object also fails on a key too many.
    ASSERT_EQ(sentOf("JoinAction").size(), 1u);
    EXPECT_EQ(sentOf("JoinAction")[0], json({{"action", "JoinAction"}, {"fbId", kMe}, {"tableId", 7}}));
    EXPECT_EQ(panel("hint"), "Loading...");
    server(msg("JoinAction"));
    EXPECT_EQ(screen->phase(), Phase::Seated);
    EXPECT_TRUE(screen->panelButton("mpLeaveBtn")->visible());
    EXPECT_EQ(panel("hint"), "Waiting for opponent!");
    // Strings and nonsense where the deliveries should be: the engine chooses.
    server(msg("GameBeginAction", {{"ballsArray", {"x", nullptr, 3}}, {"catcherArray", {"high", 50}}}));
    // Unusable arrays do not hold the match up: the phase moves on just as it does with good ones.
    EXPECT_EQ(screen->phase(), Phase::Starting);
    EXPECT_FALSE(screen->joinPanel()->visible());
    EXPECT_TRUE(StaticKeyEngine::key.isMultiPlayerRunning);
    server(msg("GameTimerAction", players()));
    server(msg("GameTimerAction", players()));  // repeated: the fee is taken once
    EXPECT_EQ(UserData::key.AVAILABLE_STARS, 90u);
    EXPECT_EQ(screen->opponentId(), kOpp);
    EXPECT_EQ(screen->oppBoard().name->text(), "Rival");
    EXPECT_EQ(screen->oppBoard().stars->text(), "40");
    EXPECT_EQ(screen->oppBoard().score->text(), "0/0(0.0)");
    // Each board asks for its player's picture and shows the avatar until it comes.
    EXPECT_NE(screen->oppBoard().picture->source().find(std::string("/") + kOpp + "/picture"), std::string::npos);
    EXPECT_TRUE(screen->oppBoard().picture->showsPlaceholder());

    // The total of 6 and the wicket count of 0 stay the same in every call; only the ball number,
    // the code and the record vary.
    auto opp = [&](json ballNo, json code, json playersScore = json::object()) {
        server(msg("OpponentScoreUpdateAction", {{"opponentPlayerBallNo", ballNo},
                                                 {"opponentPlayerScore", code},
                                                 {"opponentPlayerWicket", 0},
                                                 {"opponentPlayerTotalScore", 6},
                                                 {"playersScore", playersScore}}));
    };
    opp(1, 4);
    EXPECT_EQ(tile(screen->oppBoard(), 1), "4");
    // On a three-ball table 0, 4 and -1 are out of range, and a text and a fraction are no ball
    // numbers. Each comes with the valid code 6, so one taken for the next ball would show on tile
    // 2, which must stay at -2.
    for (json bad : {json(0), json(4), json(-1), json("2"), json(1.5)}) opp(bad, 6);
    EXPECT_EQ(tile(screen->oppBoard(), 2), "-2");
    // Ball 3 after ball 1: the board is drawn again from the record, an unknown code as not bowled.
    opp(3, 5, {{kOpp, {{"1", 4}, {"2", 2}, {"3", 5}}}});
    EXPECT_EQ(tile(screen->oppBoard(), 1), "4");
    EXPECT_EQ(tile(screen->oppBoard(), 2), "2");
    EXPECT_EQ(tile(screen->oppBoard(), 3), "-2");
    // Runs and wickets are the totals the message carried; the overs follow from ball 3, although
    // its tile shows no known code.
    EXPECT_EQ(screen->oppBoard().score->text(), "6/0(0.3)");

    const Outcome balls[] = {Outcome::Six, Outcome::Bowled, Outcome::Two};
    for (Outcome o : balls) ASSERT_TRUE(playBall(o));
    const auto scores = sentOf("PlayerScoreAction");
    ASSERT_EQ(scores.size(), 3u);
    const int codes[] = {6, -1, 2};
    for (int i = 0; i < 3; ++i) {
        // The report carries the ball's number from 1 and its code: runs as they are, a dismissal
        // as -1. A missing or additional key would break the equality.
        EXPECT_EQ(scores[size_t(i)], json({{"action", "PlayerScoreAction"},
                                           {"ballNo", i + 1},
                                           {"score", codes[i]},
                                           {"fbId", kMe},
                                           {"tableId", 7}}));
        EXPECT_EQ(tile(screen->myBoard(), i + 1), std::to_string(codes[i]));
    }
    // The last ball does not switch the phase at once, so the test gives the screen up to five
    // seconds to reach Waiting.
    ASSERT_TRUE(until([&] { return screen->phase() == Phase::Waiting; }, 5));
    EXPECT_EQ(panel("hint"), "Waiting for result...");
    EXPECT_TRUE(BaseGameScreenInspect::darkLayer(*screen)->visible());

    const json end =
        msg("GameEndAction",
            {{"playersScore", {{kMe, {{"1", 6}, {"2", -1}, {"3", 2}}}, {kOpp, {{"1", 4}, {"2", 2}, {"3", 0}}}}},
             {"playersTotalScore", {{kMe, 8}, {kOpp, 6}}},
             {"playersWicket", {{kMe, 1}, {kOpp, 0}}},
             {"playersStar", {{kMe, 108}, {kOpp, 40}}},
             {"winner", {kMe}},
             {"winnerChip", 18}});
    server(end);
    server(end);  // the verdict and the prize once
    EXPECT_EQ(screen->phase(), Phase::Result);
    EXPECT_EQ(UserData::key.AVAILABLE_STARS, 108u);
    EXPECT_EQ(screen->resultMessage(), "You win by 2 runs");
    EXPECT_TRUE(BaseGameScreenInspect::endScreen(*screen)->visible());
    // The final record is drawn over the board: this tile stood at -2 after the unknown code and
    // now shows the 0 the verdict gives for ball 3.
    EXPECT_EQ(tile(screen->oppBoard(), 3), "0");
    EXPECT_EQ(screen->oppBoard().score->text(), "6/0(0.3)");
    EXPECT_LE(screen->myBoard().root->scaleX(), 0.8);  // smaller where the result card's column is short
    EXPECT_FALSE(StaticKeyEngine::key.isMultiPlayerRunning);
    // The career counts rise by one although the verdict came twice. The runs are 6 + 0 + 2 = 8,
    // since the dismissal's -1 is a code and not a run taken off.
    EXPECT_EQ(UserData::key.TOTAL_MATCH, 1);
    EXPECT_EQ(UserData::key.TOTAL_MATCHWON, 1);
    EXPECT_EQ(UserData::key.TOTAL_RUNS, 8);
}

// One row per kind of verdict. The scores go into the server's message as they stand and need not
// fit the ball that was played.
struct VerdictCase {
    const char* name;
    // Runs and wickets lost, first for the player and then for the opponent.
    int my, myW, opp, oppW;
    // Sent unchanged as the message's `winner`; a tie names both players.
    std::vector<std::string> winner;
    const char* message;
    // The prize of 30 where the list holds kMe, the tie included, and 0 where it does not.
    uint32_t earned;
};

// WithParamInterface adds just the parameter; the fixture already gets its test base through
// MPScreen.
class MPVerdict : public MPScreen, public ::testing::WithParamInterface<VerdictCase> {};

TEST_P(MPVerdict, TheServersWinnerGivesTheMessageAndTheStars) {
    const VerdictCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(open(tableInit(1, 10, 30), 50));
    ASSERT_NO_FATAL_FAILURE(startMatch());
    EXPECT_EQ(UserData::key.AVAILABLE_STARS, 40u);
    ASSERT_TRUE(playBall(Outcome::Dot));
    ASSERT_TRUE(until([&] { return screen->phase() == Phase::Waiting; }, 5));
    // The ball played was a dot, yet the rows expect margins of up to 5, so the message's totals
    // are what counts. playersStar stays at 50 in every row: a win from 40 must still give 70,
    // which shows that the balance grows by winnerChip and is not copied from that map.
    server(msg("GameEndAction", {{"playersScore", {{kMe, {{"1", 0}}}, {kOpp, {{"1", 0}}}}},
                                 {"playersTotalScore", {{kMe, c.my}, {kOpp, c.opp}}},
                                 {"playersWicket", {{kMe, c.myW}, {kOpp, c.oppW}}},
                                 {"playersStar", {{kMe, 50}, {kOpp, 50}}},
                                 {"winner", c.winner},
                                 {"winnerChip", 30}}));
    EXPECT_EQ(screen->resultMessage(), c.message);
    EXPECT_EQ(screen->starsEarned(), c.earned);
    EXPECT_EQ(UserData::key.AVAILABLE_STARS, 40u + c.earned);
    EXPECT_TRUE(BaseGameScreenInspect::endScreen(*screen)->visible());
}

// The margin is the difference in runs, 9 - 4 = 5, or on equal runs the difference in wickets
// lost, 2 - 0 = 2. The wording keeps its plural for one, as in \"1 wickets\". The row's name
// becomes part of the test's name and so has to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Rows, MPVerdict,
    ::testing::Values(VerdictCase{"Tie", 5, 1, 5, 1, {kMe, kOpp}, "Match Tie", 30},
                      VerdictCase{"WinByRuns", 9, 1, 4, 0, {kMe}, "You win by 5 runs", 30},
                      VerdictCase{"WinByWickets", 5, 0, 5, 2, {kMe}, "You win by 2 wickets", 30},
                      VerdictCase{"LossByRuns", 3, 0, 7, 1, {kOpp}, "Opponent win by 4 runs", 0},
                      VerdictCase{"LossByWicketsOnEqualRuns", 5, 2, 5, 1, {kOpp}, "Opponent win by 1 wickets", 0}),
    [](const ::testing::TestParamInfo<VerdictCase>& i) { return std::string(i.param.name); });

// Verdicts whose `winner` is no list of one or two ids.
struct BadWinnerCase {
    const char* name;
    // Held as json so that a row can carry a value of any type, null included.
    json winner;
};

class MPUnusableVerdict : public MPScreen, public ::testing::WithParamInterface<BadWinnerCase> {
protected:
    // Everything but `winner` is well formed, so a refusal can come from that field alone.
    json endWith(const json& winner) {
        return msg("GameEndAction", {{"playersScore", {{kMe, {{"1", 1}}}, {kOpp, {{"1", 0}}}}},
                                     {"playersTotalScore", {{kMe, 1}, {kOpp, 0}}},
                                     {"playersWicket", {{kMe, 0}, {kOpp, 0}}},
                                     {"playersStar", {{kMe, 108}, {kOpp, 40}}},
                                     {"winner", winner},
                                     {"winnerChip", 18}});
    }
};

// A verdict may come while the player is still batting. It is kept until the innings is over, and
// an unusable one must not take the place of the good one that follows.
TEST_P(MPUnusableVerdict, BeforeTheInningsEndsCountsAsNoneAndALaterGoodOneIsTaken) {
    ASSERT_NO_FATAL_FAILURE(open(tableInit(1)));
    ASSERT_NO_FATAL_FAILURE(startMatch());
    server(endWith(GetParam().winner));
    // The braces make an array of one id. The bare kMe of the AText row becomes a string instead,
    // which is refused.
    server(endWith({kMe}));  // the good one, also early
    EXPECT_EQ(screen->phase(), Phase::Batting);
    ASSERT_TRUE(playBall(Outcome::One));
    // The kept verdict is used once the innings ends, with no further message from the server.
    ASSERT_TRUE(until([&] { return screen->phase() == Phase::Result; }, 5));
    EXPECT_EQ(screen->resultMessage(), "You win by 1 runs");
    EXPECT_EQ(UserData::key.AVAILABLE_STARS, 108u);
}

// The same bad verdict is sent in both phases where a good one would count, while batting and
// while waiting; neither may end the wait or pay a prize.
TEST_P(MPUnusableVerdict, AloneItLeavesTheWaitRunningToItsEnd) {
    ASSERT_NO_FATAL_FAILURE(open(tableInit(1)));
    ASSERT_NO_FATAL_FAILURE(startMatch());
    server(endWith(GetParam().winner));
    ASSERT_TRUE(playBall(Outcome::One));
    ASSERT_TRUE(until([&] { return screen->phase() == Phase::Waiting; }, 5));
    EXPECT_EQ(panel("hint"), "Waiting for result...");
    server(endWith(GetParam().winner));  // nor does it count while waiting
    EXPECT_EQ(screen->phase(), Phase::Waiting);
    DialogLayer* dialogs = CommonMethods::fun.dialogs();
    // The extra second leaves room for the frame on which the wait runs out. The dialog is the
    // same one that total silence from the server brings.
    ASSERT_TRUE(until([&] { return dialogs->isOpen(); }, GameScreen::kVerdictWait + 1));
    EXPECT_EQ(dialogs->currentTitle(), "Internet Error");
    // The fee stays paid: 100 - 10 = 90, with neither a refund nor a prize.
    EXPECT_EQ(UserData::key.AVAILABLE_STARS, 90u);
}

// Each row breaks one condition: a list, of one or two entries, each a text that is not empty.
// ThreeIds holds kMe, so merely searching the list for the player would wrongly accept it. The
// double braces of AnObject make a JSON object, not a list.
INSTANTIATE_TEST_SUITE_P(Winners, MPUnusableVerdict,
                         ::testing::Values(BadWinnerCase{"AText", kMe}, BadWinnerCase{"AnObject", {{"id", kMe}}},
                                           BadWinnerCase{"Nothing", nullptr},
                                           BadWinnerCase{"AnEmptyList", json::array()},
                                           BadWinnerCase{"ANumber", json::array({1})},
                                           BadWinnerCase{"AnEmptyId", json::array({""})},
                                           BadWinnerCase{"ThreeIds", json::array({kMe, kOpp, "fb_third"})}),
                         [](const ::testing::TestParamInfo<BadWinnerCase>& i) { return std::string(i.param.name); });

TEST_F(MPScreen, NoTopAlertFromTheJoinPanelToTheResult) {
    ASSERT_NO_FATAL_FAILURE(open(tableInit(1)));
    ASSERT_NE(TopAlert::mc, nullptr);
    // Tries to open the alert, notes whether it showed and closes it again, so that one attempt
    // cannot make the next look successful.
    auto opens = [&] {
        TopAlert::mc->openAlert("fb_other", "Other");
        const bool shown = TopAlert::mc->visible();
        TopAlert::mc->closeAlert();
        return shown;
    };
    EXPECT_FALSE(opens()) << "join panel";
    ASSERT_NO_FATAL_FAILURE(startMatch());
    EXPECT_FALSE(opens()) << "countdown";
    ASSERT_TRUE(playBall(Outcome::Dot));
    ASSERT_TRUE(until([&] { return screen->phase() == Phase::Waiting; }, 5));
    EXPECT_FALSE(opens()) << "waiting";
    // A verdict without scores, wickets or stars is enough to reach the result, as long as
    // `winner` is usable.
    server(msg("GameEndAction", {{"winner", {kOpp}}, {"winnerChip", 0}}));
    ASSERT_EQ(screen->phase(), Phase::Result);
    EXPECT_FALSE(opens()) << "result";
    root()->communicatorEvent("menu_page");
    frames(1);
    // The counter-check: the same call does open the alert on the menu, so the refusals above come
    // from the match screen and not from an alert that never opens.
    EXPECT_TRUE(opens()) << "menu";
}

TEST_F(MPScreen, NoVerdictInTimeOrALostConnectionLeadsThroughTheDialogToTheMenu) {
    ASSERT_NO_FATAL_FAILURE(open(tableInit(1)));
    ASSERT_NO_FATAL_FAILURE(startMatch());
    ASSERT_TRUE(playBall(Outcome::One));
    ASSERT_TRUE(until([&] { return screen->phase() == Phase::Waiting; }, 5));
    DialogLayer* dialogs = CommonMethods::fun.dialogs();
    ASSERT_NE(dialogs, nullptr);
    // The two waits enclose the moment: still closed one second before kVerdictWait, open at most
    // one second after it.
    EXPECT_FALSE(until([&] { return dialogs->isOpen(); }, GameScreen::kVerdictWait - 1));
    ASSERT_TRUE(until([&] { return dialogs->isOpen(); }, 2));
    EXPECT_EQ(dialogs->currentTitle(), "Internet Error");
    EXPECT_EQ(dialogs->currentText(), "Connection Establation Error! Try Again.");
    EXPECT_TRUE(BaseGameScreenInspect::paused(*screen));
    // A late verdict no longer counts.
    server(msg("GameEndAction", {{"winner", {kMe}}, {"winnerChip", 18}}));
    EXPECT_EQ(UserData::key.AVAILABLE_STARS, 90u);
    // Pressing the dialog's button is what leads on; until then the match stays paused on its
    // screen.
    dialogs->press(0);
    ASSERT_TRUE(until([&] { return menuShown(); }, 1));
    EXPECT_FALSE(screen->visible());
    EXPECT_FALSE(StaticKeyEngine::key.isMultiPlayerJoinScreen);

    // Shown again: the connection breaks while batting.
    root()->communicatorEvent("multi_player_screen");
    frames(1);
    // The same screen object plays a second match with the table still held in MPMatchData, so
    // neither `screen` nor the table is set again. The pause and the lost verdict of the first
    // match must not carry over.
    ASSERT_NO_FATAL_FAILURE(startMatch());
    EXPECT_EQ(UserData::key.AVAILABLE_STARS, 80u);  // a new match, a new fee
    // While batting, a lost connection opens the dialog at once; there is no wait as there is for
    // a missing verdict.
    server(msg("socket_closed"));
    ASSERT_TRUE(dialogs->isOpen());
    EXPECT_TRUE(BaseGameScreenInspect::paused(*screen));
    dialogs->press(0);
    ASSERT_TRUE(until([&] { return menuShown(); }, 1));
}

TEST_F(MPScreen, ExitBeforeTheAnswerAndTheServersLeaveBothReturnToTheMenu) {
    ASSERT_NO_FATAL_FAILURE(open(tableInit(3)));
    server(msg("socket_closed"));  // before a match: the lobby's business
    EXPECT_EQ(screen->phase(), Phase::Open);
    screen->onClickButtons("mpJoinBtn");
    // The join request is out but unanswered, so the player has no seat yet. Exit goes straight to
    // the menu and sends no LeaveAction.
    screen->onClickButtons("mpExitBtn");
    ASSERT_TRUE(until([&] { return menuShown(); }, 1));
    EXPECT_TRUE(sentOf("LeaveAction").empty());

    root()->communicatorEvent("multi_player_screen");
    frames(1);
    screen->onClickButtons("mpJoinBtn");
    server(msg("JoinAction"));
    screen->onClickButtons("mpLeaveBtn");
    // Once seated, the button only asks to leave. The screen stays in Leaving until the server's
    // own LeaveAction comes, and that message opens the menu.
    EXPECT_EQ(screen->phase(), Phase::Leaving);
    EXPECT_EQ(sentOf("LeaveAction").size(), 1u);
    server(msg("LeaveAction"));
    ASSERT_TRUE(until([&] { return menuShown(); }, 1));
}

// currentBallNo is 3, the number of balls already bowled, so play goes on with ball 4 and the
// fourth entry of both arrays.
TEST_F(MPScreen, AResumedMatchGoesOnWithTheNextBallOfTheSameArraysAndNoFee) {
    json init = tableInit(6);
    init["interruptGame"] = true;
    init["interrupt"] = with(
        players(),
        {{"catcherArray", {10, 20, 30, 77, 50, 60}},
         {"ballsArray", {1, 2, 3, 4, 5, 6}},
         {"currentBallNo", 3},
         {"playersWicket", {{kMe, 1}, {kOpp, 0}}},
         {"playersScore", {{kMe, {{"1", -1}, {"2", 4}, {"3", 1}}}, {kOpp, {{"1", 2}, {"2", 2}, {"3", 6}, {"4", 1}}}}}});
    ASSERT_NO_FATAL_FAILURE(open(init));
    EXPECT_EQ(screen->phase(), Phase::Batting);
    EXPECT_FALSE(screen->joinPanel()->visible());
    EXPECT_EQ(UserData::key.AVAILABLE_STARS, 100u);
    // The interrupt data has no run totals, so the boards add up the codes: 0 + 4 + 1 = 5 for the
    // player and 2 + 2 + 6 + 1 = 11 for the opponent. The overs are the count of codes in each
    // record, three and four.
    EXPECT_EQ(screen->myBoard().score->text(), "5/1(0.3)");  // a first-ball dismissal counts 0
    EXPECT_EQ(screen->oppBoard().score->text(), "11/0(0.4)");
    EXPECT_EQ(tile(screen->myBoard(), 1), "-1");
    EXPECT_EQ(tile(screen->oppBoard(), 4), "1");
    // Three of the six balls are left, which reads 0.3, the same text as the overs already bowled.
    EXPECT_EQ(BaseGameScreenInspect::text(*screen, BaseGameScreenInspect::needTextField(*screen, 1)), "0.3");
    // The fielder stands where the fourth height puts him.
    const auto& f = screen->core().fielder();
    // The fourth catcher value is 77, a percentage of a 250-unit span that starts 150 up: 0.77 *
    // 250 + 150 = 342.5, negative because y grows downwards.
    const Vec2 want = f.pointFor(screen->core().config().fielderScale, -(77.0 / 100 * 250 + 150));
    EXPECT_NEAR(f.transform().x, want.x, 1e-6);
    EXPECT_NEAR(f.transform().y, want.y, 1e-6);
    server(msg("GameTimerAction", players()));  // not expected on a resume: no fee
    EXPECT_EQ(UserData::key.AVAILABLE_STARS, 100u);
    ASSERT_TRUE(playBall(Outcome::Two));
    const auto scores = sentOf("PlayerScoreAction");
    ASSERT_EQ(scores.size(), 1u);
    // The report goes on with the number after the resumed balls and does not start again from 1.
    EXPECT_EQ(scores[0]["ballNo"], 4);
    EXPECT_EQ(scores[0]["score"], 2);
    EXPECT_EQ(screen->myBoard().score->text(), "7/1(0.4)");
}

// Nothing the player needs lies under a board or "Vs", on the pitch or on the
// result screen, at each size the game is played at.
class MPBoardsPlacement : public MPScreen, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    // Bounds in one common space; boxes of nodes with different parents could not be compared in
    // their own coordinates.
    static Rect global(const Node& n) { return n.boundsIn(nullptr); }
    // Measured anew on each call, since the boards are laid out differently on the pitch and on
    // the result screen.
    std::vector<std::pair<std::string, Rect>> boards() {
        return {{"mySBoard", global(*screen->myBoard().root)},
                {"oppSBoard", global(*screen->oppBoard().root)},
                {"Vs", global(*screen->vsText())}};
    }
    // Checks each of the three boxes against the ones after it, which covers every pair once, then
    // against the needed parts, then against the stage's edges with half a unit of tolerance for
    // rounding.
    void expectClear(const std::vector<std::pair<std::string, Rect>>& needed) {
        const auto b = boards();
        for (size_t i = 0; i < b.size(); ++i) {
            for (size_t j = i + 1; j < b.size(); ++j)
                EXPECT_FALSE(pitch::boxesMeet(b[i].second, b[j].second)) << b[i].first << " and " << b[j].first;
            for (const auto& [name, r] : needed)
                EXPECT_FALSE(pitch::boxesMeet(b[i].second, r)) << b[i].first << " covers " << name;
            // On the stage, whole.
            const Rect stage = global(*root());
            EXPECT_GE(b[i].second.x, stage.x - 0.5) << b[i].first;
            EXPECT_LE(b[i].second.right(), stage.right() + 0.5) << b[i].first;
            EXPECT_GE(b[i].second.y, -0.5) << b[i].first;
        }
    }
};

TEST_P(MPBoardsPlacement, CoverNeitherTheFielderNorTheSignsNorAnyButton) {
    const auto [w, h] = GetParam();
    ASSERT_NO_FATAL_FAILURE(open(tableInit(1, 10, 18), 100, w, h));
    // One ball, with the fielder at 100, the top of the range of heights.
    ASSERT_NO_FATAL_FAILURE(startMatch({{"ballsArray", {1}}, {"catcherArray", {100}}}));
    auto& p = screen->core();
    // The boxes are taken while a ball is in play, when the fielder and the signs stand where the
    // player needs to see them.
    ASSERT_TRUE(until([&] { return p.deliveryInPlay() && p.ball().visible(); }));
    std::vector<std::pair<std::string, Rect>> pitchParts;
    // The fielder's column, from the top of the stage down: he may stand at any height.
    const Rect f = global(*BaseGameScreenInspect::fielderNode(*screen));
    // The box keeps the fielder's x and width but runs from y = -1000 to 2000, past both ends of
    // the stage, so his height on this ball does not matter.
    pitchParts.push_back({"the fielder's column", {f.x, -1000, f.width, 3000}});
    for (int zone = 0; zone < 5; ++zone)
        pitchParts.push_back({"run sign " + std::to_string(zone), global(*BaseGameScreenInspect::sign(*screen, zone))});
    pitchParts.push_back({"the need board's runs", global(*BaseGameScreenInspect::needTextField(*screen, 0))});
    pitchParts.push_back({"the need board's overs", global(*BaseGameScreenInspect::needTextField(*screen, 1))});
    pitchParts.push_back({"the countdown", global(*BaseGameScreenInspect::countdownClip(*screen))});
    // The casts give the two buttons a common type for the list. Either may be null or hidden, and
    // then it covers no place worth keeping free.
    for (Node* toggle : {static_cast<Node*>(BaseGameScreenInspect::pauseButton(*screen)),
                         static_cast<Node*>(BaseGameScreenInspect::muteButton(*screen))})
        if (toggle && toggle->visible()) pitchParts.push_back({toggle->name, global(*toggle)});
    EXPECT_TRUE(screen->myBoard().root->visible());
    expectClear(pitchParts);

    // The delivery waited for above is still in play, so the outcome is set on it directly.
    forceOutcome(p, Outcome::One);
    ASSERT_TRUE(until([&] { return screen->phase() == Phase::Waiting; }, 5));
    server(msg("GameEndAction", {{"playersScore", {{kMe, {{"1", 1}}}, {kOpp, {{"1", 0}}}}},
                                 {"playersTotalScore", {{kMe, 1}, {kOpp, 0}}},
                                 {"playersWicket", {{kMe, 0}, {kOpp, 0}}},
                                 {"playersStar", {{kMe, 108}, {kOpp, 40}}},
                                 {"winner", {kMe}},
                                 {"winnerChip", 18}}));
    ASSERT_EQ(screen->phase(), Phase::Result);
    // 90 frames are a second and a half, which lets the result screen settle before its boxes are
    // measured.
    frames(90);
    BaseEndScreen* end = BaseGameScreenInspect::endScreen(*screen);
    std::vector<std::pair<std::string, Rect>> resultParts;
    for (const char* name : {"shareBtn", "menuBtn", "nextBtn", "facebookBtn", "twitterBtn", "rateAppBtn", "fbLikeBtn"})
        if (CustomButton* b = end->button(name); b && b->visible()) resultParts.push_back({name, global(*b)});
    // A missing or hidden button is skipped above, so without this lower bound a renamed one would
    // drop out unnoticed and the overlap check would prove less.
    ASSERT_GE(resultParts.size(), 6u);
    for (const char* name : {"bg", "msgBox"})
        if (Node* n = end->getChildByName(name); n && n->visible()) resultParts.push_back({name, global(*n)});
    if (StarHud* hud = root()->starHud(); hud && hud->visible()) {
        resultParts.push_back({"the star counter's star", global(*hud->starLabel())});
        resultParts.push_back({"the star count", global(*hud->countText())});
    }
    // An empty box would overlap nothing and pass the checks below without meaning anything.
    for (const auto& [name, r] : boards()) EXPECT_TRUE(r.width > 0 && r.height > 0) << name;
    EXPECT_TRUE(screen->vsText()->visible());
    // The boards shrink to fit beside the result card, but not below half size, where they would
    // be hard to read.
    EXPECT_LE(screen->myBoard().root->scaleX(), 0.8);
    EXPECT_GE(screen->myBoard().root->scaleX(), 0.5);
    // The player's board above the opponent's.
    EXPECT_LT(global(*screen->myBoard().root).y, global(*screen->oppBoard().root).y);
    expectClear(resultParts);
}

// Three shapes of screen: 16:9, the narrower 4:3 and a wide one of 2340 / 1080, about 2.17.
INSTANTIATE_TEST_SUITE_P(Sizes, MPBoardsPlacement,
                         ::testing::Values(std::pair{960, 540}, std::pair{1280, 960}, std::pair{2340, 1080}),
                         [](const auto& i) {
                             return std::to_string(i.param.first) + "x" + std::to_string(i.param.second);
                         });

// Pictures of the join panel, a match under way and the verdict for looking
// at: set PV_SHOT_DIR to get them.
TEST_F(MPScreen, Screenshots) {
    const char* shotDir = std::getenv("PV_SHOT_DIR");
    if (!shotDir) GTEST_SKIP() << "PV_SHOT_DIR not set";
    for (auto [w, h] : {std::pair{960, 540}, std::pair{1280, 960}, std::pair{2340, 1080}}) {
        // On the first round no app is running yet. Later rounds take down the previous one before
        // open() starts the next size; the last is left to the fixture's own TearDown.
        if (app) Shell::TearDown();
        // The requests of the previous size would otherwise stay in the list.
        sent.clear();
        ASSERT_NO_FATAL_FAILURE(open(tableInit(12, 25, 45), 100, w, h));
        const std::string base = std::string(shotDir) + "/mp_";
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        frames(2);
        app->screenshot(base + "join_" + size + ".png");
        ASSERT_NO_FATAL_FAILURE(startMatch({{"ballsArray", {1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3}},
                                            {"catcherArray", {10, 20, 30, 40, 50, 60, 70, 80, 90, 10, 20, 30}}}));
        const Outcome mine[] = {Outcome::Four, Outcome::Bowled, Outcome::Six, Outcome::One, Outcome::Dot};
        // The codes give 2 + 6 + 0 + 0 + 4 + 1 = 13 runs and one wicket, the totals sent with each
        // of the six messages.
        const int theirs[] = {2, 6, -1, 0, 4, 1};
        json record = json::object();
        for (int i = 0; i < 6; ++i) {
            // The record grows by one ball before each message, so it agrees with the ball number
            // sent beside it.
            record[std::to_string(i + 1)] = theirs[i];
            server(msg("OpponentScoreUpdateAction", {{"opponentPlayerBallNo", i + 1},
                                                     {"opponentPlayerScore", theirs[i]},
                                                     {"opponentPlayerWicket", 1},
                                                     {"opponentPlayerTotalScore", 13},
                                                     {"playersScore", {{kOpp, record}}}}));
        }
        for (Outcome o : mine) ASSERT_TRUE(playBall(o));
        frames(2);
        app->screenshot(base + "match_" + size + ".png");
        // The last seven of the twelve balls. With the first five worth 4 + 0 + 6 + 1 + 0 = 11,
        // seven twos bring the player to the 25 runs of the verdict.
        for (int i = 5; i < 12; ++i) ASSERT_TRUE(playBall(Outcome::Two));
        ASSERT_TRUE(until([&] { return screen->phase() == Phase::Waiting; }, 5));
        json mineRec = json::object(), theirRec = json::object();
        const int myCodes[] = {4, -1, 6, 1, 0, 2, 2, 2, 2, 2, 2, 2};
        const int oppCodes[] = {2, 6, -1, 0, 4, 1, 1, 1, 0, 2, 1, 1};
        for (int i = 0; i < 12; ++i) {
            mineRec[std::to_string(i + 1)] = myCodes[i];
            theirRec[std::to_string(i + 1)] = oppCodes[i];
        }
        // The player's 120 stars are his 100 less the fee of 25 plus the prize of 45.
        server(msg("GameEndAction", {{"playersScore", {{kMe, mineRec}, {kOpp, theirRec}}},
                                     {"playersTotalScore", {{kMe, 25}, {kOpp, 18}}},
                                     {"playersWicket", {{kMe, 1}, {kOpp, 1}}},
                                     {"playersStar", {{kMe, 120}, {kOpp, 15}}},
                                     {"winner", {kMe}},
                                     {"winnerChip", 45}}));
        ASSERT_EQ(screen->phase(), Phase::Result);
        frames(90);
        app->screenshot(base + "result_" + size + ".png");
    }
}

// ---------------------------------------------------------------- loopback

// The game and another player against the local multiplayer server, the
// game's reports going to the stand-in game server.
class MPLoopback : public MPScreen {
protected:
    // Waits on real sockets, where the virtual clock alone is not enough. Each round runs one
    // frame of the game, pumps the other player's client on the same thread and sleeps 200
    // microseconds, so that the server process gets real time to answer.
    bool netUntil(const std::function<bool()>& done, int maxFrames = 3000) {
        for (int i = 0; i < maxFrames && !done(); ++i) {
            app->frame();
            other.client.pump();
            ::usleep(200);
        }
        return done();
    }
    // Every call the stand-in game server has taken.
    static json callsAt(const pv::test::ServerProcess& gs) {
        // The request is answered through a callback, so the loop has to wait and pump until `got`
        // is filled or 1000 rounds are over.
        HttpClient http;
        std::optional<HttpResponse> got;
        http.get(gs.base() + "/debug/calls", [&](const HttpResponse& r) { got = r; });
        for (int i = 0; i < 1000 && !got; ++i) {
            http.wait(5);
            http.pump();
        }
        // No answer or a failed one gives an empty array. The `false` turns exceptions off, so a
        // malformed body yields a discarded value instead of a throw.
        return got && got->ok ? json::parse(got->body, nullptr, false) : json::array();
    }
    // Collects the arguments of the calls to one method in the order of the log. A matching entry
    // must have an `args` key, as the const lookup does not create one.
    static json argsOf(const json& calls, const std::string& method) {
        json out = json::array();
        for (const json& c : calls)
            if (c.value("method", "") == method) out.push_back(c["args"]);
        return out;
    }
    // The id is also what the game must show as its opponent.
    RawPlayer other{"9191"};
};

TEST_F(MPLoopback, AWholeMatchAgainstAnotherPlayerThroughTheServer) {
    AccountsFile accounts;
    // `accounts` is declared before the server that is given its path, so it is destroyed after
    // the server has stopped.
    pv::test::ServerProcess mp(mpServerBinary(), {"--seed", "5", "--accounts", accounts.path()});
    pv::test::ServerProcess gs(std::string(PV_BINARY_DIR) + "/pitchvale-gameserver", {"--hooks"});  // its call log
    ASSERT_TRUE(mp.running() && gs.running());
    // The port is known only once the server runs, and the settings have to be filled in before
    // start() brings up the game.
    settings["mp-server"] = "127.0.0.1:" + std::to_string(mp.port());
    settings["game-server"] = gs.gateway();
    MPMatchData::resetForTests();
    start();
    frames(150);
    if (auto* promo = root()->menu()->signInPromotion()) promo->setVisible(false);
    auto* lobby = dynamic_cast<Multiplayer*>(root()->menu()->panel(MenuPanelKind::Lobby));
    auto* net = dynamic_cast<services::LocalSocialNetwork*>(services::GGames::ins.network());
    ASSERT_TRUE(lobby && net);
    services::GGames::ins.signIn();
    ASSERT_TRUE(net->answerSignIn(services::SignInOutcome::Ok));
    // The id comes from the sign-in, so the account below can be set only after this wait.
    ASSERT_TRUE(netUntil([] { return !UserData::key.FB_ID.empty(); }));
    accounts.set(UserData::key.FB_ID, 100);
    accounts.set(other.id, 100);
    tap(*app, *root()->menu()->control("multiplayerBtn"));
    ASSERT_TRUE(netUntil([&] { return !lobby->overlayShown() && lobby->tile(2); }));
    UserData::key.AVAILABLE_STARS = 100;
    tap(*app, *lobby->tile(2));  // 6 balls, fee 10, prize 18
    ASSERT_TRUE(netUntil([&] { return root()->multiPlayer() && root()->multiPlayer()->visible(); }));
    screen = dynamic_cast<MPMainScreen*>(root()->multiPlayer())->matchScreen();
    screen->onClickButtons("mpJoinBtn");
    ASSERT_TRUE(netUntil([&] { return screen->phase() == Phase::Seated; }));
    // Set once the server's career record (which replaces the balance) has long been read.
    UserData::key.AVAILABLE_STARS = 100;

    // The other player joins after the game's player is seated. His JoinAction fills the two-seat
    // table, and from there the server itself sends what startMatch() sends by hand elsewhere.
    ASSERT_TRUE(other.connectAndLogin(mp.port()));
    other.client.joinRoom("room_quick_single");
    // The table's InitAction shows that he is in the room; his JoinAction follows only then.
    ASSERT_TRUE(other.waitFor("InitAction"));
    other.room("JoinAction", {{"tableId", 2}}, "room_quick_single");
    ASSERT_TRUE(netUntil([&] { return screen->phase() == Phase::Batting; }));
    EXPECT_EQ(UserData::key.AVAILABLE_STARS, 90u);
    EXPECT_EQ(screen->opponentId(), "9191");

    const Outcome mine[] = {Outcome::Four, Outcome::Bowled, Outcome::One, Outcome::Six, Outcome::Dot, Outcome::Two};
    const int myCodes[] = {4, -1, 1, 6, 0, 2};
    const int theirs[] = {1, 1, 1, -1, 0, 0};
    for (int i = 0; i < 6; ++i) {
        auto& p = screen->core();
        ASSERT_TRUE(netUntil([&] { return p.deliveryInPlay() && p.ball().visible(); })) << i;
        forceOutcome(p, mine[i]);
        ASSERT_TRUE(netUntil([&] { return !p.deliveryInPlay(); }));
        // Both sides go ball by ball: the other player's score is sent after the game's delivery,
        // and the next ball waits until it shows on the board. So his balls arrive in order and
        // without gaps.
        other.room("PlayerScoreAction", {{"tableId", 2}, {"ballNo", i + 1}, {"score", theirs[i]}}, "room_quick_single");
        ASSERT_TRUE(netUntil([&] { return tile(screen->oppBoard(), i + 1) == std::to_string(theirs[i]); })) << i;
    }
    // The other player saw each of the game's balls, numbered from 1 with its code.
    std::vector<std::pair<int, int>> seen;
    // His client keeps every event it received; only the score updates are picked out, and their
    // order in the list is the order of arrival.
    for (auto& e : other.events)
        if (e.type == mp::MPEventType::ExtensionResponse && e.params.value("action", "") == "OpponentScoreUpdateAction")
            seen.emplace_back(e.params["opponentPlayerBallNo"].get<int>(), e.params["opponentPlayerScore"].get<int>());
    ASSERT_EQ(seen.size(), 6u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(seen[size_t(i)], std::make_pair(i + 1, myCodes[i]));

    ASSERT_TRUE(netUntil([&] { return screen->phase() == Phase::Result; }));
    // The server adds up the codes itself: 4 + 0 + 1 + 6 + 0 + 2 = 13 against 1 + 1 + 1 + 0 + 0 +
    // 0 = 3.
    EXPECT_EQ(screen->resultMessage(), "You win by 10 runs");
    EXPECT_EQ(UserData::key.AVAILABLE_STARS, 108u);
    // Three runs, one wicket, and six balls written as one full over, 1.0 and not 0.6.
    EXPECT_EQ(screen->oppBoard().score->text(), "3/1(1.0)");

    // The career report with its 18 values.
    ASSERT_TRUE(netUntil([] { return ScoreReports::key.waiting() == 0; }));
    // The log is read only after the queue of reports has emptied; read earlier, it might not hold
    // the report yet.
    const json reports = argsOf(callsAt(gs), remoting::method::updateUserScore);
    // One match makes one report, and the size check below guards the fixed positions that are
    // read from it.
    ASSERT_EQ(reports.size(), 1u);
    const json& a = reports[0];
    ASSERT_EQ(a.size(), 18u);
    EXPECT_EQ(a[0], UserData::key.FB_ID);
    EXPECT_EQ(json::array({a[4], a[5], a[6], a[7], a[8], a[9]}), json::array({13, 6, 2, 1, 1, 1}));
    EXPECT_EQ(json::array({a[11], a[12], a[13], a[16]}), json::array({0, 1, 1, 0}));
}

}  // namespace
}  // namespace pv::game::test
