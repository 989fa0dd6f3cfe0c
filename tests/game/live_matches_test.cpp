// The Live Match tab and the live innings: the fixtures' reading, the three
// child lists with their cards, the 30-s rule, the switch from an empty Today,
// the predictor bar, the commentary merged by fixture id, a push redirect, the
// side chosen for the innings, the innings' bonus and its report through the
// score outbox, and a whole innings played against the stand-in game server on
// loopback with the game on its virtual clock.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "ServerProcess.hpp"
#include "layout_support.hpp"
#include "game/basescreen/BaseEndScreen.hpp"
#include "game/basescreen/BaseGameScreenInspect.hpp"
#include "game/basescreen/ScoreReports.hpp"
#include "game/custom/MaskedImageLoader.hpp"
#include "game/custom/ProfilePicture.hpp"
#include "game/livematch/GameScreen.hpp"
#include "game/livematch/LiveMainScreen.hpp"
#include "game/livematch/LiveMatches.hpp"
#include "game/livematch/data/LiveMatchData.hpp"
#include "game/remoting/RemoteMethods.hpp"
#include "menu_support.hpp"
#include "platform/net/HttpClient.hpp"
#include "OverlayHost.hpp"

using namespace pv::game;
using namespace pv::game::livematch;
using nlohmann::json;

namespace {

// ---- reading the server's fixtures ----

TEST(LiveFeed, PredictorSharesFromTheTotals) {
    // The third number is side A's expected share; side B's isn't listed because the loop checks
    // that both shares add up to 1.
    struct Case {
        int64_t a, b;
        double shareA;
    };
    // 30 v 10 gives 30 / (30 + 10) = 0.75. A negative total counts as zero, so -20 v 10 gives side
    // A nothing, and where neither total is positive the shares are even instead of coming from a
    // division by zero.
    for (const Case& c : {Case{30, 10, 0.75}, Case{10, 30, 0.25}, Case{0, 0, 0.5}, Case{0, 7, 0}, Case{-20, 10, 0},
                          Case{-1, -1, 0.5}}) {
        const PredictorShares s = predictorShares(c.a, c.b);
        EXPECT_DOUBLE_EQ(s.a, c.shareA) << c.a << " v " << c.b;
        EXPECT_DOUBLE_EQ(s.a + s.b, 1) << c.a << " v " << c.b;
    }
}

TEST(LiveFeed, NumbersAreReadWithTheirSign) {
    // A string counts only when the whole of it is a signed integer: "+7" is read, while "7 " with
    // its trailing space and "1e3" give 0. A fraction loses its decimals, 12.9 becoming 12, and
    // null, booleans and arrays give 0.
    const std::pair<json, int64_t> cases[] = {{"80", 80}, {"-45", -45}, {45, 45},          {-3, -3}, {12.9, 12},
                                              {"+7", 7},  {"7 ", 0},    {"x", 0},          {"", 0},  {json(), 0},
                                              {true, 0},  {"1e3", 0},   {json::array(), 0}};
    for (const auto& [in, out] : cases) EXPECT_EQ(signedNumber(in), out) << in;
    // The larger of the two bests is the one to beat, whichever side holds it. The result is
    // unsigned, so two negative bests must come out as 0 and not wrap round to a huge number.
    EXPECT_EQ(inningsToBeat(80, 45), 80u);
    EXPECT_EQ(inningsToBeat(45, 80), 80u);
    EXPECT_EQ(inningsToBeat(80, 80), 80u);
    EXPECT_EQ(inningsToBeat(-3, -7), 0u) << "a negative best is no innings to beat";
}

TEST(LiveFeed, ColoursOutsideTheRangeOrNotJsonAreWhite) {
    const pitch::Rgb white{255, 255, 255};
    const pitch::ShirtColor kit =
        shirtColorFromText(R"({"body":[12,136,228],"helmet":[0,52,204],"calor":[232,46,24]})");
    EXPECT_EQ(*kit.body, (pitch::Rgb{12, 136, 228}));
    EXPECT_EQ(*kit.calor, (pitch::Rgb{232, 46, 24}));
    // These range from text that doesn't parse, through valid JSON that is no object, to an object
    // whose body is a string. In each case all three parts must still hold a colour, since the
    // parts are dereferenced without a check.
    for (const char* bad : {"", "{not json", "[1,2,3]", "null", R"({"body":"red"})"}) {
        const pitch::ShirtColor c = shirtColorFromText(bad);
        EXPECT_EQ(*c.body, white) << bad;
        EXPECT_EQ(*c.helmet, white) << bad;
        EXPECT_EQ(*c.calor, white) << bad;
    }
    // Each part is judged by itself: 300 and -1 lie outside 0 to 255 and turn only their own part
    // white, while the third part keeps its colour.
    const pitch::ShirtColor mixed = shirtColorFromText(R"({"body":[300,0,0],"helmet":[-1,0,0],"calor":[1,2,3]})");
    EXPECT_EQ(*mixed.body, white);
    EXPECT_EQ(*mixed.helmet, white);
    EXPECT_EQ(*mixed.calor, (pitch::Rgb{1, 2, 3}));
}

TEST(LiveFeed, CommentaryMergesIntoTheFirstRecordWithItsId) {
    // Id 2 is held twice on purpose, to show that only the first record with an id takes the new
    // text.
    json held = json::parse(R"([{"id":1,"content":"a"},{"id":2,"content":"b"},{"id":2,"content":"c"}])");
    const auto changed = mergeCommentary(
        held,
        json::parse(
            R"([{"id":2,"content":"new"},{"id":9,"content":"none"},{"id":1},"junk",{"id":"1","content":"one"}])"));
    // The ids come back in the order of the incoming records, not of the held ones. Id 9 has no
    // held record, the first id 1 brings no content and "junk" is no object, so these three change
    // nothing; the string id "1" still matches the number 1.
    EXPECT_EQ(changed, (std::vector<int64_t>{2, 1}));
    EXPECT_EQ(held[0]["content"], "one");
    EXPECT_EQ(held[1]["content"], "new");
    EXPECT_EQ(held[2]["content"], "c");
    EXPECT_TRUE(mergeCommentary(held, json::object()).empty());
    // A reply counts as a list only if "matches" is an array. An empty array is a valid list with
    // no fixtures, which is a different answer from having no list at all.
    EXPECT_FALSE(liveMatchesOf(json::object()));
    EXPECT_FALSE(liveMatchesOf(json{{"matches", "x"}}));
    EXPECT_TRUE(liveMatchesOf(json{{"matches", json::array()}}));
}

// ---- the tab against the stand-in ----

constexpr const char* kServer = PV_BINARY_DIR "/pitchvale-gameserver";

// SQLite runs each statement of a text separated by semicolons, so one call can carry several
// updates. The result code is handed back for the caller to check.
int exec(sqlite3* db, const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }

// A test may call edit() first, then run() to start the server and the game, then openTab() to
// have the cards on screen. Screen sizes and settings must also be set before run(), since the
// game starts there.
class LiveTab : public test::MenuRun {
protected:
    void SetUp() override {
        LiveMatchData::resetForTests();
        // This first server lives only to the end of its block. It leaves a database file with the
        // seeded fixtures, which edit() can change before run() starts the real server on the same
        // file.
        db_ = dir.path() / "server.db";
        { pv::test::ServerProcess seed(kServer, {"--db", db_.string()}); }
    }
    // The game is taken down while its server still exists, and the shared match data is reset
    // last, so the next test doesn't start with this one's chosen side.
    void TearDown() override {
        MenuRun::TearDown();
        server_.reset();
        LiveMatchData::resetForTests();
    }
    // Changes the seeded fixtures before the server runs.
    void edit(const std::string& sql) {
        sqlite3* h = nullptr;
        // A failed ASSERT leaves only this helper and not the test that called it, which is why
        // some callers wrap such helpers in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(sqlite3_open(db_.c_str(), &h), SQLITE_OK);
        ASSERT_EQ(exec(h, sql), SQLITE_OK) << sql;
        sqlite3_close(h);
    }
    // Reads one number straight from the server's database file, past the game. The answer is -1
    // when the query fails or finds no row, so a test comparing with a real total or count fails.
    int64_t serverNumber(const std::string& sql) {
        sqlite3* h = nullptr;
        sqlite3_stmt* st = nullptr;
        int64_t v = -1;
        if (sqlite3_open(db_.c_str(), &h) == SQLITE_OK &&
            sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            v = sqlite3_column_int64(st, 0);
        // The statement has to be finalized before the close, because SQLite refuses to close a
        // connection with statements still open. Finalizing a null statement does nothing, so the
        // failure path can share this line.
        sqlite3_finalize(st);
        sqlite3_close(h);
        return v;
    }
    void run(bool signedIn = false) {
        server_ = std::make_unique<pv::test::ServerProcess>(kServer,
                                                            std::vector<std::string>{"--db", db_.string(), "--hooks"});
        ASSERT_TRUE(server_->running());
        // The gateway is known only once the server is running, and the game must find it in its
        // settings when it starts, so the order server, setting, start can't change.
        settings["game-server"] = server_->gateway();
        start(
            [this, signedIn] {
                if (!signedIn) return;
                UserData::key.FB_ID = "77";
                network->authed = true;
            },
            true);
        dismissPromotion();
    }
    // Gives null when the menu has no such panel or it is of another type, so drawn() checks the
    // pointer before it asks about the warning.
    LiveMatches* list() { return dynamic_cast<LiveMatches*>(menu()->panel(MenuPanelKind::LiveList)); }
    template <class Pred>
    bool until(Pred done, int maxFrames = 900) {
        // The condition is tested before each frame and once more after the loop, so a condition
        // already true costs no frame and one met by the very last frame still counts. The limit
        // is in frames, not in real time.
        for (int i = 0; i < maxFrames && !done(); ++i) frames(1);
        return done();
    }
    bool drawn() {
        // The warning stays up until a list has been drawn, so its absence is the sign that the
        // cards can be read.
        return until([this] { return list() && !list()->warningShown(); });
    }
    void openTab() {
        tap("liveBtn");
        ASSERT_TRUE(drawn());
    }
    // The runtime's clock (the replies' times) and the display's (the poll) move on.
    void skip(double seconds) {
        app->timers().advance(seconds);
        app->stage().clock().advance(seconds);
        frames(1);
    }
    // Going to another tab and back hides the list and shows it again. Showing is the moment when
    // the list decides whether to ask the server or to draw what it holds.
    void reshowTab() {
        tap("careerBtn");
        tap("liveBtn");
    }
    static std::string flagOf(const CustomImage* img) { return img->texture().name(); }
    const LiveMatches::Card& card(size_t i) {
        const LiveMatches::Card* c = list()->card(i);
        EXPECT_NE(c, nullptr) << i;
        // A missing card is recorded as a failure above, and this empty one only gives the
        // reference something to point to. It is static because a local would be gone once the
        // function returns.
        static LiveMatches::Card none;
        return c ? *c : none;
    }

    std::filesystem::path db_;
    std::unique_ptr<pv::test::ServerProcess> server_;
};

TEST_F(LiveTab, TodaysFixturesAreCardsWithFlagsTotalsBestInningsAndPlayButtons) {
    run();
    tap("liveBtn");
    LiveMatches* l = list();
    ASSERT_NE(l, nullptr);
    // No frame has been waited for since the tap, so the request is out but its reply hasn't been
    // drawn.
    EXPECT_TRUE(l->warningShown());
    EXPECT_EQ(l->listRequests(), 1);
    EXPECT_EQ(l->streamRequests(), 0) << "the showing's poll waits for the list";
    ASSERT_TRUE(drawn());
    EXPECT_EQ(l->currentState(), "today");
    ASSERT_EQ(l->shownCards(), 2u);
    const LiveMatches::Card& c = card(0);
    EXPECT_EQ(flagOf(c.flagA), "national_teams/team_logo_5");
    EXPECT_EQ(flagOf(c.flagB), "national_teams/team_logo_6");
    EXPECT_EQ(c.scoreA->text(), "1520");
    EXPECT_EQ(c.scoreB->text(), "1388");
    EXPECT_EQ(c.bestA->text(), "87");
    EXPECT_EQ(c.bestB->text(), "64");
    EXPECT_TRUE(c.message->isHtml());
    EXPECT_EQ(c.message->text(), "World Cup match 31\nBat for your side!");
    EXPECT_EQ(c.pictureA->source(), "http://127.0.0.1:1/fb_1011/picture?type=square&width=30&height=30");
    EXPECT_TRUE(c.playA->visible() && c.playA->enabled() && c.playB->visible());
    EXPECT_TRUE(l->hintShown());
    EXPECT_FALSE(l->likeShown());
    // The button of the child list on show is disabled and the others stay enabled, so the buttons
    // also tell which list is current.
    EXPECT_FALSE(l->childTab("today")->enabled());
    EXPECT_TRUE(l->childTab("active")->enabled());
    // The key is the card's index followed by the button's name: "1playB" is side B of the second
    // card, which is match 102.
    ASSERT_NE(l->playEntry("1playB"), nullptr);
    EXPECT_EQ(l->playEntry("1playB")->matchId, 102);
    EXPECT_EQ(l->playEntry("1playB")->best, 71);
}

TEST_F(LiveTab, TheListIsAskedAgainOnlyThirtySecondsAfterItsReply) {
    run();
    openTab();
    reshowTab();
    EXPECT_EQ(list()->listRequests(), 1) << "within 30 s the held list is drawn at once";
    EXPECT_FALSE(list()->warningShown());
    // The age of the list counts from its reply. 29 s and the few frames so far stay under 30 s,
    // so the next showing draws the held list; the 2 s added further down bring it to 31 s and
    // past the limit.
    skip(29);
    reshowTab();
    EXPECT_EQ(list()->listRequests(), 1);
    skip(2);
    reshowTab();
    EXPECT_EQ(list()->listRequests(), 2);
    EXPECT_TRUE(list()->warningShown()) << "the warning shows while the list is asked for";
    EXPECT_EQ(list()->shownCards(), 2u) << "the list drawn before stays under it";
    ASSERT_TRUE(drawn());
}

TEST_F(LiveTab, AnEmptyTodaySwitchesToUpcomingOncePerRun) {
    // Today's fixtures become results instead of being deleted, so the server still sends a full
    // list in which only "today" is empty.
    edit("UPDATE live_matches SET state = 'result' WHERE state = 'today'");
    run();
    openTab();
    LiveMatches* l = list();
    EXPECT_EQ(l->currentState(), "active");
    EXPECT_FALSE(l->childTab("active")->enabled());
    EXPECT_TRUE(l->childTab("today")->enabled());
    ASSERT_EQ(l->shownCards(), 2u);
    const LiveMatches::Card& up = card(0);
    // An upcoming match has no totals, supporters or best innings yet, so its card hides or
    // empties them, and neither side can be played.
    EXPECT_FALSE(up.bar->visible());
    EXPECT_FALSE(up.scoreA->visible());
    EXPECT_FALSE(up.pictures->visible());
    EXPECT_EQ(up.bestA->text(), "");
    EXPECT_FALSE(up.playA->visible());
    EXPECT_FALSE(up.playB->enabled());
    EXPECT_TRUE(l->likeShown());

    // Choosing the empty list by hand must show its no-match notice. If the switch ran at each
    // drawing, the player could never stay on this list, not even after leaving the tab and coming
    // back.
    tap(l->childTab("today"));
    EXPECT_EQ(l->currentState(), "today") << "the switch happens once";
    EXPECT_TRUE(l->noMatchShown());
    EXPECT_EQ(l->shownCards(), 0u);
    EXPECT_TRUE(l->likeShown());
    reshowTab();
    EXPECT_EQ(l->currentState(), "today");
}

TEST_F(LiveTab, ThePredictorBarSharesFramesAndColours) {
    edit(
        "UPDATE live_matches SET teamA_score = 30, teamB_score = 10 WHERE id = 101;"
        "UPDATE live_matches SET teamA_score = 0, teamB_score = 0 WHERE id = 102");
    run();
    openTab();
    const LiveMatches::Card& c = card(0);
    // The bar is 200 wide. 30 v 10 is a share of 0.75, so side A is clipped to 150 from the left
    // edge, and side B starts at 150 and fills the other 50.
    EXPECT_DOUBLE_EQ(c.barA->clipRect()->width, 150);
    EXPECT_DOUBLE_EQ(c.barA->clipRect()->x, 0);
    EXPECT_DOUBLE_EQ(c.barB->clipRect()->x, 150);
    EXPECT_DOUBLE_EQ(c.barB->clipRect()->width, 50);
    // Frame 0000 belongs to the leading side and frame 0001 to the trailing one, matching the
    // colours of the totals.
    EXPECT_EQ(c.barImgA->texture().name(), "live/live_predictor_bar_0000");
    EXPECT_EQ(c.barImgB->texture().name(), "live/live_predictor_bar_0001");
    EXPECT_EQ(c.scoreA->format().color, LiveMatches::kLeading);
    EXPECT_EQ(c.scoreB->format().color, LiveMatches::kTrailing);
    // At 0 v 0 each side gets half of the 200, and both count as leading, so neither is drawn in
    // the trailing frame or colour.
    const LiveMatches::Card& level = card(1);
    EXPECT_DOUBLE_EQ(level.barA->clipRect()->width, 100);
    EXPECT_DOUBLE_EQ(level.barB->clipRect()->width, 100);
    EXPECT_EQ(level.barImgA->texture().name(), "live/live_predictor_bar_0000");
    EXPECT_EQ(level.barImgB->texture().name(), "live/live_predictor_bar_0000");
    EXPECT_EQ(level.scoreA->format().color, LiveMatches::kLeading);
    EXPECT_EQ(level.scoreB->format().color, LiveMatches::kLeading);
}

TEST_F(LiveTab, ResultsShowInReverseAndCommentaryMergesById) {
    run();
    openTab();
    LiveMatches* l = list();
    // The poll's next tick, 20 s on, asks for the commentary.
    skip(LiveMatches::kPollSeconds);
    EXPECT_EQ(l->streamRequests(), 1);
    // The reply takes some frames to arrive. Its text replaces the one that came with the list,
    // and the lead it names is 1520 - 1388 = 132.
    ASSERT_TRUE(until([&] { return card(0).message->text().find("supporters lead") != std::string::npos; }));
    EXPECT_EQ(card(0).message->text(), "India 1520 v 1388 Australia\nIndia supporters lead by 132 runs");
    EXPECT_FALSE(card(0).message->isHtml()) << "commentary is plain text";

    tap(l->childTab("result"));
    ASSERT_EQ(l->shownCards(), 2u);
    EXPECT_EQ(flagOf(card(0).flagA), "national_teams/team_logo_5") << "99 India v Pakistan first";
    EXPECT_EQ(flagOf(card(1).flagA), "national_teams/team_logo_6");
    // No second request is needed for this: the one made while "today" was on show brought
    // commentary for the results too, and it was merged into the held list.
    EXPECT_EQ(card(1).message->text(), "Australia supporters won by 412 runs")
        << "the other list's commentary shows at its switch";
    EXPECT_TRUE(card(0).bar->visible());
    EXPECT_FALSE(card(0).playA->visible());

    // The next tick: the last commentary is under 30 s old, nothing is asked.
    skip(LiveMatches::kPollSeconds);
    EXPECT_EQ(l->streamRequests(), 1);
    // The poll ticks each 20 s but asks only if the last commentary is at least 30 s old. 20 s
    // after it the tick is skipped, and at 40 s it asks again.
    skip(LiveMatches::kPollSeconds);
    EXPECT_EQ(l->streamRequests(), 2);
    // Hidden, the poll stops.
    tap("careerBtn");
    // Three poll intervals make 60 s, long enough for another request if the poll were still
    // running.
    skip(LiveMatches::kPollSeconds * 3);
    EXPECT_EQ(l->streamRequests(), 2);
}

TEST_F(LiveTab, AFailedListKeepsTheWarningAndIsAskedForAtTheNextShowing) {
    run();
    // Only the next getLive call fails, so the second asking in this test gets the real list.
    ASSERT_TRUE(server_->hookNext("pitchvale.getLive", "fault"));
    tap("liveBtn");
    frames(30);
    EXPECT_TRUE(list()->warningShown());
    EXPECT_EQ(list()->shownCards(), 0u);
    reshowTab();
    // The second request goes out at once, with no 30 s wait, because a failed call leaves no held
    // list whose age could hold it back.
    EXPECT_EQ(list()->listRequests(), 2);
    ASSERT_TRUE(drawn());
    EXPECT_EQ(list()->shownCards(), 2u);
}

TEST_F(LiveTab, APushOpensTheTabOnResultAfterTheFirstDrawing) {
    run();
    // The key is set after the game has started, so the menu is shown again to make it act on it.
    // The part after the underscore names the child list to open.
    StaticKeyEngine::key.ONESINAL_SCREENKEY = "liveTab_result";
    reshowMenu();
    ASSERT_TRUE(list()->visible());
    EXPECT_EQ(list()->_redirectChildTab, "result") << "waits for the list";
    ASSERT_TRUE(drawn());
    EXPECT_EQ(list()->currentState(), "result");
    EXPECT_FALSE(list()->childTab("result")->enabled());
    // The redirect is cleared once it is used, so later drawings don't pull the player back to
    // "result".
    EXPECT_TRUE(list()->_redirectChildTab.empty());
}

TEST_F(LiveTab, UnknownFlagsBadColoursAndManyFixturesAreSafe) {
    // Quotes inside the SQL text are doubled, so the stored content is markup with ordinary single
    // quotes. The row combines an unknown flag path, a colour out of range and a negative best,
    // all on the first card.
    std::string sql =
        "UPDATE live_matches SET teamA_flag = '../../etc/passwd', teamA_color = '{\"body\":[999,0,0]}',"
        " teamA_hs = '-12', content = '<font color=''#FF0000''>Red</font> text' WHERE id = 101;";
    // With the two seeded ones this makes 62 fixtures for today, more than the list may draw, so
    // the count of cards must stop at kMaxCards. Card 2 is the first of those added here.
    for (int i = 0; i < 60; ++i)
        sql +=
            "INSERT INTO live_matches (id, state, teamA_flag, teamB_flag, content, teamA_score, teamB_score,"
            " teamA_hs, teamB_hs, teamA_fb_id, teamB_fb_id, teamA_color, teamB_color) VALUES (" +
            std::to_string(1000 + i) +
            ", 'today', 'national_teams/team_logo_1', 'no/such_flag', 'x', 1, 2, 3, 4,"
            " '', '', 'not json', '')" +
            ";";
    edit(sql);
    run();
    openTab();
    LiveMatches* l = list();
    EXPECT_EQ(l->shownCards(), kMaxCards);
    EXPECT_EQ(flagOf(card(0).flagA), LiveMatches::kPlaceholderFlag);
    EXPECT_EQ(flagOf(card(2).flagB), LiveMatches::kPlaceholderFlag);
    EXPECT_EQ(card(0).bestA->text(), "-12");
    EXPECT_EQ(card(2).pictureA->source(), "") << "no supporter: the placeholder picture";
    tap(l->card(0)->playA);
    const LiveMatchData& d = LiveMatchData::key;
    EXPECT_EQ(d.highScore, 64u) << "-12 against 64";
    // An unusable colour still gives a colour object with white parts, not an absent one, so the
    // innings always has something to paint the shirt with.
    ASSERT_TRUE(d.currentTeamColor);
    EXPECT_EQ(*d.currentTeamColor->body, (pitch::Rgb{255, 255, 255}));
}

TEST_F(LiveTab, PlayingSideAOpensTheLiveInningsWithItsFlagsColoursAndInningsToBeat) {
    run();
    openTab();
    tap(list()->card(0)->playA);
    const LiveMatchData& d = LiveMatchData::key;
    EXPECT_EQ(d.currentMatchId, 101);
    EXPECT_EQ(d.currentTeamKey, "A");
    // The innings to beat is the higher best of both sides, 87 against 64, and not only the
    // opponent's.
    EXPECT_EQ(d.highScore, 87u);
    EXPECT_EQ(d.currentFlag, "national_teams/team_logo_5");
    EXPECT_EQ(d.opponentFlag, "national_teams/team_logo_6");
    ASSERT_TRUE(d.currentTeamColor);
    EXPECT_EQ(*d.currentTeamColor->body, (pitch::Rgb{12, 136, 228}));

    ASSERT_NE(root()->live(), nullptr);
    EXPECT_TRUE(root()->live()->visible());
    EXPECT_FALSE(menu()->visible());
    auto* screen = dynamic_cast<livematch::GameScreen*>(root()->live()->gameScreen());
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->visible());
    EXPECT_EQ(screen->playerFlag()->texture().name(), "national_teams/team_logo_5");
    EXPECT_EQ(screen->opponentFlag()->texture().name(), "national_teams/team_logo_6");
    EXPECT_TRUE(screen->vsText()->visible());
    EXPECT_EQ(screen->toBeatText()->text(), "87");
    EXPECT_EQ(screen->state(), BaseGameScreen::MatchState::Countdown) << "no target card";
    EXPECT_NE(std::find(analytics.begin(), analytics.end(), "view GameBegin_LiveMatch"), analytics.end());
}

TEST_F(LiveTab, AnInningsForSideAAddsItsRunsToThatSidesTotalOnTheServer) {
    run();
    openTab();
    tap(list()->card(0)->playA);
    auto* screen = dynamic_cast<livematch::GameScreen*>(root()->live()->gameScreen());
    ASSERT_NE(screen, nullptr);
    // Swing at the balls until some runs are scored, then let the next ball through.
    using State = BaseGameScreen::MatchState;
    int swings = 0;
    int lastBall = -1;
    // The limit of 14,400 frames keeps an innings that never ends from hanging the test; the
    // assertion after the loop then reports the state it stopped in.
    for (int i = 0; i < 60 * 240 && screen->state() != State::Result; ++i) {
        frames(1);
        const pitch::Pitch& p = BaseGameScreenInspect::pitchCore(*screen);
        const int ball = p.scorecard()._ballsCnt;
        // A swing is considered once per ball: it must be in play, visible, not yet hit, and have
        // come as near as x = 330. A tap sooner would swing before the ball can be reached.
        if (screen->state() != State::Batting || !p.deliveryInPlay() || !p.ball().visible() || p.ball().hit ||
            ball == lastBall || p.ball().x() > 330)
            continue;
        lastBall = ball;
        // The ball has been marked as dealt with just before this, so once runs are on the board,
        // or after 40 swings, it is left alone for good and the innings can end.
        if (BaseGameScreenInspect::scorecard(*screen)._score > 0 || swings >= 40) continue;
        ++swings;
        // The fixture has its own tap() for menu buttons, which hides the free function of that
        // name, so this one is written out in full.
        pv::game::test::tap(*app, *BaseGameScreenInspect::tapArea(*screen));
    }
    ASSERT_EQ(screen->state(), State::Result);
    const int runs = BaseGameScreenInspect::scorecard(*screen)._score;
    // An innings without runs sends no side report, so the checks on the server's total need at
    // least one run.
    ASSERT_GT(runs, 0);
    EXPECT_TRUE(BaseGameScreenInspect::endScreen(*screen)->visible());
    // The report travels to the server while frames go by, so the database is read again after
    // each one until the total has grown or 600 frames are over.
    ASSERT_TRUE(
        until([&] { return serverNumber("SELECT teamA_score FROM live_matches WHERE id = 101") == 1520 + runs; }, 600))
        << "side A's total grew by the " << runs << " runs";
    EXPECT_EQ(serverNumber("SELECT teamB_score FROM live_matches WHERE id = 102"), 1012);
    // The player isn't signed in here, so the report is stored with an empty id. Exactly one row
    // shows that the innings wasn't counted twice.
    EXPECT_EQ(serverNumber("SELECT COUNT(*) FROM live_reports WHERE match_id = 101 AND side = 'A' AND fb_id = ''"), 1);
    EXPECT_EQ(ScoreReports::key.waiting(), 0u);
}

// A side without a supporter's id asks for the build's default profile, and
// every picture not (yet) had shows the default profile picture.
TEST_F(LiveTab, PicturesWithoutAnIdOrThatFailShowTheDefaultProfile) {
    edit("UPDATE live_matches SET teamB_fb_id = '' WHERE id = 101");
    settings["default-profile-id"] = "4242";
    run();
    ASSERT_NO_FATAL_FAILURE(openTab());
    const LiveMatches::Card& c = card(0);
    EXPECT_EQ(c.pictureB->source(), "http://127.0.0.1:1/4242/picture?type=square&width=30&height=30");
    frames(30);  // the test's picture host answers nobody
    // Side A has its own id and side B falls back on the default profile's, yet both must show the
    // same placeholder, as neither picture can be loaded.
    for (const MaskedImageLoader* p : {c.pictureA, c.pictureB}) {
        EXPECT_TRUE(p->showsPlaceholder());
        ASSERT_TRUE(p->placeholder());
        EXPECT_EQ(p->placeholder()->name(), kDefaultAvatar);
    }
}

// The bottom line's like button stands wholly on the screen, on every phone.
class LiveTabOnPhones : public LiveTab, public ::testing::WithParamInterface<test::PhoneScreen> {};

TEST_P(LiveTabOnPhones, TheLikeButtonLiesInsideTheScreenOnUpcomingAndResult) {
    // The size has to be set before run(), which builds the game's screen from it.
    screenWidth = GetParam().width;
    screenHeight = GetParam().height;
    ASSERT_NO_FATAL_FAILURE(run());
    ASSERT_NO_FATAL_FAILURE(openTab());
    // These are the two lists that show the like button while holding cards; "today" with cards
    // shows the hint instead.
    for (const char* tab : {"active", "result"}) {
        SCOPED_TRACE(tab);
        tap(list()->childTab(tab));
        frames(2);
        ASSERT_TRUE(list()->likeShown());
        ASSERT_NE(list()->likeButton(), nullptr);
        EXPECT_TRUE(test::insideStage(app->stage(), *list()->likeButton()));
    }
}

INSTANTIATE_TEST_SUITE_P(Live, LiveTabOnPhones, ::testing::ValuesIn(test::kPhoneScreens), test::phoneScreenName);

// Pictures of the list, the live innings and its result for looking at: set
// PV_SHOT_DIR to get them.
TEST_F(LiveTab, Screenshots) {
    const char* shotDir = std::getenv("PV_SHOT_DIR");
    if (!shotDir) GTEST_SKIP() << "PV_SHOT_DIR not set";
    using State = BaseGameScreen::MatchState;
    for (auto [w, h] : {std::pair{960, 540}, std::pair{1280, 960}, std::pair{2340, 1080}}) {
        // One test runs the game three times, so each pass after the first takes down the previous
        // game, server and match data itself. The database file stays the same throughout.
        if (app) MenuRun::TearDown();
        server_.reset();
        LiveMatchData::resetForTests();
        screenWidth = w;
        screenHeight = h;
        ASSERT_NO_FATAL_FAILURE(run());
        const std::string base = std::string(shotDir) + "/live_";
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        ASSERT_NO_FATAL_FAILURE(openTab());
        frames(30);
        app->screenshot(base + "list_" + size + ".png");
        tap(list()->card(0)->playA);
        auto* screen = dynamic_cast<livematch::GameScreen*>(root()->live()->gameScreen());
        ASSERT_NE(screen, nullptr);
        bool shot = false;
        int lastBall = -1, swings = 0;
        for (int i = 0; i < 60 * 240 && screen->state() != State::Result; ++i) {
            frames(1);
            const pitch::Pitch& p = BaseGameScreenInspect::pitchCore(*screen);
            const int ball = p.scorecard()._ballsCnt;
            // One picture per size is enough, and from the second counted ball on there is play to
            // see.
            if (!shot && ball >= 2 && screen->state() == State::Batting) {
                app->screenshot(base + "innings_" + size + ".png");
                shot = true;
            }
            if (screen->state() != State::Batting || !p.deliveryInPlay() || !p.ball().visible() || p.ball().hit ||
                ball == lastBall || p.ball().x() > 330)
                continue;
            lastBall = ball;
            // Unlike the scoring test, this one keeps swinging up to the third ball even when runs
            // are already scored, and only then lets the balls pass.
            if (swings >= 40 || (BaseGameScreenInspect::scorecard(*screen)._score > 0 && ball > 3)) continue;
            ++swings;
            pv::game::test::tap(*app, *BaseGameScreenInspect::tapArea(*screen));
        }
        ASSERT_EQ(screen->state(), State::Result);
        frames(120);
        app->screenshot(base + "result_" + size + ".png");
    }
}

// ---- the innings' end, with the outbox's line in the test's hands ----

struct SentReport {
    std::string method;
    std::vector<pv::amf::Value> args;
};

// Takes the place of the connection under the outbox: it notes each call and reports it as
// answered before returning, so a report leaves the outbox at once and the tests need no frames or
// waiting.
class RecordingLine : public ReportLine {
public:
    explicit RecordingLine(std::vector<SentReport>& sent) : sent_(sent) {}
    void call(const std::string& method, const std::vector<pv::amf::Value>& args, const std::string&, bool,
              std::function<void(Outcome)> done) override {
        sent_.push_back({method, args});
        done(Outcome::Answered);
    }

private:
    // Only a reference is held, so the test's vector must exist for as long as calls can reach
    // this line.
    std::vector<SentReport>& sent_;
};

// The live screen's end of innings for a given score, without batting it.
class EndProbe : public livematch::GameScreen {
public:
    // Sets the score and runs the same closing step as a played innings, then returns the stars
    // that step collected. Deriving from the screen gives access to members a test can't reach
    // from outside.
    uint32_t end(int runs) {
        _score = runs;
        finalUpdate();
        return _totalStarCollected;
    }
};

struct EndCase {
    const char* name;
    bool signedIn;
    int runs;
    uint32_t stars;          // the match's stars (one for not losing the wicket, here)
    const char* liveMethod;  // null: no side report
};

class LiveInningsEnd : public test::MenuRun, public ::testing::WithParamInterface<EndCase> {
protected:
    void TearDown() override {
        MenuRun::TearDown();
        // The shared outbox outlives a test, so it is reset here to drop the recording line, which
        // refers to a vector of the finished test.
        ScoreReports::resetForTests();
        LiveMatchData::resetForTests();
    }
};

TEST_P(LiveInningsEnd, BonusOnlyForBeatingTheBestSignedInAndNoReportWithoutRuns) {
    const EndCase c = GetParam();
    start([&] {
        if (c.signedIn) UserData::key.FB_ID = "77";
    });
    std::vector<SentReport> sent;
    ScoreReports::key.setLine(std::make_unique<RecordingLine>(sent));
    LiveMatchData& d = LiveMatchData::key;
    d.currentMatchId = 101;
    d.currentTeamKey = "B";
    // The larger of 45 and 80 is 80, the mark against which the runs of each case are measured.
    d.highScore = inningsToBeat(45, 80);
    // Taken after the start, so the check is on the stars this innings adds and not on whatever
    // the profile holds.
    const uint32_t before = UserData::key.AVAILABLE_STARS;
    EndProbe probe;
    EXPECT_EQ(probe.end(c.runs), c.stars);
    EXPECT_EQ(UserData::key.AVAILABLE_STARS, before + c.stars);
    std::vector<std::string> live;
    // The end of an innings may also send the general score report. It is left out here so that
    // the rest can be compared with the one side report expected, or with none.
    for (const SentReport& r : sent)
        if (r.method != remoting::method::updateUserScore) live.push_back(r.method);
    if (!c.liveMethod) {
        EXPECT_TRUE(live.empty());
        return;
    }
    ASSERT_EQ(live, std::vector<std::string>{c.liveMethod});
    const SentReport& r =
        *std::find_if(sent.begin(), sent.end(), [&](const SentReport& s) { return s.method == c.liveMethod; });
    // The player's id is a fourth argument sent only when signed in; the signed-out method has
    // just match, side and runs.
    ASSERT_EQ(r.args.size(), c.signedIn ? 4u : 3u);
    EXPECT_EQ(r.args[0].asNumber(), 101);
    EXPECT_EQ(r.args[1].asString(), "B");
    EXPECT_EQ(r.args[2].asNumber(), c.runs);
    if (c.signedIn) { EXPECT_EQ(r.args[3].asString(), "77"); }
}

// Against a best of 80, 80 runs earn only the star for the wicket, and 81 earn 1 + 5 = 6. Signed
// out, even the wicket's star isn't given, but runs are still reported, by the method without an
// id. Zero runs send no side report in either state.
INSTANTIATE_TEST_SUITE_P(
    Innings, LiveInningsEnd,
    ::testing::Values(EndCase{"EqualToTheBestNoBonus", true, 80, 1, remoting::method::updateLiveScoreFB},
                      EndCase{"AboveTheBestEarnsFive", true, 81, 6, remoting::method::updateLiveScoreFB},
                      EndCase{"SignedOutNeverEarnsIt", false, 81, 0, remoting::method::updateLiveScore},
                      EndCase{"NoRunsNoReport", true, 0, 1, nullptr},
                      EndCase{"NoRunsSignedOutNoReport", false, 0, 0, nullptr}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(LiveReports, AnUnansweredLiveReportWaitsInTheStoredOutbox) {
    ScoreReports reports;
    std::string stored;
    // The store is handed the whole outbox as one text at each change, so the last text kept here
    // holds both reports. With no line set, nothing can be sent and both stay waiting.
    reports.setStore([&](const std::string&, const json& v) { stored = v.get<std::string>(); });
    reports.send(remoting::method::updateLiveScoreFB, {101, "A", 42, "77"});
    reports.send(remoting::method::updateLiveScore, {102, "B", 7});
    ASSERT_EQ(reports.waiting(), 2u);
    // The next run reads them back and sends them, oldest first.
    ScoreReports next;
    next.restore(stored);
    EXPECT_EQ(next.waiting(), 2u);
    std::vector<SentReport> sent;
    // Setting the line is enough to start the sending. It answers at once, so both reports are out
    // and the outbox is empty by the time the call returns.
    next.setLine(std::make_unique<RecordingLine>(sent));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].method, remoting::method::updateLiveScoreFB);
    EXPECT_EQ(sent[1].method, remoting::method::updateLiveScore);
    EXPECT_EQ(sent[1].args[2].asNumber(), 7);
    EXPECT_EQ(next.waiting(), 0u);
}

}  // namespace
