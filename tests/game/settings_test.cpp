// The game's settings of outside services and its version, as the runtime's
// options receive them at start-up.
#include <gtest/gtest.h>

#include <string>

#include "ShellFixture.hpp"
#include "game/Settings.hpp"
#include "platform/runtime/Options.hpp"

namespace pv::game::test {
namespace {

TEST(GameSettings, CommandLineValuesOverrideTheBuildDefaults) {
    registerSettings();
    registerSettings();  // the game's start-up gives them again: nothing changes
    EXPECT_EQ(Options::settingDefaults(), settingDefaults());
    std::string error;
    const char* argv[] = {"pitchvale", "--rate-link", "https://rate.example/", "--push-dir", "/tmp/inbox"};
    auto o = Options::parse(5, const_cast<char**>(argv), error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->setting("rate-link"), "https://rate.example/");
    EXPECT_EQ(o->setting("push-dir"), "/tmp/inbox");
    EXPECT_EQ(o->setting("store-link"), settingDefaults().at("store-link"));
    EXPECT_EQ(o->setting("no-such-setting"), "");
}

// A game started without a command line knows every build default it was not
// given otherwise, and tells the device record its version.
TEST_F(Shell, AStartedGameHasItsBuildDefaultsAndVersion) {
    start();
    for (const auto& [name, value] : settingDefaults()) {
        const auto given = settings.find(name);
        EXPECT_EQ(app->options().setting(name), given == settings.end() ? value : given->second) << name;
    }
    EXPECT_NE(std::string(gameVersion()), "");
    EXPECT_EQ(app->version(), gameVersion());
    EXPECT_EQ(StaticKeyEngine::key.DEVICE_VERSION, gameVersion());
}

}  // namespace
}  // namespace pv::game::test
