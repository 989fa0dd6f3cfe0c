// A screen the player only looks at costs nothing: after the frame that shows
// it, ten seconds of game time draw no frame on the menu, the Career tab, the
// live list and a fixtures page (with the stand-in game server answering),
// once every reply and picture the screen asked for has come.
#include <gtest/gtest.h>

#include <chrono>

#include "ServerProcess.hpp"
#include "game/custom/Controls.hpp"
#include "game/livematch/LiveMatches.hpp"
#include "game/livematch/data/LiveMatchData.hpp"
#include "game/remoting/Gateway.hpp"
#include "menu_support.hpp"

using namespace pv::game;
using namespace pv::game::livematch;

namespace {

constexpr const char* kServer = PV_BINARY_DIR "/pitchvale-gameserver";

class IdleScreen : public test::MenuRun {
protected:
    void SetUp() override {
        LiveMatchData::resetForTests();
        const auto db = dir.path() / "server.db";
        server_ = std::make_unique<pv::test::ServerProcess>(kServer, std::vector<std::string>{"--db", db.string()});
        ASSERT_TRUE(server_->running());
        settings["game-server"] = server_->gateway();
        start(
            [this] {
                UserData::key.FB_ID = "77";
                UserData::key.SKIP_TRAIN = 1;
                network->authed = true;
            },
            true);
        dismissPromotion();
    }
    void TearDown() override {
        MenuRun::TearDown();
        server_.reset();
        LiveMatchData::resetForTests();
    }
    // Frames drawn over `seconds` of game time.
    int framesDrawnOver(double seconds) {
        const int before = app->framesRendered();
        frames(static_cast<int>(seconds * 60));
        return app->framesRendered() - before;
    }
    // Nothing on its way that would change the screen: no remote call or
    // picture download in flight, no picture waiting for its bytes.
    static bool networkSettled() {
        auto gateway = remoting::Gateway::current();
        const auto& pictures = CustomImageLoader::sharedCache();
        return (!gateway || !gateway->busy()) && (!pictures || pictures->pending() == 0);
    }
    // Lets the screen arrive (slides, then the server's replies and the
    // pictures they name, which come in real time: on a busy machine late in
    // game time, so the wait is bounded in real time) until three seconds of
    // game time pass with nothing in flight and no frame drawn, then watches
    // it stand still.
    void expectIdle(const char* what) {
        frames(5 * 60);
        int quiet = 0;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (quiet < 3 * 60 && std::chrono::steady_clock::now() < giveUp) {
            const bool drew = framesDrawnOver(1.0 / 60) > 0;
            quiet = drew || !networkSettled() ? 0 : quiet + 1;
        }
        ASSERT_EQ(quiet, 3 * 60) << what << ": the server's replies never ended";
        EXPECT_EQ(framesDrawnOver(10), 0) << what;
    }
    void tapAt(double x, double y) {
        app->touch(0, pv::TouchPhase::Began, {x, y});
        app->touch(0, pv::TouchPhase::Ended, {x, y});
        frames(60);
    }

    std::unique_ptr<pv::test::ServerProcess> server_;
};

TEST_F(IdleScreen, TheMenuDrawsNothingOnceShown) { expectIdle("menu"); }

TEST_F(IdleScreen, TheCareerTabDrawsNothingOnceShown) {
    tap("careerBtn");
    expectIdle("career tab");
}

TEST_F(IdleScreen, TheLiveListDrawsNothingOnceShown) {
    tap("liveBtn");
    auto* list = dynamic_cast<LiveMatches*>(menu()->panel(MenuPanelKind::LiveList));
    ASSERT_NE(list, nullptr);
    // The server's reply comes in real time: on a busy machine it may take a while.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (list->warningShown() && std::chrono::steady_clock::now() < giveUp) frames(1);
    ASSERT_FALSE(list->warningShown()) << "the list itself shows";
    expectIdle("live list");
}

TEST_F(IdleScreen, AFixturesPageDrawsNothingOnceShown) {
    // As the player goes there on a 960 x 540 screen (853 x 480 units): Play,
    // the first team, 2 overs, Play.
    tapAt(752, 450);
    tapAt(156, 190);
    tapAt(186, 450);
    tapAt(750, 450);
    ASSERT_FALSE(menu()->visible()) << "the mode's pages show";
    expectIdle("fixtures page");
}

}  // namespace
