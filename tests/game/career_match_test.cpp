// A signed-in player's match played through the match screen of a whole
// headless game, reported to the stand-in game server on loopback; with the
// server down, the report waits in the game's local store and goes at the next start.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>

#include "ServerProcess.hpp"
#include "game/basescreen/ScoreReports.hpp"
#include "game/remoting/RemoteConnectionService.hpp"
#include "game/remoting/RemoteMethods.hpp"
#include "match_support.hpp"
#include "platform/net/HttpClient.hpp"
#include "BuildPaths.hpp"

using namespace pv;
using namespace pv::game;
using namespace pv::game::test;
using nlohmann::json;

namespace {

constexpr const char* kServer = PV_BINARY_DIR "/pitchvale-gameserver";

// Every updateUserScore the server took, as its call log shows them.
json careerReportsAt(const pv::test::ServerProcess& server) {
    HttpClient http;
    std::optional<HttpResponse> got;
    http.get(server.base() + "/debug/calls", [&](const HttpResponse& r) { got = r; });
    for (int i = 0; i < 1000 && !got; ++i) {
        http.wait(5);
        http.pump();
    }
    json out = json::array();
    if (!got || !got->ok) return out;
    for (const json& c : json::parse(got->body, nullptr, false))
        if (c.value("method", "") == remoting::method::updateUserScore) out.push_back(c["args"]);
    return out;
}

class CareerMatch : public MatchShell {
protected:
    std::optional<pv::test::StandInTokens> tokens;
    // As a game signed in earlier would be: his calls carry his token.
    void signIn() {
        tokens.emplace();
        UserData::key.FB_ID = "fb_match";
        UserData::key.FB_NAME = "Match Player";
        UserData::key.EMAIL_ID = "match@example.com";
        UserData::key.COUNTRY = "IN";
    }
    // A won two-ball chase of the tournament's final: a four, then a six.
    void playWonFinal() {
        MatchSetup s;
        s.balls = 6, s.target = 10, s.wickets = 3;
        s.tournamentState = "winner";
        s.tournamentName = "kro19_2over_e";
        addMatch(s);
        match->setVisible(true);
        ASSERT_TRUE(play(Outcome::Four));
        ASSERT_TRUE(play(Outcome::Six));
        ASSERT_TRUE(untilState(BaseGameScreen::MatchState::Result, 10));
    }
    bool framesUntil(const std::function<bool()>& done, int max = 1200) {
        for (int i = 0; i < max && !done(); ++i) app->frame();
        return done();
    }
    // Leaves the records as a fresh run has them, for the tests that follow.
    void TearDown() override {
        MatchShell::TearDown();
        ScoreReports::resetForTests();
        StaticKeyEngine::resetForTests();
        UserData::resetForTests();
    }
};

// 10 runs off 2 balls, not out, chase and tournament won for the first time:
// no wicket lost 1, the win 1, the first trophy 100.
const json kWonFinal = json::array({"fb_match", "Match Player", "match@example.com", "IN", 10, 2, 1, 0, 1, 1, -10.0, 1,
                                    1, 1, 0, 0, 102, R"({"kro19_2over_e":true})"});

}  // namespace

TEST_F(CareerMatch, ASignedInPlayersMatchReachesTheServerWithAllEighteenValues) {
    pv::test::ServerProcess server(kServer, {"--hooks"});  // its call log
    ASSERT_TRUE(server.running());
    settings["game-server"] = server.gateway();
    startMatchShell();
    signIn();
    playWonFinal();
    EXPECT_EQ(UserData::key.AVAILABLE_STARS, 102u);
    EXPECT_EQ(UserData::key.HIGH_SCORE, -10);
    ASSERT_TRUE(framesUntil([] { return ScoreReports::key.waiting() == 0; }));
    EXPECT_EQ(careerReportsAt(server), json::array({kWonFinal}));
    EXPECT_EQ(toasts(), 0u);
}

TEST_F(CareerMatch, WithTheServerDownTheReportWaitsForTheNextStart) {
    int port = 0;
    {
        pv::test::ServerProcess probe(kServer);
        ASSERT_TRUE(probe.running());
        port = probe.port();
    }  // nothing listens there now
    settings["game-server"] = "http://127.0.0.1:" + std::to_string(port);
    startMatchShell();
    signIn();
    playWonFinal();
    ASSERT_TRUE(framesUntil([] { return !ScoreReports::key.inFlight(); }));
    EXPECT_EQ(ScoreReports::key.waiting(), 1u);
    EXPECT_EQ(lastToast(), remoting::kConnectionFailedToast);

    // The server comes back; the game is started again and sends what waited.
    pv::test::ServerProcess server(kServer, {"--port", std::to_string(port), "--hooks"});
    ASSERT_TRUE(server.running());
    restart();
    ASSERT_TRUE(framesUntil([] { return ScoreReports::key.waiting() == 0; }));
    EXPECT_EQ(careerReportsAt(server), json::array({kWonFinal}));
}
