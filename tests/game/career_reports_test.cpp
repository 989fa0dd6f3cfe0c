// The outbox of score reports and the match screen's use of it, over a line
// the test answers by hand.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "career_support.hpp"
#include "game/basescreen/CareerUpdate.hpp"
#include "game/basescreen/ScoreReports.hpp"
#include "game/data/UserData.hpp"
#include "game/remoting/RemoteMethods.hpp"

using namespace pv::game;
using pv::amf::Value;
using Outcome = ReportLine::Outcome;
using nlohmann::json;
using pv::game::test::RecordingHost;
namespace method = pv::game::remoting::method;

namespace {

// One recorded call. Keeping done lets a test end the call later, with any outcome, or even a
// second time.
struct Call {
    std::string method;
    std::vector<Value> args;
    std::string key;
    bool warn = false;
    std::function<void(Outcome)> done;
};

// Keeps the calls; the test decides how each ends.
class HandLine : public ReportLine {
public:
    explicit HandLine(std::vector<Call>& calls) : calls_(calls) {}
    void call(const std::string& method, const std::vector<Value>& args, const std::string& key, bool warn,
              std::function<void(Outcome)> done) override {
        // done is stored, not run, so the report stays in flight until the test calls it through
        // the vector.
        calls_.push_back({method, args, key, warn, std::move(done)});
    }

private:
    // A reference, because the outbox owns the line and may be destroyed first; the recorded calls
    // must still be there for the test to answer.
    std::vector<Call>& calls_;
};

// Tests tell these reports apart by args[0], the team, and args[1], the runs: sideScore(2, 20) is
// {2, 20, "kro_2019"}.
std::vector<Value> sideScore(int team, int runs) { return {team, runs, "kro_2019"}; }

// The 18 values of updateUserScore, in the order the server takes them. Tests read them by
// position: 0 is the player's id, 4 the runs, 5 the balls (12 here), 10 the high score, 16 the
// stars and 17 the trophies as JSON text. highScore is a double so that it travels as a Number.
std::vector<Value> careerReport(const std::string& id, int runs, int stars, double highScore = 0,
                                const std::string& trophies = "{}") {
    return {id, "Asha", "asha@example.com", "IN", runs, 12, 1, 1, 1, 1, highScore, 0, 2, 1, 0, 0, stars, trophies};
}

class Outbox : public ::testing::Test {
protected:
    void SetUp() override {
        reports_.setStore([this](const std::string& k, const json& v) { host_.storeToSO(k, v); });
        reports_.setLine(std::make_unique<HandLine>(calls_));
    }
    // The outbox hands its store one JSON text; it is read back here as the array of waiting
    // reports, so size() counts what would survive a restart.
    json stored() const { return host_.storedJsonText(ScoreReports::STORE_KEY); }

    std::vector<Call> calls_;
    RecordingHost host_;
    // Declared last so that it is destroyed first: its store writes to host_ and its line to
    // calls_.
    ScoreReports reports_;
};

}  // namespace

TEST_F(Outbox, OneAtATimeOldestFirstAndStoredUntilAnswered) {
    reports_.send(method::updateScore, sideScore(1, 10));
    reports_.send(method::updateScore, sideScore(2, 20));
    // The second report is queued but not called while the first is open; the answer to the first
    // sends it.
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0].args[0], Value(1));
    EXPECT_TRUE(calls_[0].warn);
    EXPECT_EQ(stored().size(), 2u);  // both written before anything was answered

    calls_[0].done(Outcome::Answered);
    ASSERT_EQ(calls_.size(), 2u);
    EXPECT_EQ(calls_[1].args[0], Value(2));
    EXPECT_EQ(stored().size(), 1u);
    calls_[1].done(Outcome::Answered);
    EXPECT_EQ(stored(), json::array());
    EXPECT_EQ(reports_.waiting(), 0u);
    // A late second word about an ended call changes nothing.
    calls_[1].done(Outcome::Answered);
    EXPECT_EQ(calls_.size(), 2u);
}

// A failure keeps the report at the head of the queue and stops sending. Two things start it
// again: serverAnswered(), or a new report being sent.
TEST_F(Outbox, FailedReportsWaitForTheServersNextAnswer) {
    bool answered = false;
    reports_.send(method::updateUserScore, careerReport("fb_1", 30, 2), [&] { answered = true; });
    reports_.send(method::updateScore, sideScore(3, 30));
    calls_[0].done(Outcome::Failed);
    EXPECT_EQ(calls_.size(), 1u);  // no tight loop of retries
    EXPECT_EQ(reports_.waiting(), 2u);
    EXPECT_EQ(stored().size(), 2u);
    EXPECT_FALSE(answered);

    reports_.serverAnswered();
    ASSERT_EQ(calls_.size(), 2u);
    EXPECT_EQ(calls_[1].method, method::updateUserScore);
    EXPECT_FALSE(calls_[1].warn);  // the player was told once
    // The handler given to send() outlives the failed attempt and runs when the repeated call is
    // answered.
    calls_[1].done(Outcome::Answered);
    EXPECT_TRUE(answered);
    ASSERT_EQ(calls_.size(), 3u);
    EXPECT_EQ(calls_[2].method, method::updateScore);
    calls_[2].done(Outcome::Answered);
    EXPECT_EQ(reports_.waiting(), 0u);

    // A new report after a failure sends the older one first, and warns for the new one.
    reports_.send(method::updateScore, sideScore(4, 40));
    // Team 4's report fails and stays in front, so sending team 5's makes calls_[4] a second try
    // of team 4. It warns again because team 5's report, waiting behind it, has not had its
    // warning yet.
    calls_[3].done(Outcome::Failed);
    reports_.send(method::updateScore, sideScore(5, 50));
    ASSERT_EQ(calls_.size(), 5u);
    EXPECT_EQ(calls_[4].args[0], Value(4));
    EXPECT_TRUE(calls_[4].warn);
}

TEST_F(Outbox, RefusedReportsAreDroppedWithoutTheirHandler) {
    bool answered = false;
    reports_.send(method::updateScore, sideScore(99, 10), [&] { answered = true; });
    reports_.send(method::updateScore, sideScore(2, 20));
    // Unlike a failure, a refusal is final: trying again would give the same answer and block the
    // queue, so the next report goes at once.
    calls_[0].done(Outcome::Refused);
    EXPECT_FALSE(answered);
    EXPECT_EQ(reports_.waiting(), 1u);
    ASSERT_EQ(calls_.size(), 2u);
}

TEST_F(Outbox, AnExpiredShowingDropsOnlyTheHandler) {
    int replies = 0;
    // A lifetime token: the handler runs only while the token lives. The outbox must not hold it
    // strongly, or the reset below would not expire it.
    auto showing = std::make_shared<char>();
    const ReportId id = reports_.send(
        method::updateScore, sideScore(1, 10), [&] { ++replies; }, showing);
    EXPECT_NE(id, 0u);
    showing.reset();  // the screen was hidden
    calls_[0].done(Outcome::Answered);
    EXPECT_EQ(replies, 0);
    EXPECT_EQ(reports_.waiting(), 0u);

    const ReportId second = reports_.send(method::updateScore, sideScore(2, 10), [&] { ++replies; });
    // The same effect by id instead of by token: the handler is dropped, while the report stays
    // queued and is still answered.
    reports_.forget(second);
    calls_[1].done(Outcome::Answered);
    EXPECT_EQ(replies, 0);
}

// send() returns 0 for what it does not queue, so 0 is not a usable id. Nothing reaches the line
// or the queue in these cases.
TEST_F(Outbox, OnlyReportsOfTheirShapeAreQueued) {
    EXPECT_EQ(reports_.send("pitchvale.getRank", {"kro_2019"}), 0u);
    // 17 values instead of 18.
    auto shortReport = careerReport("fb_1", 1, 1);
    shortReport.pop_back();
    EXPECT_EQ(reports_.send(method::updateUserScore, shortReport), 0u);
    // The team as text where a number belongs.
    EXPECT_EQ(reports_.send(method::updateScore, {"1", 10, "kro_2019"}), 0u);
    // JSON has no infinity, so this value could not be stored and read back.
    EXPECT_EQ(reports_.send(method::updateScore, {1, std::numeric_limits<double>::infinity(), "kro_2019"}), 0u);
    EXPECT_TRUE(calls_.empty());
    EXPECT_EQ(reports_.waiting(), 0u);
}

TEST_F(Outbox, StoredOutboxOfAnEarlierRunGoesFirst) {
    ScoreReports earlier;
    std::string text;
    earlier.setStore([&](const std::string&, const json& v) { text = v.get<std::string>(); });
    earlier.send(method::updateUserScore, careerReport("fb_1", 30, 2, -30.0, R"({"training":true})"));
    earlier.send(method::updateScore, sideScore(6, 30));

    // The stored text, with entries no reader should take mixed in.
    json mixed = json::parse(text);
    // Five entries to be skipped one by one, without losing the two good ones before them: a
    // method the outbox does not carry, too few values, text for the runs, an array instead of an
    // object, and a method that is not text.
    mixed.push_back({{"method", "pitchvale.updateDailySpin"}, {"args", {"fb_1"}}});
    mixed.push_back({{"method", method::updateScore}, {"args", {1, 2}}});
    mixed.push_back({{"method", method::updateScore}, {"args", {1, "x", "kro_2019"}}});
    mixed.push_back(json::array({1, 2}));
    mixed.push_back({{"method", 7}, {"args", json::object()}});

    ScoreReports later;
    std::vector<Call> calls;
    later.send(method::updateScore, sideScore(7, 70));  // no line yet: waits
    later.restore(mixed.dump());
    // Two restored reports and the one sent above. restore() puts the stored ones in front
    // although they came later, so the order of sending stays oldest first across runs.
    EXPECT_EQ(later.waiting(), 3u);
    later.setLine(std::make_unique<HandLine>(calls));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, method::updateUserScore);
    EXPECT_TRUE(calls[0].warn);  // a report of this run waits behind it
    ASSERT_EQ(calls[0].args.size(), 18u);
    EXPECT_EQ(calls[0].args[10], Value(-30.0));  // a Number stays a Number
    EXPECT_EQ(calls[0].args[17], Value(R"({"training":true})"));
    // Each answer sends the next report, so calls[1] exists only once calls[0] has ended.
    calls[0].done(Outcome::Answered);
    calls[1].done(Outcome::Answered);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].args[0], Value(6));
    EXPECT_EQ(calls[2].args[0], Value(7));
}

TEST_F(Outbox, ReportsOfAnEarlierRunFailSilently) {
    ScoreReports earlier;
    // With no line set the report just waits, and storedText() gives the text a store would have
    // been handed.
    earlier.send(method::updateScore, sideScore(6, 30));
    ScoreReports later;
    std::vector<Call> calls;
    later.setLine(std::make_unique<HandLine>(calls));
    later.restore(earlier.storedText());
    // The same restore as above, but with no report of this run behind it, so warn is false.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(calls[0].warn);  // the player was told in that run
}

TEST_F(Outbox, UnreadableStoredTextIsNothing) {
    // Valid JSON that is not an array, an array cut short, an array inside a string, and an entry
    // without args: each must leave an empty outbox rather than throw.
    for (const char* text : {"", "null", "{}", "[1,2", "\"[]\"", "[{\"method\":\"pitchvale.updateScore\"}]"}) {
        ScoreReports r;
        r.restore(text);
        EXPECT_EQ(r.waiting(), 0u) << text;
    }
}

TEST_F(Outbox, TheOldestWaitingReportGivesWayBeyondTheLimit) {
    for (size_t i = 0; i < ScoreReports::MAX_WAITING + 5; ++i)
        reports_.send(method::updateScore, sideScore(1, int(i) + 1));
    EXPECT_EQ(reports_.waiting(), ScoreReports::MAX_WAITING);
    EXPECT_EQ(stored().size(), ScoreReports::MAX_WAITING);
    // The one in flight stays; the next ones after it were dropped.
    calls_[0].done(Outcome::Answered);
    ASSERT_EQ(calls_.size(), 2u);
    // The runs number the reports from 1. Report 1 is in flight and five are too many, so 2 to 6
    // were dropped and 7 is next.
    EXPECT_EQ(calls_[1].args[1], Value(7));
}

// Here done runs inside call(), before call() returns. The outbox must therefore have marked the
// report as in flight beforehand, and must cope with the queue changing under it.
TEST_F(Outbox, ALineThatAnswersAtOnce) {
    class AtOnce : public ReportLine {
    public:
        int calls = 0;
        void call(const std::string&, const std::vector<Value>&, const std::string&, bool,
                  std::function<void(Outcome)> done) override {
            ++calls;
            done(Outcome::Answered);
        }
    };
    auto line = std::make_unique<AtOnce>();
    // The outbox owns the line after setLine(); this plain pointer stays valid because reports_
    // lives to the end of the test.
    AtOnce* seen = line.get();
    reports_.setLine(std::move(line));
    int replies = 0;
    reports_.send(method::updateScore, sideScore(1, 1), [&] { ++replies; });
    reports_.send(method::updateScore, sideScore(1, 2), [&] { ++replies; });
    EXPECT_EQ(seen->calls, 2);
    EXPECT_EQ(replies, 2);
    EXPECT_EQ(reports_.waiting(), 0u);
}

TEST_F(Outbox, RepliesAfterTheOutboxIsGoneAreIgnored) {
    std::vector<Call> calls;
    {
        // The outbox and its line end with this block, but the done callback lives on in calls,
        // declared outside it.
        ScoreReports r;
        r.setLine(std::make_unique<HandLine>(calls));
        r.send(method::updateScore, sideScore(1, 1));
    }
    ASSERT_EQ(calls.size(), 1u);
    calls[0].done(Outcome::Answered);  // must not touch the destroyed outbox
}

TEST_F(Outbox, OverlayKeepsMatchesTheServerHasNotHeardOf) {
    // A: in flight before the record was asked for (the server has it).
    reports_.send(method::updateUserScore, careerReport("fb_1", 10, 1, 10));
    // The mark separates calls made before the record was asked for from later ones. A has gone
    // out; B, C, D and E are sent after it and stay unheard for this record.
    const uint64_t asked = reports_.mark();
    // B: answered after the ask; C: failed; D: another player's; E: waiting.
    reports_.send(method::updateUserScore, careerReport("fb_1", 20, 2, 20, R"({"kro19_2over":true})"));
    reports_.send(method::updateUserScore, careerReport("fb_1", 30, 3, -30));
    reports_.send(method::updateUserScore, careerReport("fb_2", 99, 9, 99));
    reports_.send(method::updateScore, sideScore(1, 30));

    UserData record;  // as just copied from the server's reply
    // Reports are matched by this id, so the 99 runs of fb_2 must not show up in any total below.
    record.FB_ID = "fb_1";
    record.TOTAL_RUNS = 110;
    record.TOTAL_BALL = 50;
    record.TOTAL_WICKET = 2;
    record.AVAILABLE_STARS = 40;
    record.HIGH_SCORE = 15;
    record.TROPHY_DATA["training"] = true;

    UserData beforeAnything = record;
    reports_.overlayUnheard(beforeAnything, asked);
    EXPECT_EQ(beforeAnything.TOTAL_RUNS, 110 + 20 + 30);  // A is heard; B and C are not

    // Each answer sends the next report: A's sends B, B's sends C. C's failure then stops the
    // queue, so D and E are not called yet.
    calls_[0].done(Outcome::Answered);  // A
    calls_[1].done(Outcome::Answered);  // B, sent after the ask
    calls_[2].done(Outcome::Failed);    // C waits
    // B has left the queue by now but was sent after the mark, so the outbox must still remember
    // it. The totals match those before the answers.
    reports_.overlayUnheard(record, asked);
    EXPECT_EQ(record.TOTAL_RUNS, 160);
    EXPECT_EQ(record.TOTAL_BALL, 50 + 24);
    EXPECT_EQ(record.TOTAL_WICKET, 4);
    EXPECT_EQ(record.TOTAL_MATCH, 2);
    EXPECT_EQ(record.TOTAL_MATCHWON, 2);
    // 40 from the server, 2 from B and 3 from C.
    EXPECT_EQ(record.AVAILABLE_STARS, 45u);
    EXPECT_EQ(record.HIGH_SCORE, -30);  // the latest report's career high score
    EXPECT_TRUE(record.TROPHY_DATA.at("kro19_2over"));
    // One trophy, although TROPHY_DATA also has training set.
    EXPECT_EQ(record.TOTAL_TROPHY, 1u);
    // 160 runs for 4 wickets.
    EXPECT_EQ(record.AVERAGE, 40);
    // 160 runs off 74 balls is 216.216 per hundred, kept to two decimals.
    EXPECT_EQ(record.STRIKE_RATE, 216.22);

    // A record asked for after everything was sent and answered needs nothing added.
    reports_.serverAnswered();
    const uint64_t later = reports_.mark();
    // size() is read anew on each pass because each answer adds a call: C's second try, then D,
    // then E.
    for (size_t i = 3; i < calls_.size(); ++i) calls_[i].done(Outcome::Answered);
    EXPECT_EQ(reports_.waiting(), 0u);
    UserData fresh;
    fresh.FB_ID = "fb_1";
    reports_.overlayUnheard(fresh, later);
    EXPECT_EQ(fresh.TOTAL_RUNS, 0);
}

// ---- the match screen's part ----

class CareerUpdateTest : public Outbox {
protected:
    void SetUp() override {
        Outbox::SetUp();
        // UserData::key is shared by the whole program, so it is reset before and after each test.
        UserData::resetForTests();
    }
    void TearDown() override { UserData::resetForTests(); }

    // 64 for 1, chasing 60. The minus in _highScore marks a not out innings, as 10 not out is
    // reported as -10.
    static InningsFacts wonChase() {
        InningsFacts f;
        f._score = 64, f._ballsCnt = 28, f._wicketCnt = 1, f._totalWicket = 3, f._cBatsmanBalls = 10;
        f._targetScore = 60, f._total4s = 5, f._total6s = 2, f._total50s = 1, f._highScore = -51;
        f._currentTeamId = 3, f._tableName = "kro_2019";
        return f;
    }
};

TEST_F(CareerUpdateTest, SignedInPlayerStoresTheRecordAndReportsBoth) {
    UserData::key.FB_ID = "fb_7";
    UserData::key.AVAILABLE_STARS = 20;
    CareerUpdate career(reports_);
    const uint32_t stars = career.finalUpdate(wonChase(), 0, &host_);
    EXPECT_EQ(stars, 2u);  // a fifty and the win
    EXPECT_EQ(UserData::key.AVAILABLE_STARS, 22u);

    ASSERT_TRUE(host_.has("userData"));
    UserData readBack;
    ASSERT_TRUE(readBack.setDynamicData(host_.last("userData").get<std::string>()));
    EXPECT_EQ(readBack.getDynamicData(), UserData::key.getDynamicData());
    // The outbox was written before the record.
    EXPECT_LT(host_.firstWrite(ScoreReports::STORE_KEY), host_.firstWrite("userData"));

    // Both reports are queued, the career report first; the side's score goes once that is
    // answered.
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0].method, method::updateUserScore);
    EXPECT_EQ(calls_[0].args[0], Value("fb_7"));
    EXPECT_TRUE(career.careerReportPending());
    EXPECT_TRUE(career.scoreReportPending());
    calls_[0].done(Outcome::Answered);
    EXPECT_FALSE(career.careerReportPending());
    ASSERT_EQ(calls_.size(), 2u);
    EXPECT_EQ(calls_[1].method, method::updateScore);
    EXPECT_EQ(calls_[1].args, (std::vector<Value>{3, 64, "kro_2019"}));
    calls_[1].done(Outcome::Answered);
    EXPECT_FALSE(career.scoreReportPending());
}

// FB_ID is left unset, which is what makes the player not signed in. The same innings then earns 0
// stars instead of 2, but the side's score needs no player.
TEST_F(CareerUpdateTest, PlayerNotSignedInStoresNothingButTheSidesScoreGoes) {
    UserData::key.AVAILABLE_STARS = 20;
    const std::string before = UserData::key.getDynamicData();
    CareerUpdate career(reports_);
    EXPECT_EQ(career.finalUpdate(wonChase(), 0, &host_), 0u);
    EXPECT_EQ(UserData::key.getDynamicData(), before);
    EXPECT_FALSE(host_.has("userData"));
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0].method, method::updateScore);
    EXPECT_FALSE(career.careerReportPending());
}

// Either lack is enough: a score of 0, or an empty table name. Nobody is signed in, so no career
// report goes either and calls_ stays empty.
TEST_F(CareerUpdateTest, NoSidesScoreWithoutRunsOrTable) {
    CareerUpdate career(reports_);
    InningsFacts noRuns = wonChase();
    noRuns._score = 0;
    career.finalUpdate(noRuns, 0, &host_);
    InningsFacts live = wonChase();
    live._tableName.clear();
    career.finalUpdate(live, 5, &host_);
    EXPECT_TRUE(calls_.empty());
    EXPECT_FALSE(career.scoreReportPending());
}

TEST_F(CareerUpdateTest, PresetStarsAreCappedWithTheRest) {
    UserData::key.FB_ID = "fb_7";
    CareerUpdate career(reports_);
    InningsFacts live = wonChase();
    live.isTestMatch = true;
    live._tableName.clear();
    // The win earns no star when isTestMatch is set: 5 + 1, where the same innings elsewhere earns
    // 2 by itself.
    EXPECT_EQ(career.finalUpdate(live, 5, &host_), 6u);  // 5 for the live match, a fifty
    EXPECT_EQ(calls_[0].args[16], Value(6));
    EXPECT_EQ(calls_[0].args[9], Value(0));
}

TEST_F(CareerUpdateTest, HidingDropsTheRepliesNotTheReports) {
    UserData::key.FB_ID = "fb_7";
    auto career = std::make_unique<CareerUpdate>(reports_);
    career->finalUpdate(wonChase(), 0, &host_);
    // Clears both markers at once, though the reports are still unanswered. They belong to
    // reports_, so they go on even after the CareerUpdate is destroyed.
    career->dropReplies();
    EXPECT_FALSE(career->careerReportPending());
    EXPECT_FALSE(career->scoreReportPending());
    career.reset();  // even a screen that is gone
    calls_[0].done(Outcome::Answered);
    ASSERT_EQ(calls_.size(), 2u);
    calls_[1].done(Outcome::Answered);
    EXPECT_EQ(reports_.waiting(), 0u);
}

TEST_F(CareerUpdateTest, TwoPlayerReportUsesTheSameMarker) {
    CareerUpdate career(reports_);
    // Sends a ready-made report without finalUpdate(), yet sets the same careerReportPending()
    // marker.
    career.sendUserScore(careerReport("fb_7", 12, 0));
    EXPECT_TRUE(career.careerReportPending());
    // A failure does not run the handler, so the marker stays until the second try is answered.
    calls_[0].done(Outcome::Failed);
    EXPECT_TRUE(career.careerReportPending());  // until the server takes it
    reports_.serverAnswered();
    calls_[1].done(Outcome::Answered);
    EXPECT_FALSE(career.careerReportPending());
}
