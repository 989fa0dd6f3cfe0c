// `pitchvale --dev-match`: a default match opens after start-up in the
// development container; a script plays it to the result screen, the same way
// every time for the same seed; the result screen leads back to the menu.
#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "match_support.hpp"
#include "game/MenuScreen.hpp"
#include "game/basescreen/BaseGameScreenInspect.hpp"
#include "game/basescreen/DevMatchHost.hpp"
#include "BuildPaths.hpp"

using namespace pv;
using namespace pv::game;
using namespace pv::game::test;
namespace fs = std::filesystem;

namespace {

// Checks the development match in two ways. DevMatchRun starts the built program as a separate
// process with a script and a fixed seed, then reads the pictures and the JSON dump it leaves in a
// temporary directory. DevMatchInProcess builds the match inside the test, where it can tap, press
// keys and look at the nodes directly. The first shows that a whole run repeats exactly, the
// second that both ways out of the match end in the menu.
std::string readAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The classes of the dump's nodes that show (they and all their parents visible).
void shownClasses(const nlohmann::json& n, bool parentShown, std::vector<std::string>& out) {
    // A node under a hidden parent counts as hidden whatever its own flag says, and a node without
    // the flag counts as hidden too. The result is passed down, so one hidden screen keeps its
    // whole subtree out of the list.
    const bool shown = parentShown && n.value("visible", false);
    if (shown) out.push_back(n.value("class", ""));
    if (n.contains("children"))
        for (const auto& c : n["children"]) shownClasses(c, shown, out);
}

// Gives each test an empty directory of its own and removes it afterwards. The process id in the
// name keeps test processes that run at the same time apart.
class DevMatchRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("pv_devmatch_" + std::to_string(::getpid()));
        // A process id can come round again, so leftovers of an earlier run are removed before the
        // directory is made.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Runs the script headless; returns the exit status.
    int run(const std::string& name) {
        const std::string script = (fs::path(PV_SOURCE_ASSETS).parent_path() / "scripts" / "dev-match.script").string();
        // Data directory, output directory and log all carry the run's name. Run "b" therefore
        // starts from empty data as "a" did, and cannot inherit anything stored by it.
        const std::string cmd = std::string(PV_BINARY_DIR) +
                                "/pitchvale --headless --screen 480x270 --dev-match --seed 5" + " --data-dir " +
                                (dir / (name + "-data")).string() + " --script " + script + " --out " +
                                (dir / name).string() + " --game-server http://127.0.0.1:9/none/ > " +
                                (dir / (name + ".log")).string() + " 2>&1";
        const int status = std::system(cmd.c_str());
        // A process ended by a signal has no exit status; -1 keeps a crash from being taken for
        // success.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    fs::path dir;
};

class DevMatchInProcess : public MatchShell {};

}  // namespace

TEST_F(DevMatchRun, TheScriptReachesTheResultTheSameWayTwice) {
    // The program's own log goes into the failure message, because TearDown deletes the directory
    // with it.
    ASSERT_EQ(run("a"), 0) << readAll(dir / "a.log");
    for (const char* shot : {"card", "countdown", "flight", "hit", "result"})
        EXPECT_TRUE(fs::exists(dir / "a" / (std::string(shot) + ".png"))) << shot;
    const std::string first = readAll(dir / "a" / "result.json");
    const auto dump = nlohmann::json::parse(first);
    std::vector<std::string> shown;
    shownClasses(dump["root"], true, shown);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "BaseEndScreen"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "DevGameScreen"), shown.end());

    ASSERT_EQ(run("b"), 0) << readAll(dir / "b.log");
    // The dumps are compared as whole texts, so a difference in any node or value fails, not only
    // a different result.
    EXPECT_EQ(readAll(dir / "b" / "result.json"), first);
}

TEST_F(DevMatchInProcess, TheResultScreenLeadsBackToTheMenu) {
    startMatchShell();
    // The host is installed before onReady runs, and only then looked up among the root's
    // children.
    DevMatchHost::install(*root());
    root()->onReady();
    DevMatchHost* dev = nullptr;
    for (auto& c : root()->children())
        if (auto* h = dynamic_cast<DevMatchHost*>(c.get())) dev = h;
    ASSERT_NE(dev, nullptr);
    DevGameScreen* m = dev->match();
    EXPECT_FALSE(root()->menu()->visible());
    EXPECT_TRUE(BaseGameScreenInspect::chaseScreen(*m)->visible());
    // A target of 6 from 6 balls with 3 wickets keeps the innings short enough to play out here.
    EXPECT_EQ(BaseGameScreenInspect::scorecard(*m)._totalBalls, 6);
    EXPECT_EQ(BaseGameScreenInspect::scorecard(*m)._targetScore, 6);
    EXPECT_EQ(BaseGameScreenInspect::scorecard(*m)._totalWicket, 3);
    tap(*app, *BaseGameScreenInspect::chaseScreen(*m)->getChildByName("container"));

    // Swing at every ball with Space until the innings is over.
    int swungAt = 0;
    // At sixty steps a second this allows two minutes of game time; the assertion after the loop
    // tells a finished innings from one that ran out of steps.
    for (int i = 0; i < 120 * 60 && m->state() != BaseGameScreen::MatchState::Result; ++i) {
        const pitch::Pitch& p = BaseGameScreenInspect::pitchCore(*m);
        // swungAt holds the number of the ball last swung at, which allows one Space per ball. It
        // starts at 0 while the first ball counts as 1, so the first ball is played too.
        if (p.deliveryInPlay() && !p.ball().hit && p.ball().x() <= 330 && swungAt != p.scorecard()._ballsCnt) {
            swungAt = p.scorecard()._ballsCnt;
            app->pressKey(SDLK_SPACE);
        }
        step();
    }
    ASSERT_EQ(m->state(), BaseGameScreen::MatchState::Result);
    seconds(4);
    Node* menuBtn = BaseGameScreenInspect::endScreen(*m)->button("menuBtn");
    ASSERT_NE(menuBtn, nullptr);
    tap(*app, *menuBtn);
    EXPECT_FALSE(dev->visible());
    EXPECT_FALSE(m->visible());
    EXPECT_TRUE(root()->menu()->visible());
    EXPECT_FALSE(StaticKeyEngine::key.isGameRunning);
}

TEST_F(DevMatchInProcess, BackWithYesLeavesTheDevelopmentMatchToo) {
    startMatchShell();
    DevMatchHost::install(*root());
    root()->onReady();
    seconds(1);
    // What "Yes" to the back key's question does.
    root()->communicatorEvent("menu_page");
    seconds(0.5);
    EXPECT_TRUE(root()->menu()->visible());
    // The host stays among the root's children after leaving; it is hidden, not removed.
    for (auto& c : root()->children()) {
        if (auto* h = dynamic_cast<DevMatchHost*>(c.get())) { EXPECT_FALSE(h->visible()); }
    }
    EXPECT_FALSE(StaticKeyEngine::key.isGameRunning);
}
