// Score reports of a played innings against the stand-in game server, run as
// its own process on loopback: delivered with every value, and kept while the
// server is down until it answers again.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "ServerProcess.hpp"
#include "career_support.hpp"
#include "game/basescreen/CareerUpdate.hpp"
#include "game/basescreen/ScoreReports.hpp"
#include "game/data/UserData.hpp"
#include "game/pitch/HeadlessInnings.hpp"
#include "game/remoting/Gateway.hpp"
#include "game/remoting/RemoteConnectionService.hpp"
#include "game/remoting/RemoteMethods.hpp"
#include "BuildPaths.hpp"

using namespace pv::game;
using nlohmann::json;
using pv::game::test::RecordingHost;
namespace method = pv::game::remoting::method;

namespace {

// Sends score reports through the ScoreReports outbox to a separate server process and checks what
// arrives there. The outbox, the current gateway and the recording host are shared by the
// fixture's helpers, and answers come in only while gateway_->pump runs, so the tests pump until a
// condition holds. useGateway has to come before any report, because it makes the gateway current
// and starts the outbox. What happened is then read from two places: the server's call log, and
// the JSON text the host was given under STORE_KEY.
constexpr const char* kServer = PV_BINARY_DIR "/pitchvale-gameserver";

// The set-up and the three-entry touch script are fixed, so callers vary only the seed. The
// generator is local, which keeps one innings from depending on how many were played before it.
pv::game::pitch::InningsRecord playedInnings(uint64_t seed) {
    pv::game::pitch::InningsSetup s;
    s.config = pv::game::pitch::PitchConfig::match(480, 34, true);
    s.textures = {{60, 60}, {100, 140}};
    s.totalBalls = 12;
    s.targetScore = 30;
    s.totalWicket = 3;
    s.script.swingAtX = {300, 320, 280};
    s.script.pressAfter = {0.2, 0.35, -1};
    s.script.holdSeconds = {1.0, 0.6, 1.0};
    pv::Random r(seed);
    return pv::game::pitch::playInnings(r, s);
}

// A played innings for a side of a table, with at least one run (so the side's score is reported).
InningsFacts sideInnings(uint64_t seed, int team, const char* table) {
    InningsFacts f = InningsFacts::from(playedInnings(seed).card);
    // An innings of 0 becomes 1 and one of 14 stays 14. Only the facts are raised, not the card
    // they came from.
    f._score = std::max(f._score, 1);
    // Team and table travel with the score in a second report, updateScore, as {team, score,
    // table}. The test that sets neither expects a single report in the outbox, while those using
    // this helper expect two.
    f._currentTeamId = team;
    f._tableName = table;
    return f;
}

// A port of 127.0.0.1 on which the stand-in was listening a moment ago and nothing listens now.
int freedPort() {
    // The port number is read before probe is destroyed, so it outlives the process. A test can
    // then aim its gateway at that port first and start a server on it later with --port.
    pv::test::ServerProcess probe(kServer);
    return probe.port();
}

class CareerServer : public ::testing::Test {
protected:
    pv::test::StandInTokens tokens_;  // the player's calls go as a signed-in game's do
    void SetUp() override {
        // UserData::key is one object for the whole process, so values left by another test are
        // cleared before this player's are filled in.
        UserData::resetForTests();
        UserData::key.FB_ID = "fb_career";
        UserData::key.FB_NAME = "Career Tester";
        UserData::key.EMAIL_ID = "career@example.com";
        UserData::key.COUNTRY = "IN";
        // A negative high score stands for a not-out innings, here 3 not out. The played innings
        // is compared with it, so the number reported may be this one or a new one.
        UserData::key.HIGH_SCORE = -3;
    }
    void TearDown() override {
        // The outbox outlives the fixture, and its store callback captures this. It is reset here
        // while host_ still exists, since a later write through that callback would reach a
        // destroyed object.
        ScoreReports::resetForTests();
        UserData::resetForTests();
    }

    // The game's start-up: the gateway, then the outbox with what the store holds.
    void useGateway(const std::string& url, const std::string& stored = "") {
        gateway_ = std::make_shared<remoting::Gateway>(url);
        // The gateway must be current before the outbox starts, because start sends stored reports
        // without any further prompting.
        gateway_->makeCurrent();
        reports_.start([this](const std::string& k, const json& v) { host_.storeToSO(k, v); }, stored);
    }
    template <class Pred>
    bool pumpUntil(Pred done) {
        // The condition is tested before each pump, so one that already holds costs nothing, and
        // at most 500 rounds are made. It is evaluated once more for the result, so it must be
        // cheap and free of side effects; false means it never came true.
        for (int i = 0; i < 500 && !done(); ++i) gateway_->pump(10);
        return done();
    }
    // Every call the server has taken, in order.
    json serverCalls(const pv::test::ServerProcess& server) {
        std::optional<pv::HttpResponse> got;
        gateway_->client().get(server.base() + "/debug/calls", [&](const pv::HttpResponse& r) { got = r; });
        pumpUntil([&] { return got.has_value(); });
        // No answer or a failed one gives null, and an unreadable body gives a discarded value
        // instead of an exception. callsOf and methodsOf treat both as no calls, so the size
        // checks in the tests then fail plainly.
        if (!got || !got->ok) return nullptr;
        return json::parse(got->body, nullptr, false);
    }
    // Asks the stand-in (run with --hooks) to treat the next call of `name` as `mode` says.
    bool hookNext(const pv::test::ServerProcess& server, const std::string& name, const std::string& mode) {
        std::optional<pv::HttpResponse> got;
        const std::string body = json{{"method", name}, {"mode", mode}}.dump();
        gateway_->client().post(server.base() + "/debug/next", std::vector<uint8_t>(body.begin(), body.end()),
                                "application/json", [&](const pv::HttpResponse& r) { got = r; });
        // The hook has to be confirmed before the report goes out, or the report could overtake
        // it. That is why callers assert the result first.
        pumpUntil([&] { return got.has_value(); });
        return got && got->ok;
    }
    // Keeps the order of the log, so a test can compare the whole sequence of calls, including
    // repeats.
    static json methodsOf(const json& calls) {
        json out = json::array();
        if (calls.is_array())
            for (const json& c : calls) out.push_back(c.value("method", ""));
        return out;
    }
    // Keeps only the argument lists of one method, in call order, so the size of the result is the
    // number of times the server took that call.
    static json callsOf(const json& calls, const std::string& name) {
        json out = json::array();
        if (calls.is_array())
            for (const json& c : calls)
                if (c.value("method", "") == name) out.push_back(c["args"]);
        return out;
    }
    // A read of the kind any board makes, nothing to do with the reports.
    bool readRanking() {
        // Besides reading, this serves as the sign of life the outbox waits for: once any call is
        // answered, held reports go out. The reports may still be under way when it returns, so
        // callers pump again until waiting() is 0.
        bool answered = false;
        auto c = std::make_unique<remoting::RemoteConnectionService>(remoting::RemoteConnectionService::gateway(),
                                                                     remoting::RemoteConnectionService::READY);
        c->disableWarning = true;
        c->addEventListener(remoting::RemoteConnectionService::READY, [&](pv::Event&) { answered = true; });
        c->send(method::getRank, "kro_2019");
        return pumpUntil([&] { return answered; });
    }

    RecordingHost host_;
    // A reference to the process-wide outbox, so the tests, the CareerUpdate they build and the
    // reset in TearDown all act on the same queue.
    ScoreReports& reports_ = ScoreReports::key;
    std::shared_ptr<remoting::Gateway> gateway_;
};

// The 18 values the innings must reach the server with, from the innings itself.
json expectedReport(const pv::game::pitch::Scorecard& c, const InningsFacts& f, uint32_t stars) {
    // Every wicket is one innings, and the batsman still in adds one if he has faced a ball and
    // the side is not all out. With 3 wickets in total, 1 down and a ball faced gives 2, while 3
    // down gives 3.
    const int innings = c._wicketCnt + (c._cBatsmanBalls > 0 && c._wicketCnt != c._totalWicket ? 1 : 0);
    const bool won = c._score >= c._targetScore;
    // The high score is read from UserData::key at this moment, so this must be called after
    // finalUpdate has settled it. The trophy text holds one key, which fits a player with no
    // earlier trophies.
    return json::array({"fb_career", "Career Tester", "career@example.com", "IN", c._score, c._ballsCnt, innings,
                        c._wicketCnt, 1, won ? 1 : 0, UserData::key.HIGH_SCORE, 1, c._total4s, c._total6s, c._total50s,
                        c._total100s, stars, R"({")" + f._tournamentName + R"(":true})"});
}

}  // namespace

TEST_F(CareerServer, PlayedInningsReachesTheServerWithAllEighteenValues) {
    pv::test::ServerProcess server(kServer, {"--hooks"});  // its call log
    ASSERT_TRUE(server.running());
    useGateway(server.gateway());

    const auto played = playedInnings(7);
    ASSERT_GT(played.card._ballsCnt, 0);
    // A scoreless innings would send no side score, and the check for one updateScore call below
    // would fail for the wrong reason.
    ASSERT_GT(played.card._score, 0);
    InningsFacts facts = InningsFacts::from(played.card);
    facts._tournamentState = "winner";
    facts._tournamentName = "kro19_2over_e";
    facts._currentTeamId = 3;
    facts._tableName = "kro_2019";

    CareerUpdate career(reports_);
    // The innings' own stars are capped at 10 and the first trophy adds 100 after the cap, so the
    // result lies between 100 and 110.
    const uint32_t stars = career.finalUpdate(facts, 0, &host_);
    EXPECT_GE(stars, 100u);  // the first trophy
    ASSERT_TRUE(pumpUntil([&] { return reports_.waiting() == 0; }));
    EXPECT_FALSE(career.careerReportPending());
    EXPECT_FALSE(career.scoreReportPending());
    // An emptied outbox is written to the store too, as an empty array; otherwise the next start
    // would send the delivered reports again.
    EXPECT_EQ(host_.storedJsonText(ScoreReports::STORE_KEY), json::array());

    const json calls = serverCalls(server);
    const json reports = callsOf(calls, method::updateUserScore);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], expectedReport(played.card, facts, stars));
    // The types are checked apart from the values because JSON comparison treats 5 and 5.0 as
    // equal. Only the high score, the eleventh value, travels as a double.
    for (const json& c : calls) {
        if (c["method"] != method::updateUserScore) continue;
        EXPECT_EQ(c["types"], json::parse(R"(["string","string","string","string","integer","integer",
            "integer","integer","integer","integer","double","integer","integer","integer","integer",
            "integer","integer","string"])"));
    }
    const json sides = callsOf(calls, method::updateScore);
    ASSERT_EQ(sides.size(), 1u);
    EXPECT_EQ(sides[0], json::array({3, played.card._score, "kro_2019"}));

    // The server's career record now holds the match.
    bool got = false;
    // Stays null when the answer carries no record, so the is_object check tells a missing record
    // from an answer that never came.
    json row;
    auto c = std::make_unique<remoting::RemoteConnectionService>(remoting::RemoteConnectionService::gateway(),
                                                                 remoting::RemoteConnectionService::READY);
    c->addEventListener(remoting::RemoteConnectionService::READY, [&](pv::Event& e) {
        got = true;
        if (e.data.contains("userData") && !e.data["userData"].empty()) row = e.data["userData"][0];
    });
    c->send(method::getUserRank, "fb_career");
    ASSERT_TRUE(pumpUntil([&] { return got; }));
    ASSERT_TRUE(row.is_object());
    EXPECT_EQ(row["score"], played.card._score);
    EXPECT_EQ(row["ball"], played.card._ballsCnt);
    EXPECT_EQ(row["play"], 1);
    EXPECT_EQ(row["star"], stars);
    EXPECT_EQ(row["high_score"], UserData::key.HIGH_SCORE);
    EXPECT_EQ(row["trophy_data"], R"({"kro19_2over_e":true})");
}

TEST_F(CareerServer, ReportsWaitWhileTheServerIsDownAndArriveWhenItAnswers) {
    const int port = freedPort();
    ASSERT_GT(port, 0);
    useGateway("http://127.0.0.1:" + std::to_string(port) + "/qv_amfphp/Amfphp/");

    const InningsFacts facts = sideInnings(11, 2, "qv_2019");
    CareerUpdate career(reports_);
    career.finalUpdate(facts, 0, &host_);
    // Waits for the attempt to end, not for an empty outbox: with nothing listening, the reports
    // fail and stay queued.
    ASSERT_TRUE(pumpUntil([&] { return !reports_.inFlight(); }));
    EXPECT_EQ(reports_.waiting(), 2u);
    const json kept = host_.storedJsonText(ScoreReports::STORE_KEY);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0]["method"], method::updateUserScore);
    EXPECT_EQ(kept[0]["args"].size(), 18u);
    EXPECT_EQ(kept[1]["method"], method::updateScore);
    career.dropReplies();  // the match screen is hidden meanwhile

    // The gateway's address was fixed when it was made, so the server has to come up on that same
    // port to be found.
    pv::test::ServerProcess server(kServer, {"--port", std::to_string(port), "--hooks"});
    ASSERT_TRUE(server.running());
    ASSERT_TRUE(readRanking());
    ASSERT_TRUE(pumpUntil([&] { return reports_.waiting() == 0; }));

    const json calls = serverCalls(server);
    const json reports = callsOf(calls, method::updateUserScore);
    ASSERT_EQ(reports.size(), 1u);
    // Compared with the stored arguments, which shows that the late report carries the values of
    // its own innings unchanged.
    EXPECT_EQ(reports[0], kept[0]["args"]);
    EXPECT_EQ(callsOf(calls, method::updateScore), json::array({kept[1]["args"]}));
    EXPECT_EQ(host_.storedJsonText(ScoreReports::STORE_KEY), json::array());
}

TEST_F(CareerServer, ReportsKeptByAnEarlierRunGoAtStartUp) {
    const int port = freedPort();
    ASSERT_GT(port, 0);
    useGateway("http://127.0.0.1:" + std::to_string(port) + "/qv_amfphp/Amfphp/");
    CareerUpdate career(reports_);
    InningsFacts facts = InningsFacts::from(playedInnings(5).card);
    career.finalUpdate(facts, 0, &host_);
    ASSERT_TRUE(pumpUntil([&] { return !reports_.inFlight(); }));
    // The raw text is taken here, not the parsed form, because start expects the stored text as it
    // was written.
    const auto kept = host_.last(ScoreReports::STORE_KEY);
    ASSERT_TRUE(kept.is_string());
    ASSERT_EQ(json::parse(kept.get<std::string>()).size(), 1u);

    // The next run: the server is up, and the outbox is read from the store.
    reports_.stop();
    // The queue in memory is empty after stop, so the one report waiting after the restart can
    // only have come from the stored text.
    EXPECT_EQ(reports_.waiting(), 0u);
    pv::test::ServerProcess server(kServer, {"--port", std::to_string(port), "--hooks"});
    ASSERT_TRUE(server.running());
    useGateway(server.gateway(), kept.get<std::string>());
    EXPECT_EQ(reports_.waiting(), 1u);
    // No other call is made first: starting the outbox is enough to send what it was given.
    ASSERT_TRUE(pumpUntil([&] { return reports_.waiting() == 0; }));
    const json reports = callsOf(serverCalls(server), method::updateUserScore);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], json::parse(kept.get<std::string>())[0]["args"]);
}

TEST_F(CareerServer, AReportWhoseConnectionBrokeIsSentAgainBeforeTheNext) {
    pv::test::ServerProcess server(kServer, {"--hooks"});
    ASSERT_TRUE(server.running());
    useGateway(server.gateway());
    ASSERT_TRUE(hookNext(server, method::updateUserScore, "drop"));

    const InningsFacts facts = sideInnings(7, 4, "kro_2018");
    CareerUpdate career(reports_);
    career.finalUpdate(facts, 0, &host_);
    ASSERT_TRUE(pumpUntil([&] { return !reports_.inFlight(); }));
    EXPECT_EQ(reports_.waiting(), 2u);  // the side's score waits behind the career report

    ASSERT_TRUE(readRanking());
    ASSERT_TRUE(pumpUntil([&] { return reports_.waiting() == 0; }));
    // The broken attempt is in the log as well, so the career report appears twice. The side's
    // score comes only after the second attempt, which proves that a broken connection holds back
    // the reports behind it.
    EXPECT_EQ(methodsOf(serverCalls(server)),
              json::array({method::updateUserScore, method::getRank, method::updateUserScore, method::updateScore}));
}

TEST_F(CareerServer, AReportTheServerRefusesIsNotSentAgain) {
    pv::test::ServerProcess server(kServer, {"--hooks"});
    ASSERT_TRUE(server.running());
    useGateway(server.gateway());
    ASSERT_TRUE(hookNext(server, method::updateUserScore, "fault"));

    const InningsFacts facts = sideInnings(7, 1, "test_match");
    CareerUpdate career(reports_);
    career.finalUpdate(facts, 0, &host_);
    // A refusal is still an answer, so the outbox drops the report and moves on to the side's
    // score without waiting for another call.
    ASSERT_TRUE(pumpUntil([&] { return reports_.waiting() == 0; }));
    EXPECT_TRUE(career.careerReportPending());  // its reply never came
    EXPECT_FALSE(career.scoreReportPending());
    // An answered read would release anything still held, so the single updateUserScore in the log
    // shows that nothing was kept for a retry.
    ASSERT_TRUE(readRanking());
    EXPECT_EQ(methodsOf(serverCalls(server)),
              json::array({method::updateUserScore, method::updateScore, method::getRank}));
}

TEST_F(CareerServer, AReportSentAgainAfterItsReplyWasLostCountsOnce) {
    pv::test::ServerProcess server(kServer, {"--hooks"});
    ASSERT_TRUE(server.running());
    useGateway(server.gateway());
    // The server carries the report out and commits it; its answer never comes.
    ASSERT_TRUE(hookNext(server, method::updateUserScore, "lost"));
    CareerUpdate career(reports_);
    career.finalUpdate(InningsFacts::from(playedInnings(5).card), 0, &host_);
    ASSERT_TRUE(pumpUntil([&] { return !reports_.inFlight(); }));
    ASSERT_EQ(reports_.waiting(), 1u);  // for all the game knows, it was never heard

    ASSERT_TRUE(readRanking());  // the server answers again: the report goes once more
    ASSERT_TRUE(pumpUntil([&] { return reports_.waiting() == 0; }));
    // Both copies reached the server, yet its record below shows one match, so the repeat is
    // recognised on the server's side and not held back by the game.
    EXPECT_EQ(callsOf(serverCalls(server), method::updateUserScore).size(), 2u);

    json record;
    auto c = std::make_unique<remoting::RemoteConnectionService>(remoting::RemoteConnectionService::gateway(),
                                                                 remoting::RemoteConnectionService::READY);
    c->addEventListener(remoting::RemoteConnectionService::READY, [&](pv::Event& e) { record = e.data; });
    c->send(method::getUserRank, "fb_career");
    ASSERT_TRUE(pumpUntil([&] { return !record.is_null(); }));
    ASSERT_EQ(record["userData"].size(), 1u);
    EXPECT_EQ(record["userData"][0]["play"], 1);  // one match, not two
}

TEST_F(CareerServer, AReportOfAPlayerNotSignedInWaitsForHimWhileOthersGo) {
    pv::test::ServerProcess server(kServer, {"--hooks"});  // its call log
    ASSERT_TRUE(server.running());
    useGateway(server.gateway());
    // Nobody is signed in yet; each attempt asks for the token of its moment.
    std::string signedIn;
    std::vector<std::string> asked;
    // The first callback tells whether a player's reports can go at all, and the second hands over
    // the token through ready. Recording the ids in the second shows when a token was really
    // requested.
    remoting::RemoteConnectionService::accessTokens = {
        [&](const std::string& id) { return id == signedIn; },
        [&](const std::string& id, std::function<void(const std::string&)> ready) {
            asked.push_back(id);
            ready(id == signedIn ? pv::test::testToken(id) : std::string());
        }};
    reports_.send(method::updateUserScore, remoting::userScoreArgs(UserData::key, remoting::CareerReport{}));
    reports_.send(method::updateScore, {3, 25, "kro_2019"});
    // Unlike a broken connection, a report whose player is not signed in does not block the queue:
    // the side's score behind it goes, and one report remains.
    ASSERT_TRUE(pumpUntil([&] { return reports_.waiting() == 1 && !reports_.inFlight(); }));
    EXPECT_EQ(methodsOf(serverCalls(server)), json::array({method::updateScore}));
    EXPECT_TRUE(asked.empty());  // not even tried: it would only be refused
    EXPECT_NE(reports_.storedText().find(method::updateUserScore), std::string::npos);  // kept, not dropped

    signedIn = "fb_career";
    ASSERT_TRUE(readRanking());  // the server's next answer sends what waits
    ASSERT_TRUE(pumpUntil([&] { return reports_.waiting() == 0; }));
    const json reports = callsOf(serverCalls(server), method::updateUserScore);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0][0], "fb_career");
    // Exactly one request, made for the career report once its player was signed in; the ranking
    // read and the side's score asked for none.
    EXPECT_EQ(asked, std::vector<std::string>{"fb_career"});
    // The outbox keeps reports, never tokens.
    EXPECT_EQ(reports_.storedText().find("Bearer"), std::string::npos);
}
