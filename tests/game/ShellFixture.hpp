#pragma once
// A whole game started headless on the real assets, for tests of the screens.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "game/EngineRoot.hpp"
#include "game/PVL.hpp"
#include "game/StarHud.hpp"
#include "game/basescreen/Screen.hpp"
#include "game/data/StaticKeyEngine.hpp"
#include "game/data/UserData.hpp"
#include "game/util/SoundManager.hpp"
#include "platform/runtime/Application.hpp"
#include "BuildPaths.hpp"
#include "OfflineSettings.hpp"

namespace pv::game::test {

namespace fs = std::filesystem;

class Shell : public ::testing::Test {
protected:
    void start(int w = 960, int h = 540) {
        StaticKeyEngine::resetForTests();
        UserData::resetForTests();
        dir = fs::temp_directory_path() / ("pv_shell_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        if (beforeStart) beforeStart(dir);
        Options o;
        o.headless = true;
        o.screenWidth = w;
        o.screenHeight = h;
        o.dataDir = dataDir.value_or(dir);
        o.assetsDir = PV_SOURCE_ASSETS;
        o.settings = settings;
        app = std::make_unique<Application>(o);
        game = std::make_unique<PVL>(*app);
        for (int i = 0; i < 600 && !root()->loaded(); ++i) app->frame();
        ASSERT_TRUE(root()->loaded());
    }
    void TearDown() override {
        game.reset();
        app.reset();
        SoundManager::key.setMuteState(false);
        // The records are process-wide: the next test starts from a fresh run's values.
        StaticKeyEngine::resetForTests();
        UserData::resetForTests();
        fs::remove_all(dir);
    }
    // The game is closed and opened again on the same data folder (the
    // process-wide records keep what they hold, as a test sets them).
    void restart() {
        game.reset();
        app.reset();
        Options o;
        o.headless = true;
        o.dataDir = dir;
        o.assetsDir = PV_SOURCE_ASSETS;
        o.settings = settings;
        app = std::make_unique<Application>(o);
        game = std::make_unique<PVL>(*app);
        for (int i = 0; i < 600 && !root()->loaded(); ++i) app->frame();
        ASSERT_TRUE(root()->loaded());
    }
    EngineRoot* root() { return game->root(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) app->frame();
    }
    // Frames until `pred` holds, with a little real time for servers on loopback.
    bool until(const std::function<bool()>& pred, int maxFrames = 300) {
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) return true;
            app->frame();
            ::usleep(1000);
        }
        return pred();
    }
    // Which of the root's screens show.
    std::vector<std::string> shown() {
        std::vector<std::string> out;
        for (auto& c : root()->children())
            if (c->visible() && dynamic_cast<Screen*>(c.get()) && !dynamic_cast<StarHud*>(c.get()))
                out.push_back(nodeClassName(*c));
        return out;
    }

    // Given to the run by start(); the outside services offline unless a test names its own.
    std::map<std::string, std::string> settings = offlineSettings();
    std::function<void(const fs::path&)> beforeStart;  // gets the data folder before the game starts
    std::optional<fs::path> dataDir;                   // in place of the test's own folder
    fs::path dir;
    std::unique_ptr<Application> app;
    std::unique_ptr<PVL> game;
};

}  // namespace pv::game::test
