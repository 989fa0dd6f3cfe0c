// Analytics and the rewarded video: the wrappers' state machines against
// scripted services, and the desktop stand-ins.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ServiceDoubles.hpp"
#include "game/data/StaticKeyEngine.hpp"
#include "game/services/AdLeader.hpp"
#include "game/services/GAtrack.hpp"
#include "game/services/desktop/JsonLinesAnalytics.hpp"
#include "game/services/desktop/StandInVideo.hpp"
#include "platform/display/Stage.hpp"
#include "platform/runtime/Application.hpp"
#include "platform/ui/Button.hpp"
#include "../support/TempDir.hpp"

using namespace pv;
using namespace pv::game;
using namespace pv::game::services;

namespace {

// ---------------------------------------------------------------- analytics

class Analytics : public ::testing::Test {
protected:
    // The tracker is global and outlives the fixture, while the service set on it writes into this
    // fixture's log. Releasing it here keeps a later test from reaching a destroyed vector.
    void TearDown() override { GAtrack::track.release(); }
    std::vector<std::string> log;
};

TEST_F(Analytics, InitStartsTheTrackerAndSendsHome) {
    GAtrack::track.setService(std::make_unique<test::RecordingAnalytics>(log), "UA-TEST");
    GAtrack::track.setPage("before init");  // no tracker yet: nothing goes out
    GAtrack::track.init();
    GAtrack::track.setPage("MenuPage");
    GAtrack::track.setEvent("MenuScreen.playBtn", "Button");
    // The first two entries come from init() alone. The view asked for before init() must be
    // absent, not delayed, so the whole list is compared.
    EXPECT_EQ(log, (std::vector<std::string>{"tracker UA-TEST", "view Home", "view MenuPage",
                                             "event MenuScreen.playBtn|Button"}));
}

TEST_F(Analytics, AMissingServiceSendsNothing) {
    GAtrack::track.setService(std::make_unique<test::RecordingAnalytics>(log, false), "UA-TEST");
    GAtrack::track.init();
    GAtrack::track.setPage("MenuPage");
    GAtrack::track.setEvent("GamePage.muteBtn", "Button");
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(GAtrack::track.tracking());

    GAtrack::track.release();  // and no service at all
    GAtrack::track.init();
    // No check follows: the test passes when these calls return with no service set.
    GAtrack::track.setPage("MenuPage");
}

// A file that cannot be opened gives an empty list. A line that is not valid JSON makes parse()
// throw, so a broken or half-written line fails the calling test.
std::vector<nlohmann::json> lines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

TEST_F(Analytics, TheDesktopLogAppendsOneLinePerReport) {
    test::TempDir dir;
    const auto file = dir.path() / "analytics.jsonl";
    // Each round sets up a new logger on the same file and writes three lines: the tracker, the
    // Home view and the event. Six lines in total prove that the second logger did not truncate
    // the file.
    for (int run = 0; run < 2; ++run) {
        GAtrack::track.setService(std::make_unique<JsonLinesAnalytics>(file, true), "UA-LOG");
        GAtrack::track.init();
        GAtrack::track.setEvent("EndPage.menuBtn", "Button");
    }
    auto got = lines(file);
    ASSERT_EQ(got.size(), 6u);  // a second run appends
    EXPECT_EQ(got[0]["kind"], "tracker");
    EXPECT_EQ(got[1]["kind"], "view");
    EXPECT_EQ(got[1]["name"], "Home");
    EXPECT_EQ(got[2]["category"], "EndPage.menuBtn");
    EXPECT_EQ(got[2]["action"], "Button");
    // Index 5 is the event of the second round, so this shows that the account is written with an
    // event as well as with the tracker line.
    EXPECT_EQ(got[5]["account"], "UA-LOG");
    EXPECT_TRUE(got[5]["time"].is_number());
}

TEST_F(Analytics, TheDesktopLogIsOffUnlessTurnedOn) {
    test::TempDir dir;
    const auto file = dir.path() / "analytics.jsonl";
    GAtrack::track.setService(std::make_unique<JsonLinesAnalytics>(file, false), "UA-LOG");
    GAtrack::track.init();
    GAtrack::track.setPage("MenuPage");
    // Looks for the file itself, not for empty content: a log that is off must not even create it.
    EXPECT_FALSE(std::filesystem::exists(file));
}

// ---------------------------------------------------------------- rewarded video

class RewardedVideo : public ::testing::Test {
protected:
    void SetUp() override {
        StaticKeyEngine::resetForTests();
        // Both listeners are in place before start() hands the stage to the ad wrapper, so the
        // events list holds the broadcasts from the very first one, in order.
        stage.broadcasts().addEventListener("VIDEO_REWARD_AVAILABLE",
                                            [this](Event&) { events.push_back("available"); });
        stage.broadcasts().addEventListener("VIDEO_REWARD_STATUS", [this](Event& e) {
            // A payload without a result is recorded as "?", which shows up as a mismatch in the
            // compared list instead of an exception inside the listener.
            events.push_back(e.data.is_object() && e.data.contains("result") ? e.data["result"].get<std::string>()
                                                                             : "?");
        });
    }
    void TearDown() override {
        // AdLeader::ad is global too, and it was given this fixture's stage and a service built on
        // calls. It has to let go of both before those members are destroyed.
        AdLeader::ad.release();
        StaticKeyEngine::resetForTests();
    }
    // DEVICE_OS must be set before init(), which decides by it whether the service is started:
    // "android" gives one start, "ios" none. Without an argument the string is empty, and the
    // service's results still arrive.
    void start(std::string os = "") {
        StaticKeyEngine::key.DEVICE_OS = std::move(os);
        AdLeader::ad.setService(std::make_unique<test::ScriptedAds>(calls), "ads-app", "ads-token");
        AdLeader::ad.init(stage);
    }
    // A video loaded and announced to a match.
    void loadVideo() {
        // Two requests are needed: the first asks for a video, and the second finds it loaded and
        // announces it. The announcement is then cleared, so a test's expected list begins with
        // what happens after loading, and calls.requests stands at 1.
        AdLeader::ad.requestRewardVideo();
        calls.emit(AdResult::VideoAvailable);
        AdLeader::ad.requestRewardVideo();
        events.clear();
    }
    static AdLeader& ad() { return AdLeader::ad; }

    Stage stage{800, 480};
    test::AdCalls calls;
    std::vector<std::string> events;
};

TEST_F(RewardedVideo, TheServiceStartsOnAndroidOnlyButListensEverywhere) {
    start("android");
    ASSERT_EQ(calls.starts.size(), 1u);
    EXPECT_EQ(calls.starts[0], (std::pair<std::string, std::string>{"ads-app", "ads-token"}));
    EXPECT_TRUE(calls.handler);
    EXPECT_FALSE(ad().settings().noticeOnComplete);
    EXPECT_FALSE(ad().settings().noticeOnReward);
    EXPECT_TRUE(ad().settings().extraParameters.empty());

    ad().release();
    // Done after the release, so the old service is gone when its record is wiped. Without the
    // reset, the start and the handler left from the Android round would distort the checks for
    // "ios".
    calls = {};
    start("ios");
    EXPECT_TRUE(calls.starts.empty());
    EXPECT_TRUE(calls.handler);
}

TEST_F(RewardedVideo, AVideoLoadedLaterIsAnnouncedOnlyAtTheNextRequest) {
    start();
    ad().requestRewardVideo();
    EXPECT_EQ(calls.requests, 1);
    calls.emit(AdResult::VideoAvailable);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(ad().rewardReady());
    ad().requestRewardVideo();
    EXPECT_EQ(events, (std::vector<std::string>{"available"}));
    // The second request was answered from the ready flag, so the count stays at the one made
    // before the video was loaded.
    EXPECT_EQ(calls.requests, 1);  // the loaded video serves: nothing new is asked
}

TEST_F(RewardedVideo, WatchedToTheEndIsASuccess) {
    start();
    loadVideo();
    ad().showRewards();
    EXPECT_EQ(calls.shows, 1);
    // The flag drops as soon as the show begins, not when it ends, so the same video cannot be
    // offered twice.
    EXPECT_FALSE(ad().rewardReady());
    calls.emit(AdResult::VideoStarted);
    // A start is no outcome: the listener hears nothing until the video is closed.
    EXPECT_TRUE(events.empty());
    calls.emit(AdResult::ClosedAfterEnd);
    EXPECT_EQ(events, (std::vector<std::string>{"success"}));
    EXPECT_FALSE(ad().showing());
}

TEST_F(RewardedVideo, ClosedEarlyFails) {
    start();
    loadVideo();
    ad().showRewards();
    calls.emit(AdResult::VideoStarted);
    calls.emit(AdResult::ClosedBeforeEnd);
    EXPECT_EQ(events, (std::vector<std::string>{"failed"}));
}

TEST_F(RewardedVideo, AShowWithoutAVideoLoadsOneAndFailsAtOnce) {
    start();
    ad().showRewards();
    EXPECT_EQ(calls.shows, 0);
    // The failed show asks for a video itself, so a later one has a chance to succeed.
    EXPECT_EQ(calls.requests, 1);
    // No result was emitted by the test, so the failure must have been broadcast from within
    // showRewards(). A match waiting for an answer gets it at once.
    EXPECT_EQ(events, (std::vector<std::string>{"failed"}));
}

TEST_F(RewardedVideo, AVideoThatCannotBeShownFails) {
    start();
    loadVideo();
    // Switched off after loading, so the video counts as ready and the refusal comes from the show
    // call itself, a different path from the show without a video above.
    calls.showSucceeds = false;
    ad().showRewards();
    EXPECT_EQ(events, (std::vector<std::string>{"failed"}));
    EXPECT_FALSE(ad().showing());
}

TEST_F(RewardedVideo, AShowThatEndsInAnErrorFailsOnce) {
    for (AdResult r : {AdResult::VideoNotAvailable, AdResult::Error, AdResult::Unable}) {
        // The wrapper and the records are shared by the three rounds. Releasing and clearing them
        // gives each result a fresh start, so an event from one round cannot satisfy the next.
        ad().release();
        calls = {};
        events.clear();
        start();
        loadVideo();
        ad().showRewards();
        calls.emit(r);
        // The first result has already ended the show, so the repeated one must not add a second
        // "failed".
        calls.emit(r);
        EXPECT_EQ(events, (std::vector<std::string>{"failed"})) << static_cast<int>(r);
    }
}

// Each row emits one result without a show in progress. Unable leaves the flag as it was, which is
// why it has a row for either state; the two closing results report their outcome even though
// showRewards() was not called.
struct ResultCase {
    AdResult result;
    bool readyBefore;
    bool readyAfter;
    std::vector<std::string> events;
};

void PrintTo(const ResultCase& c, std::ostream* os) {
    *os << "result " << static_cast<int>(c.result) << (c.readyBefore ? " with a video" : " without a video");
}

class RewardedVideoResults : public RewardedVideo, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(RewardedVideoResults, SetTheFlagAndReport) {
    const ResultCase& c = GetParam();
    start();
    // loadVideo() also empties events, so a row that starts with a video still compares against
    // just what its own result caused.
    if (c.readyBefore) loadVideo();
    calls.emit(c.result);
    EXPECT_EQ(ad().rewardReady(), c.readyAfter);
    EXPECT_EQ(events, c.events);
}

INSTANTIATE_TEST_SUITE_P(Table, RewardedVideoResults,
                         ::testing::Values(ResultCase{AdResult::VideoAvailable, false, true, {}},
                                           ResultCase{AdResult::VideoNotAvailable, true, false, {}},
                                           ResultCase{AdResult::Error, true, false, {}},
                                           ResultCase{AdResult::VideoStarted, true, false, {}},
                                           ResultCase{AdResult::ClosedAfterEnd, true, false, {"success"}},
                                           ResultCase{AdResult::ClosedBeforeEnd, true, false, {"failed"}},
                                           ResultCase{AdResult::Unable, true, true, {}},
                                           ResultCase{AdResult::Unable, false, false, {}}));

TEST_F(RewardedVideo, WithoutAServiceNothingBreaks) {
    // No service is set, but init() still receives the stage, which is all showRewards() needs to
    // broadcast a failure. The caller is answered instead of being left waiting.
    ad().init(stage);
    ad().requestRewardVideo();
    ad().showRewards();
    EXPECT_EQ(events, (std::vector<std::string>{"failed"}));
}

// ---------------------------------------------------------------- the desktop stand-in

class StandIn : public ::testing::Test {
protected:
    void SetUp() override {
        StaticKeyEngine::resetForTests();
        Options o;
        o.headless = true;
        o.screenWidth = 800;
        o.screenHeight = 480;
        app = std::make_unique<Application>(o);
        app->stage().setStageSize(800, 480);
        app->stage().broadcasts().addEventListener("VIDEO_REWARD_AVAILABLE",
                                                   [this](Event&) { events.push_back("available"); });
        app->stage().broadcasts().addEventListener(
            "VIDEO_REWARD_STATUS", [this](Event& e) { events.push_back(e.data["result"].get<std::string>()); });
    }
    void TearDown() override {
        AdLeader::ad.release();
        app.reset();
    }
    // As the tests below use them, 5 is the length of the video and 1 its loading time, both in
    // seconds. Ownership moves to AdLeader::ad, so the returned raw pointer is good only until the
    // service is released or replaced.
    StandInVideo* use(bool available) {
        auto video = std::make_unique<StandInVideo>(*app, available, 5, 1);
        StandInVideo* raw = video.get();
        AdLeader::ad.setService(std::move(video), "ads-app", "ads-token");
        AdLeader::ad.init(app->stage());
        return raw;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) app->frame();
    }
    // A failed ASSERT leaves just this helper and the calling test runs on, so callers check the
    // outcome themselves. The touch lands in the middle of the button: bounds from x 700 with a
    // width of 40 are touched at 720.
    void tapClose(StandInVideo* video) {
        ASSERT_NE(video->layer(), nullptr);
        Node* close = video->layer()->getChildByName("closeBtn");
        ASSERT_NE(close, nullptr);
        Rect b = close->boundsIn(nullptr);
        Vec2 c{b.x + b.width / 2, b.y + b.height / 2};
        app->touch(0, TouchPhase::Began, c);
        app->touch(0, TouchPhase::Ended, c);
        frames(2);
    }

    std::unique_ptr<Application> app;
    std::vector<std::string> events;
};

TEST_F(StandIn, AVideoWatchedToTheEndAndClosedEarnsTheReward) {
    StandInVideo* video = use(true);
    AdLeader::ad.requestRewardVideo();
    frames(61);  // the load takes a second
    EXPECT_TRUE(AdLeader::ad.rewardReady());
    // Loading alone announces nothing; this second request produces the "available" event.
    AdLeader::ad.requestRewardVideo();
    EXPECT_EQ(events, (std::vector<std::string>{"available"}));

    AdLeader::ad.showRewards();
    ASSERT_NE(video->layer(), nullptr);
    // The last child has the topmost place in the display list, so the video lies over the whole
    // game.
    EXPECT_EQ(app->stage().childAt(app->stage().numChildren() - 1), video->layer());
    // 302 frames: 300 for the five seconds and two to spare, so that rounding in the summed frame
    // times cannot leave the video just short of its end.
    frames(5 * 60 + 2);
    // Running out does not take the layer away, as tapClose() still has to find it; the tap on the
    // close button does.
    EXPECT_TRUE(video->finished());
    tapClose(video);
    EXPECT_EQ(video->layer(), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"available", "success"}));
}

TEST_F(StandIn, AVideoClosedEarlyFailsAndTheNextMatchLoadsAnother) {
    StandInVideo* video = use(true);
    AdLeader::ad.requestRewardVideo();
    frames(61);
    AdLeader::ad.showRewards();
    // One second of the five, so the close button is tapped well before the end.
    frames(60);
    EXPECT_FALSE(video->finished());
    tapClose(video);
    // There is no "available" in front, unlike in the test above, because no second request was
    // made after the load.
    EXPECT_EQ(events, (std::vector<std::string>{"failed"}));
    // Closing uses the video up, even when it was not watched to the end. The next request
    // therefore has to go through the full loading second again.
    EXPECT_FALSE(video->loaded());
    AdLeader::ad.requestRewardVideo();
    frames(61);
    EXPECT_TRUE(AdLeader::ad.rewardReady());
}

TEST_F(StandIn, WithoutVideosTheReviewIsNeverOfferedAndAShowFails) {
    StandInVideo* video = use(false);
    AdLeader::ad.requestRewardVideo();
    // Twice the loading time, so the missing announcement cannot be put down to a wait that was
    // too short.
    frames(120);
    AdLeader::ad.requestRewardVideo();
    EXPECT_TRUE(events.empty());
    AdLeader::ad.showRewards();
    EXPECT_EQ(video->layer(), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"failed"}));
}

TEST_F(StandIn, TheVideoWaitsWhileTheGameIsInTheBackground) {
    StandInVideo* video = use(true);
    AdLeader::ad.requestRewardVideo();
    frames(61);
    AdLeader::ad.showRewards();
    app->stage().stop();
    // 600 frames are twice the video's length, so a clock that kept running while the stage is
    // stopped would be noticed.
    frames(10 * 60);
    EXPECT_FALSE(video->finished());
    app->stage().start();
    // The full length is run once more, which is enough even though no time counted before or
    // during the stop.
    frames(5 * 60 + 2);
    EXPECT_TRUE(video->finished());
}

}  // namespace
