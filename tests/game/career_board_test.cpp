// The Career tab and the daily spin: the server's record read and copied over
// the player's, the board's texts, the 30-s rule, an account switch, and the
// wheel's stop and credit, against the stand-in game server on loopback with
// the game on its virtual clock.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include "ServerProcess.hpp"
#include "game/custom/MaskedImageLoader.hpp"
#include "game/custom/ProfilePicture.hpp"
#include "layout_support.hpp"
#include "game/CareerRecord.hpp"
#include "game/StarHud.hpp"
#include "game/UserLeaderBoard.hpp"
#include "game/util/SpinGame.hpp"
#include "menu_support.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/ui/LocalNotifications.hpp"

using namespace pv::game;
using nlohmann::json;

namespace {

// ---- the reply, read and copied ----

std::string replyWith(const json& row, const json& leaders = json::array()) {
    // A null row gives an empty userData list, the form of a reply for a player without a record.
    // myRank goes out as a number and is read back as text.
    return json{
        {"myRank", 4}, {"leaderData", leaders}, {"userData", row.is_null() ? json::array() : json::array({row})}}
        .dump();
}

// The row mixes numbers with numbers and booleans sent as text ("120", "true"), and the reader has
// to take both forms. The local trophy is planted to show that a readable server set replaces the
// old one whole instead of being merged into it.
TEST(CareerRecord, TheRowReplacesTheRecordAndTheDerivedValuesFollow) {
    UserData u;
    u.TROPHY_DATA = {{"kro18_5over", true}};
    auto reply =
        readUserRankReply(replyWith({{"star", "120"},
                                     {"score", 25},
                                     {"ball", 40},
                                     {"play", 3},
                                     {"won", 1},
                                     {"innings", 3},
                                     {"wicket", 2},
                                     {"high_score", -57},
                                     {"fifty", 0},
                                     {"hundred", 0},
                                     {"four", 2},
                                     {"six", 1},
                                     {"trophy_data", R"({"training":true,"kro19_2over":true,"qv19_5over_e":true})"},
                                     {"isDailySpin", "true"},
                                     {"daily_spin_value", 30}}));
    ASSERT_TRUE(reply && reply->career);
    applyCareerRow(u, *reply->career);
    EXPECT_EQ(u.AVAILABLE_STARS, 120u);
    EXPECT_EQ(u.AVERAGE, 12.5);      // 25 / 2
    EXPECT_EQ(u.STRIKE_RATE, 62.5);  // 100 * 25 / 40
    EXPECT_EQ(u.TOTAL_TROPHY, 2u);   // "training" is no trophy
    // The sign is kept in the record; the board turns -57 into "57*" when it draws the value.
    EXPECT_EQ(u.HIGH_SCORE, -57);
    EXPECT_FALSE(u.TROPHY_DATA.count("kro18_5over"));
    EXPECT_TRUE(reply->career->spinReady);
    EXPECT_EQ(reply->career->spinValue, 30u);
    EXPECT_EQ(reply->myRank, "4");
}

TEST(CareerRecord, TrophiesThatAreEmptyOrNotJsonLeaveTheLocalOnes) {
    // The last two texts are valid JSON but not objects, so parsing alone is not enough to accept
    // them. The total is still worked out, from the local trophies: two entries less "training"
    // makes 1.
    for (const char* text : {"", "{not json", "[1,2]", "\"kro19_2over\""}) {
        UserData u;
        u.TROPHY_DATA = {{"kro19_5over_e", true}, {"training", true}};
        auto reply = readUserRankReply(replyWith({{"trophy_data", text}}));
        ASSERT_TRUE(reply && reply->career) << text;
        applyCareerRow(u, *reply->career);
        EXPECT_EQ(u.TROPHY_DATA.size(), 2u) << text;
        EXPECT_EQ(u.TOTAL_TROPHY, 1u) << text;
    }
}

TEST(CareerRecord, ServerNumbersAreCheckedBeforeTheyTouchTheBalance) {
    struct Case {
        json star;
        uint32_t expected;
    };
    // Negative values, text with a leading space, an array and a boolean all give 0. A fraction is
    // cut, so 5.9 gives 5. The number 1e12 is held at the largest 32-bit value, while the text
    // "1e999", too big for a double, gives 0.
    for (const Case& c : {Case{-5, 0}, Case{" 5", 0}, Case{"5", 5}, Case{5.9, 5}, Case{1e12, 4294967295u},
                          Case{"1e999", 0}, Case{json::array(), 0}, Case{true, 0}}) {
        auto reply = readUserRankReply(replyWith({{"star", c.star}, {"wicket", -3}}));
        ASSERT_TRUE(reply && reply->career) << c.star;
        EXPECT_EQ(reply->career->star, c.expected) << c.star;
        EXPECT_EQ(reply->career->wicket, 0) << c.star;
    }
}

TEST(CareerRecord, RepliesWithoutBothListsAreNoReplies) {
    for (const char* text : {"null", "{}", R"({"leaderData":[]})", R"({"userData":[]})",
                             R"({"leaderData":{},"userData":[]})", "[]", "\"text\""})
        EXPECT_FALSE(readUserRankReply(text)) << text;
    // Two empty lists make a valid reply about a player with no record, which callers must tell
    // apart from an unreadable reply: the outer optional is set and career is not.
    auto none = readUserRankReply(R"({"leaderData":[],"userData":[]})");
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->career);
    UserData u;
    u.AVAILABLE_STARS = 70;
    u.TOTAL_RUNS = 9;
    u.TROPHY_DATA = {{"kro19_2over", true}};
    clearCareer(u);
    EXPECT_EQ(u.AVAILABLE_STARS, 0u);
    EXPECT_EQ(u.TOTAL_RUNS, 0);
    EXPECT_TRUE(u.TROPHY_DATA.empty());
}

TEST(CareerRecord, ClockTexts) {
    // Hours do not wrap into days: 360000 / 3600 gives "100:00:00".
    const std::pair<uint64_t, const char*> cases[] = {
        {3661, "01:01:01"}, {360000, "100:00:00"}, {59, "00:00:59"}, {0, "00:00:00"}, {86399, "23:59:59"}};
    for (auto [s, text] : cases) EXPECT_EQ(clockText(s), text) << s;
    EXPECT_EQ(statText(12.5), "12.5");
    EXPECT_EQ(statText(7), "7");
}

// ---- the wheel ----

struct StopCase {
    // One prize with the place where the wheel may begin to stop and the angle it rests at. The
    // window is the 59 whole degrees just before the rest angle: prize 30 rests at -120, the same
    // position as 240, and its window is 181 to 239.
    uint32_t prize;
    int windowLow, windowHigh;  // whole degrees where the stop may begin
    double end;
};

class WheelStops : public ::testing::TestWithParam<StopCase> {};

TEST_P(WheelStops, FromEveryFirstAngleTheStopBeginsInTheWindowAndEndsOnThePrize) {
    const StopCase c = GetParam();
    for (const SpinSegment& first : kSpinSegments) {
        WheelMotion motion;
        double rotation = first.angle;
        // Counts the calls that return false, so the call that ends the turning is left out. The
        // limit of 1000 makes a wheel that never stops fail the test instead of hanging it.
        int frames = 0;
        while (!motion.frame(rotation, c.prize)) ASSERT_LT(++frames, 1000);
        EXPECT_EQ(motion.fastFrames(), WheelMotion::kFastFrames);
        EXPECT_LE(frames - WheelMotion::kFastFrames, 90) << "slow frames from " << first.angle;
        // The rotation keeps growing over several turns, so it is brought into 0 to 359 before the
        // comparison: 1234.7 is cut to 1234 and becomes 154. Adding 360 before the last remainder
        // also covers a negative angle.
        const int at = static_cast<int>(std::fmod(std::trunc(rotation), 360.0) + 360) % 360;
        EXPECT_GE(at, c.windowLow);
        EXPECT_LE(at, c.windowHigh);
        const double start = WheelMotion::easingStart(rotation);
        const double end = WheelMotion::endAngle(c.prize, rotation);
        EXPECT_EQ(end, c.end);
        // The last stretch has to run forwards and stay shorter than one 60-degree segment. For
        // prize 30, which ends at -120, easingStart must therefore give a value between -180 and
        // -120 although the wheel reads 181 to 239.
        EXPECT_GT(end - start, 0);
        EXPECT_LT(end - start, 60);
        // A second spin of the same overlay has no fast phase.
        double again = end + 90;
        // The same motion object is used again, with its fast frames already spent. Starting 90
        // degrees past the end keeps the wheel out of the stop window, so the step measured is an
        // ordinary turning step.
        const double before = again;
        motion.frame(again, c.prize);
        EXPECT_LE(again - before, WheelMotion::kSlowSpeed);
    }
}

INSTANTIATE_TEST_SUITE_P(Prizes, WheelStops,
                         ::testing::Values(StopCase{100, 1, 59, 60}, StopCase{10, 301, 359, 0},
                                           StopCase{30, 181, 239, -120}, StopCase{50, 61, 119, 120},
                                           StopCase{40, 121, 179, 180}, StopCase{20, 241, 299, -60}),
                         [](const auto& p) { return "Prize" + std::to_string(p.param.prize); });

TEST(WheelMotion, APrizeTheWheelDoesNotCarryStopsAfterTheFastPhase) {
    // With no matching window to wait for, the first call after the fast frames ends the turning,
    // and the wheel still comes to rest on a multiple of 60. The distance may be 0 here, as the
    // fast phase can end exactly on such an angle.
    WheelMotion motion;
    double rotation = 120;
    int frames = 0;
    while (!motion.frame(rotation, 77)) ASSERT_LT(++frames, 1000);
    EXPECT_EQ(frames, WheelMotion::kFastFrames);
    const double start = WheelMotion::easingStart(rotation);
    const double end = WheelMotion::endAngle(77, rotation);
    EXPECT_GE(end - start, 0);
    EXPECT_LT(end - start, 60);
    EXPECT_EQ(std::fmod(end, 60.0), 0);
}

// ---- the board against the stand-in ----

constexpr const char* kServer = PV_BINARY_DIR "/pitchvale-gameserver";

// Hands back SQLite's result code alone; the error text is not asked for.
int exec(sqlite3* db, const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }

// Runs the game against a real server process with a known database. The server has to be up
// before the game starts, because its port is chosen at launch and reaches the game through
// settings. On the way down the base class finishes first, while the server still exists.
class CareerBoard : public test::MenuRun {
protected:
    void SetUp() override {
        // The stand-in seeds its players once; two of them stay, beside our player "77".
        const auto db = dir.path() / "server.db";
        { pv::test::ServerProcess seed(kServer, {"--db", db.string()}); }
        // The seeding server has ended by now, since its destructor waits for the process, so the
        // file can be edited without another process writing to it.
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
        exec(h, "DELETE FROM users WHERE fb_id NOT IN ('fb_1001', 'fb_1002')");
        // The texts and totals expected in the tests come from this row: 25 runs for 2 wickets, 40
        // balls, 120 stars. The last_spin of 0 leaves the daily spin open, which the spin tests
        // rely on.
        ASSERT_EQ(exec(h,
                       "INSERT INTO users (fb_id, user_name, star, score, ball, play, won, innings, wicket,"
                       " high_score, fifty, hundred, four, six, trophy_data, last_spin) VALUES ('77', 'Asha', 120,"
                       " 25, 40, 3, 1, 3, 2, -57, 0, 0, 2, 1,"
                       " '{\"training\":true,\"kro19_2over\":true,\"qv19_5over_e\":true}', 0)"),
                  SQLITE_OK);
        sqlite3_close(h);
        server_ = std::make_unique<pv::test::ServerProcess>(kServer,
                                                            std::vector<std::string>{"--db", db.string(), "--hooks"});
        ASSERT_TRUE(server_->running());
        settings["game-server"] = server_->gateway();
    }
    void TearDown() override {
        MenuRun::TearDown();
        server_.reset();
    }

    void startSignedIn() {
        start(
            [this] {
                // The id has to match the row inserted in SetUp, or the server would have no
                // record to return.
                UserData::key.FB_ID = "77";
                network->authed = true;
            },
            true);
        dismissPromotion();
    }
    // Null when the panel does not exist or is of another type, so code that polls for the board
    // checks it before use.
    UserLeaderBoard* board() { return dynamic_cast<UserLeaderBoard*>(menu()->panel(MenuPanelKind::CareerBoard)); }
    template <class Pred>
    bool until(Pred done, int maxFrames = 900) {
        // The condition is tested once more after the last frame, so one that comes true just then
        // still counts. The default of 900 frames is 15 seconds of game time.
        for (int i = 0; i < maxFrames && !done(); ++i) frames(1);
        return done();
    }
    bool drawn() {
        return until([this] { return board() && !board()->covered() && board()->rankText() != "Your Rank: 0"; });
    }
    // Seconds of game time, in frames.
    void runFor(double seconds) { frames(static_cast<int>(seconds * 60)); }
    // The runtime's clock moves on (as while the game waits in the background), then one frame.
    void skip(double seconds) {
        // Passes time without drawing it: 31 seconds would otherwise take 1860 frames.
        app->timers().advance(seconds);
        frames(1);
    }

    std::unique_ptr<pv::test::ServerProcess> server_;
};

TEST_F(CareerBoard, ASignedInPlayerSeesTheServersRecordRankingAndTrophies) {
    startSignedIn();
    tap("careerBtn");
    ASSERT_TRUE(drawn());
    UserLeaderBoard* b = board();
    EXPECT_EQ(UserData::key.AVAILABLE_STARS, 120u);
    EXPECT_EQ(UserData::key.TOTAL_RUNS, 25);
    const char* left[] = {"3", "3", "25", "40", "12.5", "62.5"};
    const char* right[] = {"57*", "0", "0", "1", "2", "1"};
    // statText numbers the two columns in one run, 0 to 5 on the left and 6 to 11 on the right.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(b->statText(i), left[i]) << i;
        EXPECT_EQ(b->statText(6 + i), right[i]) << i;
    }
    // Nine cups with a beginner and an expert star make 18. The record holds three entries, but
    // "training" is not counted, which leaves 2.
    EXPECT_EQ(b->trophyTitle(), "Trophy Cabinet \n2/18");
    for (int i = 0; i < 9; ++i) {
        // The two trophies belong to different cups, so cups 0 and 4 are lit with one star each
        // and the second star of both stays dark.
        EXPECT_EQ(b->cupLit(i), i == 0 || i == 4) << i;
        EXPECT_EQ(b->cupStar(i, false), i == 0 ? "star_beginner" : "star_dark") << i;
        EXPECT_EQ(b->cupStar(i, true), i == 4 ? "star_expert" : "star_dark") << i;
    }
    // Three players on the server: the other cards wait for players.
    EXPECT_EQ(b->rankText(), "Your Rank: 3");
    EXPECT_EQ(b->cardName(0), "Arjun Mehta");
    EXPECT_EQ(b->cardStars(0), "5570");
    EXPECT_EQ(b->cardName(2), "Asha");
    for (int i = 3; i < 10; ++i) {
        EXPECT_EQ(b->cardName(i), "---") << i;
        EXPECT_EQ(b->cardStars(i), "-") << i;
    }
    EXPECT_EQ(b->ownPicture(), "http://127.0.0.1:1/77/picture?type=square&width=120&height=160");
    EXPECT_EQ(b->spinLabel(), "SPIN2WIN");
    EXPECT_TRUE(b->spinButton()->visible());
    EXPECT_TRUE(b->spinButton()->enabled());
    // The star counter stored the changed balance.
    auto stored = this->stored("userData");
    ASSERT_TRUE(stored);
    EXPECT_EQ(json::parse(*stored)["AVAILABLE_STARS"], 120);
}

TEST_F(CareerBoard, NotSignedInTheBoardAsksNothingAndSaysWhy) {
    start({}, true);
    dismissPromotion();
    tap("careerBtn");
    EXPECT_TRUE(board()->covered());
    EXPECT_NE(board()->coverMessage().find("FACEBOOK"), std::string::npos);
    // Counts requests as well as looking at the cover, since a call could go out behind a covered
    // board.
    EXPECT_EQ(board()->requestsSent(), 0);
    EXPECT_FALSE(board()->spinButton()->visible());
}

// The cards with no player and the cards whose picture cannot be had (the
// test's picture host answers nobody) show the default profile picture.
TEST_F(CareerBoard, CardsWithoutAPictureShowTheDefaultProfile) {
    startSignedIn();
    tap("careerBtn");
    ASSERT_TRUE(drawn());
    UserLeaderBoard* b = board();
    frames(30);  // the failures come back
    for (int i = 0; i < UserLeaderBoard::kCards; ++i) {
        ASSERT_NE(b->cardPictureNode(i), nullptr);
        // The pictures fail one by one in their own time, so each card is given further frames
        // before it is judged.
        EXPECT_TRUE(until([&] { return b->cardPictureNode(i)->showsPlaceholder(); })) << i;
        EXPECT_EQ(b->cardPictureNode(i)->placeholder()->name(), kDefaultAvatar) << i;
    }
    EXPECT_EQ(b->cardPicture(0).find("http://127.0.0.1:1/fb_1001/"), 0u);
    EXPECT_EQ(b->cardPicture(3), "");  // no player and no default profile: the avatar alone
}

TEST_F(CareerBoard, ACardWithoutAPlayerAsksForTheBuildsDefaultProfile) {
    // Has to be set before the game starts, as settings are handed over then.
    settings["default-profile-id"] = "4242";
    startSignedIn();
    tap("careerBtn");
    ASSERT_TRUE(drawn());
    // Card 2 belongs to the player "77" and keeps that id; the default profile fills in from card
    // 3 on, where no player stands.
    EXPECT_EQ(board()->cardPicture(2), "http://127.0.0.1:1/77/picture?type=square&width=100&height=100");
    for (int i = 3; i < UserLeaderBoard::kCards; ++i)
        EXPECT_EQ(board()->cardPicture(i), "http://127.0.0.1:1/4242/picture?type=square&width=100&height=100") << i;
}

class CareerBoardOnPhones : public CareerBoard, public ::testing::WithParamInterface<test::PhoneScreen> {
protected:
    void SetUp() override {
        // The size is set ahead of the base SetUp so that it is in place when a test starts the
        // game.
        screenWidth = GetParam().width;
        screenHeight = GetParam().height;
        CareerBoard::SetUp();
    }
};

TEST_P(CareerBoardOnPhones, TheSignedOutMessageIsNotPrintedOverTheStatistics) {
    start({}, true);
    dismissPromotion();
    tap("careerBtn");
    frames(2);
    ASSERT_TRUE(board()->covered());
    ASSERT_TRUE(test::shownOnStage(*board()->coverMessageNode()));
    const pv::Node* table = board()->statisticsTable();
    ASSERT_NE(table, nullptr);
    // Fails only when the table is on the stage and touches the message. A hidden table is
    // accepted whatever its position.
    EXPECT_FALSE(test::shownOnStage(*table) && !test::apart(*board()->coverMessageNode(), *table))
        << test::apart(*board()->coverMessageNode(), *table).message();
}

TEST_P(CareerBoardOnPhones, TheSpinButtonStandsRightOfCentreClearOfTheStarCounter) {
    startSignedIn();
    tap("careerBtn");
    ASSERT_TRUE(drawn());
    pv::Node* spin = board()->spinButton();
    ASSERT_TRUE(test::shownOnStage(*spin));
    // The canvas centre, in the stage: the 800-unit canvas sits centred on a wide stage.
    const double centre = root()->x() + 400;
    const pv::Rect b = spin->boundsIn(nullptr);
    // The centre follows the root's offset: on an 853-unit stage the root sits at 26.5, so the
    // button's middle must lie beyond 426.5.
    EXPECT_GT(b.x + b.width / 2, centre);
    EXPECT_TRUE(test::insideStage(app->stage(), *spin));
    EXPECT_TRUE(test::apart(*spin, *root()->starHud()->starLabel()));
    EXPECT_TRUE(test::apart(*spin, *root()->starHud()->countText()));
    EXPECT_TRUE(test::apart(*spin, *ctl("fSignBtn")));
}

INSTANTIATE_TEST_SUITE_P(Career, CareerBoardOnPhones, ::testing::ValuesIn(test::kPhoneScreens), test::phoneScreenName);

TEST_F(CareerBoard, OneRequestPerThirtySecondsAndALocalChangeIsNotUndone) {
    startSignedIn();
    tap("careerBtn");
    ASSERT_TRUE(drawn());
    // The later checks compare with this count, so they do not depend on how many requests opening
    // the board took.
    const int asked = board()->requestsSent();
    tap("liveBtn");
    tap("careerBtn");
    tap("liveBtn");
    tap("careerBtn");
    EXPECT_EQ(board()->requestsSent(), asked) << "within 30 s the held reply is drawn again";

    // A match adds stars here: drawing the old reply again must not take them back.
    UserData::key.AVAILABLE_STARS += 15;
    tap("liveBtn");
    tap("careerBtn");
    // The balance of 120 + 15 no longer agrees with the held reply, so the board leaves it alone
    // and sends a request even though 30 seconds have not passed.
    EXPECT_EQ(UserData::key.AVAILABLE_STARS, 135u);
    EXPECT_EQ(board()->requestsSent(), asked + 1) << "the server is asked for its new record instead";

    // The server was never told of the 15 stars, so its answer brings the balance back to 120.
    ASSERT_TRUE(until([&] { return UserData::key.AVAILABLE_STARS == 120; })) << "the server's record is the master";
    skip(31);
    const int before = board()->requestsSent();
    tap("liveBtn");
    tap("careerBtn");
    EXPECT_EQ(board()->requestsSent(), before + 1);
}

TEST_F(CareerBoard, AnotherAccountsReplyIsNeverApplied) {
    startSignedIn();
    tap("careerBtn");
    ASSERT_TRUE(drawn());
    // The hook takes the next call alone, so the second account's own request is answered
    // normally. The skip that follows is needed because within 30 seconds the board would redraw
    // the held reply and send nothing to delay.
    ASSERT_TRUE(server_->hookNext("pitchvale.getUserRank", "late"));
    skip(31);
    tap("liveBtn");
    tap("careerBtn");  // asks for "77"; the answer waits
    // Another account signs in before it comes.
    UserData::key.FB_ID = "fb_1002";
    board()->updateLeader();
    EXPECT_TRUE(board()->covered()) << "the previous account's record is dropped";
    ASSERT_TRUE(until([&] { return !board()->covered(); }));
    EXPECT_EQ(board()->rankText(), "Your Rank: 2");
    // Taken after the second account's record is in place, so any later change must come from the
    // released reply. Two seconds of frames give that reply time to arrive.
    const uint32_t stars = UserData::key.AVAILABLE_STARS;
    ASSERT_TRUE(server_->releaseLate());
    runFor(2);
    EXPECT_EQ(UserData::key.AVAILABLE_STARS, stars) << "the late reply for 77 is not held";
    EXPECT_EQ(board()->rankText(), "Your Rank: 2");
}

TEST_F(CareerBoard, ASpinCreditsItsPrizeOnceAfterTheServersReply) {
    // Ten seconds of a turning wheel are drawn frame by frame: a small screen keeps that cheap.
    screenWidth = 480;
    screenHeight = 270;
    startSignedIn();
    tap("careerBtn");
    ASSERT_TRUE(drawn());
    // The prize comes with the server's reply and is not fixed, so later figures are worked out
    // from it: a prize of 30 should end at 150 stars.
    const uint32_t prize = board()->spinPrize();
    ASSERT_TRUE(isSpinPrize(prize));
    ASSERT_TRUE(server_->hookNext("pitchvale.updateDailySpin", "late"));

    tap(board()->spinButton());
    SpinGame* spin = board()->spinGame();
    ASSERT_NE(spin, nullptr);
    EXPECT_FALSE(board()->spinButton()->enabled());
    // Tapped too early on purpose: the overlay is still sliding in, and the tap must neither start
    // the wheel nor be remembered for later.
    tap(spin->hubButton());
    EXPECT_EQ(spin->phase(), SpinGame::Phase::SlidingIn) << "the hub waits for the slide";
    runFor(1.1);
    ASSERT_EQ(spin->phase(), SpinGame::Phase::Ready);
    tap(spin->hubButton());
    ASSERT_EQ(spin->phase(), SpinGame::Phase::Turning);
    tap(spin->hubButton());  // nothing while it turns
    ASSERT_TRUE(until([&] { return spin->phase() == SpinGame::Phase::ShowingPrize; }, 700));
    EXPECT_EQ(spin->fastFrames(), WheelMotion::kFastFrames);
    auto end = spinSegment(prize);
    ASSERT_TRUE(end);
    // The wheel rests on the segment's exact angle, with no error left over from the easing.
    EXPECT_DOUBLE_EQ(spin->wheelRotation(), end->endAngle);
    EXPECT_EQ(UserData::key.AVAILABLE_STARS, 120u) << "nothing before the server's answer";
    runFor(1);
    EXPECT_EQ(UserData::key.AVAILABLE_STARS, 120u);
    EXPECT_FALSE(board()->spinButton()->enabled()) << "no second spin on the same reply";

    ASSERT_TRUE(server_->releaseLate());
    ASSERT_TRUE(until([&] { return UserData::key.AVAILABLE_STARS == 120 + prize; }));
    // The forced read brings the server's record: the spin is taken, the countdown runs.
    ASSERT_TRUE(until([&] { return board()->countdownRunning(); }));
    // The record read after the spin already contains the prize. Adding it again on top would give
    // 180 instead of 150 for a prize of 30.
    EXPECT_EQ(UserData::key.AVAILABLE_STARS, 120 + prize) << "counted once";
    EXPECT_EQ(board()->spinLabel().size(), 8u);
    EXPECT_FALSE(board()->spinButton()->enabled());
    auto* notes = CommonMethods::fun.notifications();
    ASSERT_NE(notes, nullptr);
    ASSERT_EQ(notes->pending().size(), 1u);
    EXPECT_EQ(notes->pending()[0].id, 101);
    EXPECT_EQ(notes->pending()[0].title, "Come back!");
    // The reminder is due one day after the spin; the 30 seconds of slack cover the time that has
    // run since it was set.
    EXPECT_NEAR(notes->pending()[0].fireAt - notes->now(), 86400, 30);
    runFor(6);
    EXPECT_EQ(spin->phase(), SpinGame::Phase::Hidden);
}

TEST_F(CareerBoard, AFailedSpinCreditsNothing) {
    screenWidth = 480;
    screenHeight = 270;
    startSignedIn();
    tap("careerBtn");
    ASSERT_TRUE(drawn());
    ASSERT_TRUE(server_->hookNext("pitchvale.updateDailySpin", "fault"));
    tap(board()->spinButton());
    SpinGame* spin = board()->spinGame();
    ASSERT_NE(spin, nullptr);
    runFor(1.1);
    tap(spin->hubButton());
    // No phase in between is checked, only that the overlay closes by itself within 1200 frames,
    // or 20 seconds. The extra second after it lets a wrong credit show up before the balance is
    // read.
    ASSERT_TRUE(until([&] { return spin->phase() == SpinGame::Phase::Hidden; }, 1200));
    runFor(1);
    EXPECT_EQ(UserData::key.AVAILABLE_STARS, 120u);
    // The button stays off after the failure, so the same reply cannot be used for another try.
    EXPECT_FALSE(board()->spinButton()->enabled());
}

}  // namespace
