// Push notifications: the tab key of an opened notification, the message of one
// received in the foreground and its "Live Update" dialog, the start and the
// tags; then the whole path on a headless run of the game.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "OfflineSettings.hpp"
#include "ServiceDoubles.hpp"
#include "game/EngineRoot.hpp"
#include "game/PVL.hpp"
#include "game/data/StaticKeyEngine.hpp"
#include "game/data/UserData.hpp"
#include "game/services/AdLeader.hpp"
#include "game/services/GAtrack.hpp"
#include "game/services/PushPayload.hpp"
#include "game/services/desktop/DesktopPush.hpp"
#include "game/util/CommonMethods.hpp"
#include "platform/runtime/Application.hpp"
#include "platform/ui/Dialogs.hpp"
#include "../support/TempDir.hpp"
#include "BuildPaths.hpp"

using namespace pv;
using namespace pv::game;
using namespace pv::game::services;

namespace {

// A payload as the push service hands it, with `custom` as JSON text inside.
std::string opened(const nlohmann::json& custom) {
    // custom is dumped to text first and then placed as a string, so its quotes are escaped:
    // {"extras":{"custom":"{\"screenKey\":\"careerTab\"}"}}. A reader has to parse twice.
    return nlohmann::json{{"extras", {{"custom", custom.dump()}}}}.dump();
}

// A payload and the key to be read from it. An empty key and no key differ: "" means the payload
// was readable but names no tab, and the handler then clears the stored key instead of leaving it
// alone.
struct KeyCase {
    const char* name;
    std::string payload;
    std::optional<std::string> key;  // nothing: the payload cannot be read
};

// Prints the name alone, which also keeps the oversized payload of "TooLong" out of the test
// output.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class ScreenKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ScreenKey, IsReadFromTheCustomData) { EXPECT_EQ(screenKeyOf(GetParam().payload), GetParam().key); }

// A non-empty key at the top wins, then the first one found exactly one level down. nlohmann::json
// keeps object keys sorted, so "first" means by name: "a" has no key, and "b" comes before "c".
// Broken JSON, a missing extras or custom, and a custom that is not JSON text give nothing. In
// "TooLong" the padding alone fills the whole limit, so the payload is refused although its key is
// well formed.
INSTANTIATE_TEST_SUITE_P(
    Push, ScreenKey,
    ::testing::Values(
        KeyCase{"TopLevel", opened({{"screenKey", "careerTab"}}), "careerTab"},
        KeyCase{"OneLevelDown", opened({{"a", {{"screenKey", "liveTab_today"}}}}), "liveTab_today"},
        KeyCase{"FirstFoundOneLevelDown",
                opened({{"a", {{"x", 1}}}, {"b", {{"screenKey", "kro19Tab"}}}, {"c", {{"screenKey", "qv19Tab"}}}}),
                "kro19Tab"},
        KeyCase{"TopLevelWins", opened({{"a", {{"screenKey", "deep"}}}, {"screenKey", "top"}}), "top"},
        KeyCase{"EmptyTopLevelLooksDown", opened({{"screenKey", ""}, {"a", {{"screenKey", "deep"}}}}), "deep"},
        KeyCase{"TwoLevelsDownIsTooDeep", opened({{"a", {{"b", {{"screenKey", "deep"}}}}}}), ""},
        KeyCase{"None", opened({{"title", "hello"}}), ""},
        KeyCase{"CustomNotAnObject", opened(nlohmann::json::array({1, 2})), ""},
        KeyCase{"PayloadNotJson", "{extras:", std::nullopt},
        KeyCase{"NoExtras", R"({"custom":"{\"screenKey\":\"careerTab\"}"})", std::nullopt},
        KeyCase{"NoCustom", R"({"extras":{"title":"x"}})", std::nullopt},
        KeyCase{"CustomNotText", R"({"extras":{"custom":{"screenKey":"careerTab"}}})", std::nullopt},
        KeyCase{"CustomNotJson", R"({"extras":{"custom":"screenKey=careerTab"}})", std::nullopt},
        KeyCase{"Empty", "", std::nullopt},
        KeyCase{"TooLong", opened({{"screenKey", "careerTab"}, {"pad", std::string(kMaxPushPayload, 'x')}}),
                std::nullopt}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(PushPayload, TitleAndTextComeFromTheExtrasOrTheTop) {
    // The title inside extras beats the one outside. The text is called "alert" in the extras and
    // "text" at the top level.
    auto n = notificationOf(R"({"extras":{"title":"Score","alert":"India 200/3"},"title":"other"})");
    EXPECT_EQ(n.title, "Score");
    EXPECT_EQ(n.text, "India 200/3");
    n = notificationOf(R"({"title":"Toss","text":"Won"})");
    EXPECT_EQ(n.title, "Toss");
    EXPECT_EQ(n.text, "Won");
    // Unreadable input gives a blank title instead of an error, and the raw text travels on with
    // the notification.
    n = notificationOf("not json");
    EXPECT_EQ(n.title, "");
    EXPECT_EQ(n.rawPayload, "not json");
}

// ---------------------------------------------------------------- CommonMethods

class Push : public ::testing::Test {
protected:
    // The keys and the user data are static and outlive a test, so they are reset before and after
    // each one.
    void SetUp() override {
        StaticKeyEngine::resetForTests();
        UserData::resetForTests();
    }
    void TearDown() override {
        // Comes before app.reset(): CommonMethods holds plain pointers to the application and to a
        // dialog layer on its stage, which must not outlast them.
        CommonMethods::fun.release();
        app.reset();
        StaticKeyEngine::resetForTests();
        UserData::resetForTests();
    }
    // CommonMethods owns the scripted service, while the service works on the fixture's calls. A
    // test can therefore change the switches in calls after this and the service follows.
    void usePush() { CommonMethods::fun.setPush(std::make_unique<test::ScriptedPush>(calls), "push-app", "sender-1"); }
    // A headless runtime with the game's dialog layer on its stage.
    DialogLayer* useDialogs() {
        Options o;
        o.headless = true;
        app = std::make_unique<Application>(o);
        // The stage owns the layer, so the returned pointer is good until app is reset.
        auto* dialogs = app->stage().make<DialogLayer>();
        CommonMethods::fun.attach(app.get(), dialogs);
        return dialogs;
    }
    // Goes straight to the handler, past the service, so these tests need no usePush().
    static void notify(PushEvent kind, const std::string& raw) {
        CommonMethods::fun.onPushNotification(kind, notificationOf(raw));
    }
    // Works both ways: the tests set what the device offers (supported, available, enabled) and
    // read back what was asked of the service.
    test::PushCalls calls;
    std::unique_ptr<Application> app;
};

TEST_F(Push, StartListensAndRegistersWhenNotAllowedYet) {
    usePush();
    CommonMethods::fun.startPush();
    ASSERT_EQ(calls.starts.size(), 1u);
    EXPECT_EQ(calls.starts[0], (std::pair<std::string, std::string>{"push-app", "sender-1"}));
    EXPECT_TRUE(calls.listener);
    // Notifications are not enabled by default in the double, so starting also asks for
    // registration.
    EXPECT_EQ(calls.registrations, 1);
}

TEST_F(Push, StartSkipsWhatTheDeviceLacks) {
    // Unavailable but supported: the service is not started, yet the registration is still asked
    // for.
    calls.available = false;
    usePush();
    CommonMethods::fun.startPush();
    EXPECT_TRUE(calls.starts.empty());
    EXPECT_EQ(calls.registrations, 1);

    // Clears the records together with the switches, so each part counts from zero. The scripted
    // service stays in place.
    calls = {};
    // Unsupported: neither a start nor a registration.
    calls.supported = false;
    CommonMethods::fun.startPush();
    EXPECT_TRUE(calls.starts.empty());
    EXPECT_EQ(calls.registrations, 0);

    calls = {};
    // Already enabled: the service starts, and there is nothing left to ask for.
    calls.enabled = true;
    CommonMethods::fun.startPush();
    EXPECT_EQ(calls.starts.size(), 1u);
    EXPECT_EQ(calls.registrations, 0);
}

TEST_F(Push, AnOpenedNotificationSetsOrClearsTheTabKey) {
    usePush();
    CommonMethods::fun.startPush();
    auto& k = StaticKeyEngine::key;
    // Uses the listener that startPush installed, which proves the link from the service to the
    // handler; the later events call the handler directly.
    calls.listener(PushEvent::Opened, notificationOf(opened({{"screenKey", "careerTab"}})));
    EXPECT_EQ(k.ONESINAL_SCREENKEY, "careerTab");
    notify(PushEvent::Opened, "{broken");
    EXPECT_EQ(k.ONESINAL_SCREENKEY, "careerTab");  // unreadable: unchanged
    // Readable but without a key, so the earlier tab is dropped. Otherwise the game could open a
    // tab that belongs to an older notification.
    notify(PushEvent::Opened, opened({{"title", "no key"}}));
    EXPECT_EQ(k.ONESINAL_SCREENKEY, "");
    EXPECT_EQ(k.ONESIGNAL_MSG, "");  // an opened notification leaves no message
}

TEST_F(Push, TheLatestForegroundMessageIsShownOnceUnderLiveUpdate) {
    DialogLayer* dialogs = useDialogs();

    // Only one message is kept. The second replaces the first before anything is shown, so "First"
    // never appears.
    notify(PushEvent::Foreground, R"({"extras":{"title":"First","alert":"old"}})");
    notify(PushEvent::Foreground, R"({"extras":{"title":"Score","alert":"India 200/3"}})");
    EXPECT_EQ(StaticKeyEngine::key.ONESIGNAL_MSG, "Score\nIndia 200/3");
    CommonMethods::fun.showOneSignalNotify();
    EXPECT_TRUE(dialogs->isOpen());
    EXPECT_EQ(dialogs->currentTitle(), "Live Update");
    EXPECT_EQ(dialogs->currentText(), "Score\nIndia 200/3");
    ASSERT_EQ(dialogs->buttonCount(), 1u);
    // Showing the message also clears it; that is why the second call below neither opens nor
    // queues a dialog.
    EXPECT_EQ(StaticKeyEngine::key.ONESIGNAL_MSG, "");
    dialogs->press(0);
    CommonMethods::fun.showOneSignalNotify();
    EXPECT_FALSE(dialogs->isOpen());
    EXPECT_EQ(dialogs->queued(), 0u);
}

TEST_F(Push, AMessageWithNothingToShowOpensNothing) {
    DialogLayer* dialogs = useDialogs();
    // Blank fields and missing fields are treated alike: no message is stored.
    notify(PushEvent::Foreground, R"({"extras":{"title":"","alert":""}})");
    notify(PushEvent::Foreground, R"({"extras":{}})");
    EXPECT_EQ(StaticKeyEngine::key.ONESIGNAL_MSG, "");
    CommonMethods::fun.showOneSignalNotify();
    EXPECT_FALSE(dialogs->isOpen());

    // A title alone is shown alone, and an empty message after it leaves it pending.
    notify(PushEvent::Foreground, R"({"extras":{"title":"Toss won"}})");
    // A title of only spaces counts as empty too. If it were stored, it would wipe out the "Toss
    // won" still waiting.
    notify(PushEvent::Foreground, R"({"extras":{"title":" ","alert":""}})");
    CommonMethods::fun.showOneSignalNotify();
    ASSERT_TRUE(dialogs->isOpen());
    EXPECT_EQ(dialogs->currentText(), "Toss won");
}

TEST_F(Push, AMessageDialogRunsItsContinuationWhenDismissed) {
    DialogLayer* dialogs = useDialogs();
    int continued = 0;
    // True means that a dialog is up, and the continuation then waits for the button.
    EXPECT_TRUE(CommonMethods::fun.displayNotification("Internet Error", "Lost.", [&] { ++continued; }));
    EXPECT_EQ(continued, 0);
    dialogs->press(0);
    EXPECT_EQ(continued, 1);
}

TEST_F(Push, WithoutDialogsAMessageContinuesAtOnce) {
    int continued = 0;
    // No layer is attached, so nobody could ever press a button. The continuation runs at once and
    // the result is false; otherwise the caller's flow would stop here.
    EXPECT_FALSE(CommonMethods::fun.displayNotification("Internet Error", "Lost.", [&] { ++continued; }));
    EXPECT_EQ(continued, 1);
    StaticKeyEngine::key.ONESIGNAL_MSG = "a\nb";
    // The message is used up even though there was nowhere to show it.
    CommonMethods::fun.showOneSignalNotify();
    EXPECT_EQ(StaticKeyEngine::key.ONESIGNAL_MSG, "");
    // A question differs from a message: without a dialog there is no answer, so the callback is
    // not run and the count stays at 1.
    EXPECT_FALSE(CommonMethods::fun.showYesNo("Confirm?", "x", "Yes", "No", [&](bool) { ++continued; }));
    EXPECT_EQ(continued, 1);
}

TEST_F(Push, TagsDescribeThePlayer) {
    Options o;
    o.headless = true;
    o.settings["app-id"] = "com.example.test";
    Application application(o);
    // Tags need the application's settings but no dialogs, so the layer may be null.
    CommonMethods::fun.attach(&application, nullptr);
    usePush();
    auto& k = StaticKeyEngine::key;
    k.DEVICE_OS = "android";
    k.DEVICE_VERSION = "1.0.3";

    CommonMethods::fun.storeUserDataToOneSignal();  // never signed in
    ASSERT_EQ(calls.tagSets.size(), 1u);
    // The version tag joins DEVICE_OS and DEVICE_VERSION with an underscore. All values are text,
    // numbers and flags included, and a player without data still gets the full set with "", "0"
    // and "false".
    EXPECT_EQ(calls.tagSets[0], (PushTags{{"version", "android_1.0.3"},
                                          {"fbID", ""},
                                          {"totalMatch", "0"},
                                          {"trainStatus", "false"},
                                          {"emailID", ""},
                                          {"appID", "com.example.test"}}));

    auto& u = UserData::key;
    u.FB_ID = "10001";
    u.EMAIL_ID = "p@example.com";
    u.TOTAL_MATCH = 12;
    // The training trophy is what turns trainStatus to "true".
    u.TROPHY_DATA["training"] = true;
    CommonMethods::fun.storeUserDataToOneSignal();
    ASSERT_EQ(calls.tagSets.size(), 2u);
    EXPECT_EQ(calls.tagSets[1], (PushTags{{"version", "android_1.0.3"},
                                          {"fbID", "10001"},
                                          {"totalMatch", "12"},
                                          {"trainStatus", "true"},
                                          {"emailID", "p@example.com"},
                                          {"appID", "com.example.test"}}));
}

TEST_F(Push, NoTagsWhereTheDeviceCannotTakeThem) {
    // Either switch alone is enough to hold the tags back: first an unsupported device, then a
    // supported one whose service is unavailable.
    for (auto [supported, available] : {std::pair{false, true}, std::pair{true, false}}) {
        calls = {};
        calls.supported = supported;
        calls.available = available;
        usePush();
        CommonMethods::fun.storeUserDataToOneSignal();
        EXPECT_TRUE(calls.tagSets.empty());
    }
    // Drops the service itself; the call after it must simply do nothing.
    CommonMethods::fun.release();
    CommonMethods::fun.storeUserDataToOneSignal();  // no service at all
}

// ---------------------------------------------------------------- a headless run

class PushRun : public ::testing::Test {
protected:
    void SetUp() override {
        StaticKeyEngine::resetForTests();
        UserData::resetForTests();
    }
    // Sets up a full headless run in a temporary folder. All settings, the inbox and the script
    // have to be in place first, because the application is built from the options at the end.
    void start(const std::string& script = {}) {
        Options o;
        o.headless = true;
        o.dataDir = dir.path() / "data";
        o.assetsDir = PV_SOURCE_ASSETS;
        o.settings = offlineSettings();
        // The folder in which the desktop service looks for notification files.
        o.settings["push-dir"] = (dir.path() / "inbox").string();
        o.settings["analytics-log"] = "on";
        o.settings["rewarded-video"] = "on";
        std::filesystem::create_directories(dir.path() / "inbox");
        if (!script.empty()) {
            o.script = dir.path() / "run.script";
            // The temporary stream closes at the end of this statement, so the whole script is on
            // disk before the application is created.
            std::ofstream(*o.script) << script;
        }
        app = std::make_unique<Application>(o);
        // The game holds on to the application, so it is made after it and, in TearDown, destroyed
        // before it.
        game = std::make_unique<PVL>(*app);
    }
    void load() {
        // Runs frames until the assets are in, with a cap of 600 so that a failed load ends in a
        // failed test and not in an endless loop.
        for (int i = 0; i < 600 && !game->root()->loaded(); ++i) app->frame();
        ASSERT_TRUE(game->root()->loaded());
    }
    void TearDown() override {
        game.reset();
        app.reset();
        StaticKeyEngine::resetForTests();
        UserData::resetForTests();
    }
    // Declared first and so destroyed last: the folder outlives the application and the game that
    // write into it.
    test::TempDir dir;
    std::unique_ptr<Application> app;
    std::unique_ptr<PVL> game;
};

TEST_F(PushRun, AScriptDeliversAForegroundMessageAndAnOpenedTabKey) {
    // Raw and plain literals join into three script lines. Each push line is the command, the kind
    // and then JSON up to the line's end, which is why the "\n" parts are separate. The tab key
    // sits one level down inside custom, whose quotes are escaped as in a real payload.
    start(
        "wait 3000\n"
        R"(push foreground {"extras":{"title":"Live Score","alert":"India 200/3 in 40 overs"}})"
        "\n"
        R"(push opened {"extras":{"custom":"{\"a\":{\"screenKey\":\"liveTab_today\"}}"}})"
        "\n");
    ASSERT_EQ(app->run(), 0);
    ASSERT_TRUE(game->root()->loaded());
    auto& k = StaticKeyEngine::key;
    // The message is stored but not shown by its arrival; it waits until the game calls
    // showOneSignalNotify.
    EXPECT_EQ(k.ONESIGNAL_MSG, "Live Score\nIndia 200/3 in 40 overs");
    EXPECT_EQ(k.ONESINAL_SCREENKEY, "liveTab_today");
    CommonMethods::fun.showOneSignalNotify();
    EXPECT_EQ(game->dialogs()->currentTitle(), "Live Update");
    EXPECT_EQ(game->dialogs()->currentText(), "Live Score\nIndia 200/3 in 40 overs");
}

TEST_F(PushRun, AScriptPushNeedsAKind) {
    // "sideways" is neither foreground nor opened. The run has to end with an error code instead
    // of skipping the line.
    start("wait 100\npush sideways {}\n");
    EXPECT_NE(app->run(), 0);
}

TEST_F(PushRun, FilesDroppedIntoThePushFolderAreDeliveredAndRemoved) {
    start();
    load();
    const auto inbox = dir.path() / "inbox";
    std::ofstream(inbox / "opened-1.json") << opened({{"screenKey", "careerTab"}});
    std::ofstream(inbox / "note.json") << R"({"extras":{"title":"Toss","alert":"Won"}})";
    std::ofstream(inbox / "readme.txt") << "not a notification";
    // Delivery comes with the running frames and not at the moment a file is written, so the loop
    // leaves time for the folder to be read.
    for (int i = 0; i < 61; ++i) app->frame();
    EXPECT_EQ(StaticKeyEngine::key.ONESINAL_SCREENKEY, "careerTab");
    EXPECT_EQ(StaticKeyEngine::key.ONESIGNAL_MSG, "Toss\nWon");
    EXPECT_FALSE(std::filesystem::exists(inbox / "opened-1.json"));
    EXPECT_FALSE(std::filesystem::exists(inbox / "note.json"));
    // Only the .json files are picked up and removed; anything else in the folder is left alone.
    EXPECT_TRUE(std::filesystem::exists(inbox / "readme.txt"));
}

TEST_F(PushRun, StartUpStartsEveryServiceInOrder) {
    start();
    // The run must have chosen the real desktop service by itself; the cast fails for any other
    // kind.
    auto* push = dynamic_cast<DesktopPush*>(CommonMethods::fun.push());
    ASSERT_NE(push, nullptr);
    EXPECT_TRUE(push->started());  // before the assets load
    EXPECT_TRUE(push->notificationsEnabled());
    EXPECT_EQ(push->appId(), app->options().setting("push-app-id"));
    // Push starts with the game, analytics only during loading, so at this point it must still be
    // off.
    EXPECT_FALSE(GAtrack::track.tracking());
    load();

    // Tags went out once the menu showed.
    ASSERT_FALSE(push->lastTags().empty());
    // The first and last tags show that the complete set was sent, in its usual order.
    EXPECT_EQ(push->lastTags().front().first, "version");
    EXPECT_EQ(push->lastTags().back(),
              (std::pair<std::string, std::string>{"appID", app->options().setting("app-id")}));

    // Analytics started on "ADD_COMMON_LIB", and the menu's view followed.
    EXPECT_TRUE(GAtrack::track.tracking());
    std::ifstream in(dir.path() / "data" / "analytics.jsonl");
    std::vector<std::string> views;
    // The log holds one JSON object per line. Only views are collected, but the account is checked
    // on every line.
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line);
        if (j["kind"] == "view") views.push_back(j["name"]);
        EXPECT_EQ(j["account"], app->options().setting("analytics-id"));
    }
    EXPECT_EQ(views, (std::vector<std::string>{"Home", "MenuPage"}));

    // The advertising wrapper listens: a video loads and is announced to the next request.
    int announced = 0;
    app->stage().broadcasts().addEventListener("VIDEO_REWARD_AVAILABLE", [&](Event&) { ++announced; });
    // Nothing is loaded yet, so this request only sets the loading off. After the frames below the
    // second request finds the video ready and announces it, which makes exactly one event.
    AdLeader::ad.requestRewardVideo();
    for (int i = 0; i < 70; ++i) app->frame();
    AdLeader::ad.requestRewardVideo();
    EXPECT_EQ(announced, 1);
}

}  // namespace
