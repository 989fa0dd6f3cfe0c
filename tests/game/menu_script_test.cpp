// The menu driven by headless scripts, as a player's taps and the push service
// reach it. Taps are in display-stage units of the default 960 x 540 screen
// (a stage 853 units wide, the 800-unit canvas 26.5 units in).
#include "menu_support.hpp"

#include "game/TrainingGameScreen.hpp"
#include "game/basescreen/BaseMainScreen.hpp"

using namespace pv;
using namespace pv::game;
using namespace pv::game::test;

namespace {

// Where the menu's controls stand on that stage.
constexpr const char* kTapPromotion = "tap 426 240\n";
constexpr const char* kTapTraining = "tap 311 450\n";
constexpr const char* kTapPlay = "tap 752 450\n";
// The order matters: the tournament tab comes last, so a script that walks the list ends there and
// Play starts a tournament.
const std::pair<const char*, const char*> kTabTaps[] = {{"multiplayerBtn", "tap 460 119\n"},
                                                        {"liveBtn", "tap 600 119\n"},
                                                        {"careerBtn", "tap 740 119\n"},
                                                        {"tournamentBtn", "tap 320 119\n"}};
// Both ends of this list are relied on: the first entry is the mode parked behind the training,
// and the last is the sub-tab that Play opens after the full walk.
const std::pair<const char*, const char*> kSubTabTaps[] = {{"qv19Btn", "tap 126 249\n"},
                                                           {"kro18Btn", "tap 126 301\n"},
                                                           {"testMatchBtn", "tap 126 353\n"},
                                                           {"kro19Btn", "tap 126 197\n"}};

class MenuScript : public MenuRun {
protected:
    // Puts the promotion tap in front of the given script, loads the game, then runs the script to
    // its end. beforeLoad is for saved data that must be in place when the game loads. A failed
    // ASSERT leaves only this helper, and the calling test goes on to its own checks.
    void run(const std::string& script, const std::function<void()>& beforeLoad = {}) {
        makeGame(beforeLoad, false, std::string(kTapPromotion) + script);
        // Loading takes as many frames as the machine needs: the script starts
        // once the splash has gone.
        for (int i = 0; i < 600 && !root()->loaded(); ++i) app->frame();
        // The wait is bounded, so a load that gets stuck ends in a failed check and not in an
        // endless loop.
        for (int i = 0; i < 300 && StaticKeyEngine::key.preloader; ++i) app->frame();
        frames(1);
        ASSERT_EQ(app->run(), 0);
        ASSERT_TRUE(root()->loaded());
    }
    // Checks that the picture was written, which proves the script reached that step; it says
    // nothing of what the picture shows.
    bool shot(const std::string& name) { return std::filesystem::exists(dir.path() / "out" / (name + ".png")); }
};

TEST_F(MenuScript, AForegroundPushShowsAsLiveUpdateAtTheNextTabPress) {
    // The raw string carries the push's JSON unescaped; the newline that ends the command stands
    // in the ordinary string after it.
    run(R"(push foreground {"extras":{"title":"Live Score","alert":"India 200/3 in 40 overs"}})"
        "\nwait 200\n"
        "tap 740 119\n"
        "wait 200\n"
        "shot live-update\n");
    EXPECT_EQ(menu()->currentTab(), "careerBtn");
    ASSERT_TRUE(dialogs()->isOpen());
    EXPECT_EQ(dialogs()->currentTitle(), "Live Update");
    // The dialog has a heading of its own, so the push's title becomes the first line of the text,
    // above the alert.
    EXPECT_EQ(dialogs()->currentText(), "Live Score\nIndia 200/3 in 40 overs");
    EXPECT_TRUE(shot("live-update"));
}

TEST_F(MenuScript, AnOpenedPushWithCareerTabOpensCareerAtTheNextShowing) {
    // The value of custom is JSON inside a JSON string, so its inner quotes stay escaped. Opening
    // the training and going back makes the menu show again, which is when the requested tab is
    // taken up.
    run(R"(push opened {"extras":{"custom":"{\"screenKey\":\"careerTab\"}"}})"
        "\nwait 200\n" +
        std::string(kTapTraining) +
        "wait 200\n"
        "key back\n"
        "wait 200\n"
        "shot career-from-push\n");
    EXPECT_TRUE(menu()->visible());
    EXPECT_EQ(menu()->currentTab(), "careerBtn");
    EXPECT_TRUE(rec(MenuPanelKind::CareerBoard)->visible());
    // The request is emptied once used, so it cannot choose the tab again at a later showing.
    EXPECT_EQ(StaticKeyEngine::key.ONESINAL_SCREENKEY, "");
}

TEST_F(MenuScript, EveryTabAndSubTabAndPlayWithTheTrainingDone) {
    std::string script;
    std::vector<std::string> shots;
    for (auto [sub, tap] : kSubTabTaps) {
        script += std::string(tap) + "wait 200\nshot " + sub + "\n";
        shots.push_back(sub);
    }
    for (auto [tab, tap] : kTabTaps) {
        script += std::string(tap) + "wait 200\nshot " + tab + "\n";
        shots.push_back(tab);
    }
    script += std::string(kTapPlay) + "wait 300\nshot play\n";
    // With the training marked as done, Play goes straight to the selected mode.
    run(script, [] { UserData::key.SKIP_TRAIN = 1; });
    for (const auto& s : shots) EXPECT_TRUE(shot(s)) << s;
    EXPECT_TRUE(shot("play"));
    // Each tap landed: the menu ended on Tournament / KRO 2019, and Play went there.
    EXPECT_EQ(menu()->currentTab(), "tournamentBtn");
    EXPECT_EQ(menu()->currentSubTab(), "kro19Btn");
    auto c = calls();
    // Looks for each refresh anywhere in the recorded calls; order and repeats are not checked.
    for (const char* expected : {"qv19Board updateLeader", "kro18Board updateLeader", "testBoard updateLeader",
                                 "lobby updateLobby", "live updateLeader", "career updateLeader"})
        EXPECT_NE(std::find(c.begin(), c.end(), expected), c.end()) << expected;
    EXPECT_TRUE(root()->kro19()->visible());
    EXPECT_FALSE(menu()->visible());
    EXPECT_EQ(root()->training(), nullptr);
}

TEST_F(MenuScript, PlayBeforeTheTrainingOpensItWithTheModeParked) {
    // SKIP_TRAIN is not set here, so Play opens the training and the chosen mode is kept in
    // parkedMode, goqv19 for the qv19Btn sub-tab.
    run(std::string(kSubTabTaps[0].second) + kTapPlay + "wait 200\n");
    ASSERT_NE(root()->training(), nullptr);
    EXPECT_TRUE(root()->training()->visible());
    EXPECT_EQ(root()->training()->parkedMode, "goqv19");
}

}  // namespace
