// The game binary run headless with the sign-in script commands: the local
// sheet opens over the menu, and after signing in the star counter shows the
// stored balance at the top right.
#include <gtest/gtest.h>

#include "ServerProcess.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/store/KeyValueStore.hpp"
#include "BuildPaths.hpp"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Result of one finished game run. The tests check status first, printing log when it is wrong,
// and then read the files the game left under dir. The initial -1 is also what a run that did not
// exit normally reports, so it can't be mistaken for success.
struct GameRun {
    int status = -1;
    fs::path dir;
    std::string log;
};

// Runs the game to completion, blocking the caller. The directory name joins the test's own name
// and the process id, so each name should be used once per process: a second call with the same
// name would wipe the first run's files. The optional seed runs after the data folder exists and
// before the game starts, so what it stores is there at launch.
GameRun runGame(const std::string& name, const std::string& script, const std::function<void(const fs::path&)>& seed) {
    GameRun r;
    r.dir = fs::temp_directory_path() / ("pv_signin_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(r.dir);
    fs::create_directories(r.dir / "data");
    if (seed) seed(r.dir / "data");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // script before the game opens it.
    std::ofstream(r.dir / "script.txt") << script;
    // The sign-in's tokens come from a stand-in game server of this run's own;
    // it answers no career record, so the stored balance is the one shown.
    static pv::test::ServerProcess gameServer(PV_BINARY_DIR "/pitchvale-gameserver", {"--hooks"});
    // The server is static, so it starts on the first call and is shared by later ones; the
    // replies are queued again for each run.
    for (int i = 0; i < 8; ++i) gameServer.hookNext("pitchvale.getUserRank", "null");
    const std::string cmd = std::string(PV_BINARY_DIR) + "/pitchvale --headless --screen 960x540 --game-server " +
                            gameServer.gateway() + " --data-dir " + (r.dir / "data").string() + " --script " +
                            (r.dir / "script.txt").string() + " --out " + (r.dir / "out").string() + " > " +
                            (r.dir / "log.txt").string() + " 2>&1";
    const int rc = std::system(cmd.c_str());
    // system returns a wait status, not an exit code: on Linux an exit code of 1 arrives as 256,
    // and WEXITSTATUS turns it back into 1.
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    std::ifstream in(r.dir / "log.txt");
    r.log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return r;
}

// Parses without exceptions. A missing or malformed file gives a discarded value, for which
// is_object() is false, so callers assert that before indexing.
json readJson(const fs::path& p) {
    std::ifstream in(p);
    return json::parse(in, nullptr, false);
}

// Depth-first search that ignores visibility, so a null result means the node is absent, not
// merely hidden. The pointer refers into the tree passed in and is valid only while that tree
// lives unchanged.
const json* findNamed(const json& n, const std::string& name) {
    if (n.value("name", "") == name) return &n;
    if (n.contains("children"))
        for (auto& c : n["children"])
            if (auto* f = findNamed(c, name)) return f;
    return nullptr;
}

// Shown when it and every node above it are visible.
bool shownNamed(const json& n, const std::string& name) {
    // A hidden node ends the search of its whole subtree, but siblings are still tried, so a
    // visible node of the same name elsewhere counts. A node without the key is taken as visible.
    if (!n.value("visible", true)) return false;
    if (n.value("name", "") == name) return true;
    if (n.contains("children"))
        for (auto& c : n["children"])
            if (shownNamed(c, name)) return true;
    return false;
}

void seedStars(const fs::path& dataDir, int stars) {
    auto kv = pv::KeyValueStore::open(dataDir, "pitchvale");
    ASSERT_TRUE(kv);
    ASSERT_TRUE(kv->set("userData", json{{"SKIP_TRAIN", 1}, {"AVAILABLE_STARS", stars}}.dump()));
}

TEST(HeadlessSignIn, ASignInIsStoredSoItLastsAcrossARestart) {
    GameRun r = runGame("stored", "wait 5000\nsignin\nwait 100\nsignin ok\nwait 500\n", nullptr);
    ASSERT_EQ(r.status, 0) << r.log;
    // The store is opened from the test process after the game has exited, so only data that
    // outlived the game can be found.
    auto kv = pv::KeyValueStore::open(r.dir / "data", "pitchvale");
    ASSERT_TRUE(kv);
    const auto text = kv->getText("userData");
    ASSERT_TRUE(text.has_value()) << "nothing stored after the sign-in";
    json record = json::parse(*text, nullptr, false);
    if (record.is_string()) record = json::parse(record.get<std::string>(), nullptr, false);  // JSON text as a value
    ASSERT_TRUE(record.is_object()) << *text;
    // The empty default makes a missing id fail just as an empty one does.
    EXPECT_FALSE(record.value("FB_ID", std::string()).empty()) << *text;
}

TEST(HeadlessSignIn, ScriptedSignInShowsTheStarCounterWithTheStoredBalance) {
    GameRun r = runGame("ok",
                        "wait 5000\n"
                        "signin\n"
                        "wait 100\n"
                        "dump sheet\nshot sheet\n"
                        "signin ok\n"
                        "wait 200\n"
                        "dump signedin\nshot signedin\n",
                        [](const fs::path& d) { seedStars(d, 345); });
    ASSERT_EQ(r.status, 0) << r.log;

    json sheet = readJson(r.dir / "out" / "sheet.json");
    ASSERT_TRUE(sheet.is_object());
    EXPECT_TRUE(shownNamed(sheet["root"], "SocialSheet"));

    json after = readJson(r.dir / "out" / "signedin.json");
    ASSERT_TRUE(after.is_object());
    // Absence is checked with findNamed, so a sheet that was only hidden would fail here.
    EXPECT_FALSE(findNamed(after["root"], "SocialSheet"));
    EXPECT_TRUE(shownNamed(after["root"], "StarHud"));
    const json* count = findNamed(after["root"], "starCount");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ((*count)["text"], "345");
    const json* label = findNamed(after["root"], "star_label");
    ASSERT_NE(label, nullptr);
    // The width comes from the dump, so the check follows the stage's own units: a width of 960
    // would need a left edge beyond 480.
    const double stageWidth = after["stage"]["width"].get<double>();
    const auto& b = (*label)["bounds"];
    EXPECT_GT(b[0].get<double>(), stageWidth / 2);  // right half
    EXPECT_LT(b[1].get<double>(), 60.0);            // at the top

    // The profile the run signed in as was made in the data folder.
    json profile = readJson(r.dir / "data" / "social-profile.json");
    ASSERT_TRUE(profile.is_object());
    EXPECT_EQ(profile["id"].get<std::string>().size(), 15u);
    fs::remove_all(r.dir);
}

TEST(HeadlessSignIn, CancelAndFailLeaveNoProfileAndBadWordsAreErrors) {
    GameRun r = runGame("cancel", "wait 5000\nsignin cancel\nwait 100\nsignin fail\nwait 100\ndump after\n", nullptr);
    ASSERT_EQ(r.status, 0) << r.log;
    json after = readJson(r.dir / "out" / "after.json");
    EXPECT_FALSE(findNamed(after["root"], "SocialSheet"));
    EXPECT_FALSE(fs::exists(r.dir / "data" / "social-profile.json"));
    fs::remove_all(r.dir);

    GameRun bad = runGame("bad", "wait 100\nsignin maybe\n", nullptr);
    EXPECT_NE(bad.status, 0);
    // A crash would also give a nonzero status; finding the command's name in the log ties the
    // failure to the rejected word.
    EXPECT_NE(bad.log.find("signin"), std::string::npos) << bad.log;
    fs::remove_all(bad.dir);
}

}  // namespace
