// A first run of the whole game from an empty store, against the stand-in game
// server on loopback: the player signs in from the menu's promotion, Play
// opens the training with the mode parked, an innings played to both steps
// finishes it, and the menu comes back with the badge gone, the stars paid and
// the reward delivered to the server.
#include <gtest/gtest.h>

#include "ServerProcess.hpp"
#include "game/MenuScreen.hpp"
#include "game/basescreen/BaseMainScreen.hpp"
#include "game/custom/Controls.hpp"
#include "game/services/GGames.hpp"
#include "game/services/social/LocalSocialNetwork.hpp"
#include "training_support.hpp"
#include "BuildPaths.hpp"

using namespace pv;
using namespace pv::game;
using namespace pv::game::test;

namespace {

constexpr const char* kServer = PV_BINARY_DIR "/pitchvale-gameserver";

class TrainingFirstRun : public TrainingShell {
protected:
    bool framesUntil(const std::function<bool()>& done, int max = 1200) {
        for (int i = 0; i < max && !done(); ++i) app->frame();
        return done();
    }
    Node* control(const std::string& n) { return root()->menu()->control(n); }
};

TEST_F(TrainingFirstRun, PlayOpensTheTrainingAndFinishingItPaysASignedInPlayerOnce) {
    pv::test::ServerProcess server(kServer);
    ASSERT_TRUE(server.running());
    settings["game-server"] = server.gateway();
    startMatchShell();
    ASSERT_TRUE(root()->menu()->visible());
    EXPECT_EQ(UserData::key.SKIP_TRAIN, 0u);

    // The first-run promotion asks to sign in; the local network's sheet says yes.
    ASSERT_NE(root()->menu()->signInPromotion(), nullptr);
    tap(*app, *root()->menu()->signInPromotion());
    auto* local = dynamic_cast<services::LocalSocialNetwork*>(services::GGames::ins.network());
    ASSERT_NE(local, nullptr);
    ASSERT_TRUE(framesUntil([&] { return local->signInSheet() != nullptr; }, 60));
    local->answerSignIn(services::SignInOutcome::Ok);
    ASSERT_TRUE(framesUntil([] { return !UserData::key.FB_ID.empty(); }, 120));
    ASSERT_TRUE(control("trainBadge")->visible());

    // Play on KRO 2019 goes through the training.
    tap(*app, *control("playBtn"));
    training = root()->training();
    ASSERT_NE(training, nullptr);
    EXPECT_TRUE(training->visible());
    EXPECT_FALSE(root()->menu()->visible());
    EXPECT_EQ(TrainingGameScreen::GO_DIRECT_SKIP_PAGE, "kro19go");

    tapHelp();
    ASSERT_TRUE(attempt(Aim::Four));  // not the six asked for
    answer(0);
    ASSERT_TRUE(attempt(Aim::Six));
    answer(0);
    ASSERT_TRUE(attempt(Aim::Four));
    answer(0);  // Go

    EXPECT_EQ(root()->training(), nullptr);
    ASSERT_TRUE(root()->menu()->visible());
    EXPECT_FALSE(control("trainBadge")->visible());
    EXPECT_EQ(UserData::key.AVAILABLE_STARS, 100u);
    EXPECT_EQ(UserData::key.SKIP_TRAIN, 1u);
    EXPECT_EQ(root()->starHud()->shownCount(), "100");
    // The reward reaches the server and leaves the outbox.
    ASSERT_TRUE(framesUntil([] { return ScoreReports::key.waiting() == 0; }));
    EXPECT_EQ(toasts(), 0u);

    // Play now goes straight to the mode.
    tap(*app, *control("playBtn"));
    EXPECT_EQ(root()->training(), nullptr);
    EXPECT_TRUE(root()->kro19()->visible());
}

}  // namespace

namespace {

// Only Play parks a mode, and every Play parks: a later Play that goes straight
// to its mode leaves nothing parked for a training opened with TRAINING.
TEST_F(TrainingFirstRun, EveryPlayEmptiesTheParkedMode) {
    startMatchShell();
    if (auto* promotion = root()->menu()->signInPromotion()) promotion->setVisible(false);
    tap(*app, *control("playBtn"));
    training = root()->training();
    ASSERT_NE(training, nullptr);
    tap(*app, *training->skipButton());
    EXPECT_TRUE(root()->kro19()->visible());  // the parked mode

    root()->communicatorEvent(EventName::MENU_PAGE);
    tap(*app, *control("playBtn"));  // the training is done: straight to the mode
    EXPECT_TRUE(root()->kro19()->visible());
    EXPECT_EQ(TrainingGameScreen::GO_DIRECT_SKIP_PAGE, "");

    root()->communicatorEvent(EventName::MENU_PAGE);
    tap(*app, *control("trainBtn"));
    training = root()->training();
    ASSERT_NE(training, nullptr);
    tap(*app, *training->skipButton());
    EXPECT_TRUE(root()->menu()->visible());
    EXPECT_FALSE(root()->kro19()->visible());
}

}  // namespace
