// Start-up, navigation, keys and the lifecycle of the shell, on a headless run.
#include <gtest/gtest.h>

#include "NavigationFaults.hpp"
#include "game/PreLoader.hpp"

#include <filesystem>

#include "game/EngineRoot.hpp"
#include "game/MenuScreen.hpp"
#include "game/PVL.hpp"
#include "game/StarHud.hpp"
#include "game/TrainingGameScreen.hpp"
#include "game/basescreen/BaseMainScreen.hpp"
#include "game/basescreen/BaseSelectScreen.hpp"
#include "game/data/StaticKeyEngine.hpp"
#include "game/data/UserData.hpp"
#include "game/util/SoundManager.hpp"
#include "game/util/ToastLumo.hpp"
#include "platform/runtime/Application.hpp"
#include "platform/ui/Dialogs.hpp"
#include "ShellFixture.hpp"

using namespace pv;
using namespace pv::game;
using pv::game::test::Shell;

// The root's x is half of what the canvas leaves beside a width of 800: (853 - 800) / 2 = 26.5.
// The tall canvas follows the same sum with (832 - 800) / 2 = 16.
TEST_F(Shell, StartUpShowsTheMenuAndTheSplashLeavesAfterTwoSeconds) {
    start();
    auto& k = StaticKeyEngine::key;
    EXPECT_EQ(k.ALIGN_TYPE, 2u);
    EXPECT_DOUBLE_EQ(k.LUMO_WIDTH, 853);
    EXPECT_DOUBLE_EQ(k.LUMO_HEIGHT, 480);
    EXPECT_DOUBLE_EQ(root()->x(), 26.5);
    EXPECT_EQ(shown(), (std::vector<std::string>{"MenuScreen"}));
    EXPECT_TRUE(root()->starHud()->visible());
    ASSERT_NE(k.preloader, nullptr);
    // Two seconds are 120 frames at 60 a second; one more lets the splash finish.
    frames(121);
    EXPECT_EQ(k.preloader, nullptr);
    // The cleared pointer alone would not show that the node has left the stage, so the children
    // are searched as well.
    for (auto& c : app->stage().children()) EXPECT_NE(nodeClassName(*c), "PreLoader");
}

TEST_F(Shell, TheSplashLogoStandsInTheMiddleOfTheScreen) {
    start();
    PreLoader* splash = StaticKeyEngine::key.preloader;
    ASSERT_NE(splash, nullptr);
    const Rect logo = splash->logoBox();
    // An empty box could still have its middle in the right place, so the logo must have a size
    // before its position counts.
    ASSERT_GT(logo.width, 0);
    // 960 x 540 device pixels.
    EXPECT_NEAR(logo.x + logo.width / 2, 480, 1);
    EXPECT_NEAR(logo.y + logo.height / 2, 270, 1);
}

// 1280 x 960 has the same 4:3 shape as the 832 x 624 canvas, so nothing is cut off or stretched.
TEST_F(Shell, TallScreenGetsTheTallCanvas) {
    start(1280, 960);
    EXPECT_EQ(StaticKeyEngine::key.ALIGN_TYPE, 1u);
    EXPECT_DOUBLE_EQ(app->stage().stageWidth(), 832);
    EXPECT_DOUBLE_EQ(app->stage().stageHeight(), 624);
    EXPECT_DOUBLE_EQ(root()->x(), 16);
}

TEST_F(Shell, NavigationStringsShowOneScreen) {
    start();
    struct Case {
        const char* event;
        const char* screen;
    };
    // The strings are matched as they stand, including "traing_screen" and "goqv19", so correcting
    // one here means changing it where it is sent and handled too. Each pass starts from the
    // screen the last one left, which shows that the old screen is hidden when the new one
    // appears.
    for (Case c : {Case{"kro19go", "KRO19MainScreen"}, Case{"kro18go", "KRO18MainScreen"},
                   Case{"goqv19", "QV19MainScreen"}, Case{"testmatchgo", "TestMainScreen"},
                   Case{"traing_screen", "TrainingGameScreen"}, Case{"live_screen", "LiveMainScreen"},
                   Case{"multi_player_screen", "MPMainScreen"}, Case{"menu_page", "MenuScreen"}}) {
        root()->communicatorEvent(c.event);
        EXPECT_EQ(shown(), (std::vector<std::string>{c.screen})) << c.event;
    }
    {
        // The block limits the expected fault to this one unknown name.
        ExpectNavigationFaults unknown({"nowhere"});
        root()->communicatorEvent("nowhere");
    }
    // An unknown name does not keep the former screen: that one is hidden, nothing takes its
    // place, and the star counter goes too.
    EXPECT_TRUE(shown().empty());
    EXPECT_FALSE(root()->starHud()->visible());

    // The live container is made once and kept; the star counter sits above it.
    root()->communicatorEvent("live_screen");
    Node* live = root()->live();
    root()->communicatorEvent("menu_page");
    root()->communicatorEvent("live_screen");
    EXPECT_EQ(root()->live(), live);
    // A higher child index is drawn later and so lies on top. The order is checked after the
    // second showing, when the kept container has been brought back.
    EXPECT_GT(root()->childIndex(root()->starHud()), root()->childIndex(live));
}

TEST_F(Shell, ContainersPassMenuPageUpAndShowTheirPageOnEveryShowing) {
    start();
    root()->communicatorEvent("kro19go");
    // This pointer is used again after a trip to the menu, so the test also relies on the
    // container being kept while it is hidden.
    BaseMainScreen* kro19 = root()->kro19();
    ASSERT_NE(kro19->currentPage(), nullptr);
    EXPECT_EQ(kro19->currentPage(), kro19->selectScreen());
    kro19->communicatorEvent("start_game");
    EXPECT_EQ(kro19->currentPage(), kro19->gameScreen());
    EXPECT_FALSE(kro19->selectScreen()->visible());
    kro19->communicatorEvent("level_page");
    EXPECT_EQ(kro19->currentPage(), kro19->selectScreen());
    // Raised on the container, not on the root: it has no such page itself and has to hand the
    // event up.
    kro19->communicatorEvent("menu_page");
    EXPECT_EQ(shown(), (std::vector<std::string>{"MenuScreen"}));
    root()->communicatorEvent("kro19go");
    EXPECT_EQ(kro19->currentPage(), kro19->selectScreen());
}

TEST_F(Shell, BackAsksToExitOnTheMenuAndReturnsToTheMenuElsewhere) {
    start();
    auto* dialogs = game->dialogs();
    app->pressKey(keys::Back);
    ASSERT_TRUE(dialogs->isOpen());
    EXPECT_EQ(dialogs->currentTitle(), "Confirm Exit");
    EXPECT_EQ(dialogs->currentText(), "Are you sure that you want exit from this app?");
    EXPECT_FALSE(app->exiting());

    // On the training: straight to the menu, the training stays for next time.
    dialogs->dismiss();
    root()->communicatorEvent("traing_screen");
    TrainingGameScreen* training = root()->training();
    app->pressKey(keys::Back);
    EXPECT_EQ(shown(), (std::vector<std::string>{"MenuScreen"}));
    EXPECT_FALSE(dialogs->isOpen());
    root()->communicatorEvent("traing_screen");
    EXPECT_EQ(root()->training(), training);

    // A finished training removes itself: the next one is new.
    training->leave("menu_page");
    frames(1);
    EXPECT_EQ(root()->training(), nullptr);
    EXPECT_EQ(shown(), (std::vector<std::string>{"MenuScreen"}));
}

TEST_F(Shell, BackDuringAMatchPausesAndAsks) {
    start();
    root()->communicatorEvent("kro19go");
    // No match is played here; the flag alone makes Back treat the kro19 screen as a running game.
    StaticKeyEngine::key.isGameRunning = true;
    int pauses = 0;
    app->stage().broadcasts().addEventListener("GAME_PAUSE", [&](Event&) { ++pauses; });
    app->pressKey(keys::Back);
    // The pause goes out as soon as the key is pressed, before the player has answered the
    // question.
    EXPECT_EQ(pauses, 1);
    ASSERT_TRUE(game->dialogs()->isOpen());
    EXPECT_EQ(game->dialogs()->currentTitle(), "Confirm?");
    EXPECT_EQ(game->dialogs()->currentText(), "Are you sure want to back? Note: Game is running.");
    // Button 0 is the one that confirms, and it leads to the menu without a second question.
    game->dialogs()->press(0);
    EXPECT_EQ(shown(), (std::vector<std::string>{"MenuScreen"}));
}

TEST_F(Shell, KeysAreSwallowedDuringATwoPlayerMatchAndMenuOrHomeExit) {
    start();
    StaticKeyEngine::key.isMultiPlayerJoinScreen = true;
    // Back would otherwise open a dialog, and Home would exit, as the press after the flag is
    // cleared shows.
    for (int code : {keys::Back, keys::Menu, keys::Home}) app->pressKey(code);
    EXPECT_FALSE(app->exiting());
    EXPECT_FALSE(game->dialogs()->isOpen());
    StaticKeyEngine::key.isMultiPlayerJoinScreen = false;
    app->pressKey(keys::Home);
    EXPECT_TRUE(app->exiting());
}

TEST_F(Shell, DeactivationStopsTheDisplayClockAndPausesARunningMatch) {
    start();
    StaticKeyEngine::key.isGameRunning = true;
    int pauses = 0, displayCalls = 0, timerCalls = 0;
    app->stage().broadcasts().addEventListener("GAME_PAUSE", [&](Event&) { ++pauses; });
    // Two equal half-second calls on different clocks: the stage's clock stops in the background,
    // the application's timers run on. After 60 frames, a full second, just the second one has
    // fired.
    app->stage().clock().delayedCall(0.5, [&] { ++displayCalls; });
    app->timers().delayedCall(0.5, [&] { ++timerCalls; });
    app->deactivate();
    EXPECT_EQ(pauses, 1);
    EXPECT_FALSE(StaticKeyEngine::key.IS_STAGE_ACTIVE);
    EXPECT_TRUE(SoundManager::key.muteState());
    frames(60);
    EXPECT_EQ(displayCalls, 0);
    EXPECT_EQ(timerCalls, 1);
    app->activate();
    EXPECT_TRUE(StaticKeyEngine::key.IS_STAGE_ACTIVE);
    EXPECT_FALSE(SoundManager::key.muteState());
    // No frame passed before the deactivation, so the stage's call still has its whole half second
    // to wait: 30 frames and one more.
    frames(31);
    EXPECT_EQ(displayCalls, 1);

    // During a two-player match nothing stops.
    StaticKeyEngine::key.isMultiPlayerRunning = true;
    // The match flag is still set, but the two-player flag outranks it: the stage has to keep
    // running because the other player does not wait.
    app->deactivate();
    EXPECT_TRUE(StaticKeyEngine::key.IS_STAGE_ACTIVE);
    EXPECT_TRUE(app->stage().started());
    StaticKeyEngine::key.isMultiPlayerRunning = false;
}

TEST_F(Shell, TheSplashWaitsWhileInTheBackground) {
    start();
    app->deactivate();
    // Well over the 121 frames that end the splash in the foreground, so time spent in the
    // background clearly does not count.
    frames(200);
    EXPECT_NE(StaticKeyEngine::key.preloader, nullptr);
    app->activate();
    frames(121);
    EXPECT_EQ(StaticKeyEngine::key.preloader, nullptr);
}

TEST_F(Shell, ToastShowsOverEverythingForFourSeconds) {
    start();
    auto& toast = ToastLumo::instance;
    toast.showToast("Net Connectioin Failed! Check internet to update your score.");
    // The last child is drawn on top of the others.
    EXPECT_EQ(app->stage().childAt(app->stage().numChildren() - 1), toast.layer());
    frames(60);
    EXPECT_NEAR(toast.layer()->alpha(), 1, 1e-6);
    frames(60);
    // The first toast is two seconds old here. Counted from it, the 210 frames that follow would
    // end at 330, long past the four seconds, so an alpha above 0 there proves the restart.
    // Another 31 make 241 frames, just beyond the 240 of the second toast.
    toast.showToast("again");  // restarts from alpha 0
    EXPECT_EQ(toast.layer()->alpha(), 0);
    EXPECT_EQ(toast.text(), "again");
    frames(60 * 3 + 30);
    EXPECT_GT(toast.layer()->alpha(), 0);
    frames(31);
    EXPECT_NEAR(toast.layer()->alpha(), 0, 1e-6);

    // Too long for the stage: narrowed to the stage width less 20 and centred.
    toast.showToast(std::string(300, 'W'));
    // The text may take the stage width less 20, and the layer may be 10 wider than its text.
    EXPECT_LE(toast.layer()->width(), app->stage().stageWidth() - 20 + 10 + 1e-6);
    EXPECT_NEAR(toast.layer()->x() + toast.layer()->width() / 2, app->stage().stageWidth() / 2, 1);
}

TEST_F(Shell, HostMessagesReachTheHostOnlyWhenThereIsOne) {
    start();
    struct Host : HostApplication {
        int killed = 0;
        // -1 is no possible progress, so a call that never came would be noticed.
        double progress = -1;
        void killMe() override { ++killed; }
        void childAssetsProgress(double p) override { progress = p; }
    } host;
    // Sent before a host is set. The count of 1 at the end shows that it was neither delivered nor
    // kept for later.
    app->stage().broadcast("CHILD_MESSAGE", {{"msg", "KILL_INSTALLER"}});  // alone: ignored
    game->setHost(&host);
    app->stage().broadcast("CHILD_MESSAGE", {{"msg", "KILL_INSTALLER"}});
    app->stage().broadcast("CHILD_MESSAGE", {{"msg", "CHILD_ASSESTS_PROGRESS"}, {"progressCnt", 0.4}});
    // A message that is a number, and then no data at all, must be passed over without an
    // exception and without touching the host.
    app->stage().broadcast("CHILD_MESSAGE", {{"msg", 7}});
    app->stage().broadcast("CHILD_MESSAGE", nullptr);
    EXPECT_EQ(host.killed, 1);
    EXPECT_DOUBLE_EQ(host.progress, 0.4);
    game->setData({{"isTesting", false}});
    EXPECT_FALSE(StaticKeyEngine::key.isTesting);
}
