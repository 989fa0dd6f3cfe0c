// The result screen on a headless game, its top-player read answered by a
// small remoting server on loopback that also serves the profile pictures.
#include <gtest/gtest.h>

#include "BuildPaths.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>

#include "OverlayHost.hpp"
#include "ServiceDoubles.hpp"
#include "ShellFixture.hpp"
#include "game/basescreen/BaseEndScreen.hpp"
#include "game/basescreen/TopPlayer.hpp"
#include "game/custom/MaskedImageLoader.hpp"
#include "game/services/GAtrack.hpp"
#include "game/util/ToastLumo.hpp"
#include "platform/net/MiniHttpServer.hpp"
#include "platform/net/amf/Remoting.hpp"
#include "platform/ui/Button.hpp"

using namespace pv;
using namespace pv::game;
using nlohmann::json;
namespace gt = pv::game::test;
using gt::OverlayHost;
using gt::StarBroadcasts;

namespace {

// Returns an encoded picture of one flat colour, or an empty buffer when encoding fails.
std::vector<uint8_t> pngPicture(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 40, 160, 220, 255));
    // The memory stream cannot grow, so the encoded picture must fit into these 64 KiB; a flat
    // colour compresses to far less.
    std::vector<uint8_t> buf(1 << 16);
    SDL_RWops* rw = SDL_RWFromMem(buf.data(), static_cast<int>(buf.size()));
    // The final 0 keeps the stream open, because its position, read next, is the number of bytes
    // written.
    int rc = IMG_SavePNG_RW(s, rw, 0);
    Sint64 size = SDL_RWtell(rw);
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    buf.resize(rc == 0 && size > 0 ? static_cast<size_t>(size) : 0);
    return buf;
}

// The game server's "pitchvale.getTopper" and the social network's pictures.
class FakeServer {
public:
    // The handler captures this, so the object must stay where it was built; the fixture holds it
    // through a unique_ptr. Port 0 lets the system pick a free port, which base() then reports.
    FakeServer() : http_([this](const HttpRequest& r) { return handle(r); }) { http_.listen(0); }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(http_.port()); }
    void poll() { http_.poll(0); }

    // Stays in force for later calls until a test replaces it.
    json topper = nullptr;  // the next reply
    bool picturesServed = true;
    int topperCalls = 0;
    // Remoting targets nobody expected; a test can demand that this stays empty.
    std::vector<std::string> otherCalls;
    std::vector<std::string> pictureRequests;

private:
    // Tells the two services apart by method alone: a GET is a picture request, and anything else
    // is decoded as a remoting packet. Requests are recorded before they are answered, so refused
    // pictures count too.
    HttpReply handle(const HttpRequest& r) {
        if (r.method == "GET") {
            pictureRequests.push_back(r.target);
            if (!picturesServed) return HttpReply::text(404, "none");
            HttpReply reply;
            reply.contentType = "image/png";
            reply.body = pngPicture(100, 100);
            return reply;
        }
        auto messages = amf::decodeRequest(r.body);
        if (!messages) return HttpReply::text(400, "bad packet");
        std::vector<amf::Message> replies;
        // One packet may carry several messages, and each needs its own reply addressed to its
        // response name. The topper value goes out to all of them, whatever their target.
        for (const amf::Message& m : *messages) {
            if (m.target == "pitchvale.getTopper") ++topperCalls;
            else if (m.target != "pitchvale.getRank")  // the menu's ranking board reads on its own
                otherCalls.push_back(m.target);
            replies.push_back({amf::resultTarget(m.response), "null", amf::fromJson(topper)});
        }
        HttpReply reply;
        reply.contentType = amf::kAmfContentType;
        reply.body = amf::encodeResponse(replies);
        return reply;
    }
    // Declared last, so it is destroyed before the counters and lists that its handler writes to.
    MiniHttpServer http_;
};

// The value is filed under the name of the type: ("score", 900) gives {"type": "score", "data":
// [{"fb_id": "42", "user_name": "Asha Rao", "score": 900}]}.
json topperReply(const std::string& type, json value, json fbId = "42", json name = "Asha Rao") {
    return {{"type", type}, {"data", json::array({{{"fb_id", fbId}, {"user_name", name}, {type, value}}})}};
}

// Runs a result screen under a host that records its navigation events, with star broadcasts and
// analytics lines captured as well. Tests call start() first, then fill() and setVisible(true):
// filling prepares the stars, showing starts the fly-in and the top-player read.
class EndScreen : public gt::Shell {
protected:
    void start(bool withServer = true) {
        // The held top player is static, so an earlier test's reply could otherwise suppress this
        // one's request.
        BaseEndScreen::resetForTests();
        if (withServer) {
            server = std::make_unique<FakeServer>();
            // The address exists only once the server listens, and the settings are filled before
            // the game starts with them.
            settings["game-server"] = server->base();
            settings["picture-base"] = server->base() + "/pics/";
        } else {
            settings["game-server"] = "http://127.0.0.1:9";  // nothing listens there
        }
        Shell::start(480, 270);  // the canvas of a 16:9 phone, with few pixels to draw per frame
        // The server is polled from the game's own loop, so requests are answered only while
        // frames run. That lets a test look at the pending state before any reply can arrive.
        if (server) app->addPump([this](int) { server->poll(); }, nullptr);
        frames(121);  // the splash, which takes the touches, is gone 2 s after loading
        host = root()->addChild(std::make_unique<OverlayHost>());
        end = host->addChild(std::make_unique<BaseEndScreen>());
        stars = std::make_unique<StarBroadcasts>(app->stage());
        services::GAtrack::track.setService(std::make_unique<pv::test::RecordingAnalytics>(analytics), "UA-TEST");
        services::GAtrack::track.init();
        // Drops what was recorded so far, so the tests see their own events.
        analytics.clear();
    }
    // The order matters. The star recorder was built on the app's stage and goes before the shell.
    // The server goes after it, because the app's pump calls server->poll() through the fixture.
    void TearDown() override {
        stars.reset();
        services::GAtrack::track.release();
        Shell::TearDown();
        server.reset();
        BaseEndScreen::resetForTests();
    }
    // A won innings of 64 from 40 balls with 3 sixes and 7 fours; tests vary the star award and
    // the message.
    void fill(uint32_t totalStar, const std::string& msg = "") {
        end->updateData("WIN", 64, 40, 3, 7, totalStar, "nextPool", msg);
    }
    // Frames until the pending top-player read is answered (or given up).
    void awaitTopper() {
        // Gives up after 300 frames, 5 s of game time, without failing; the caller's own checks
        // then show what is missing.
        for (int i = 0; i < 300 && end->topperPending(); ++i) frames(1);
    }
    // Frames until the panel's picture has arrived or failed.
    void awaitPicture() {
        // Needs the server. The loop ends on the first recorded request, before the picture itself
        // is in, and the five frames below give the reply time to arrive. With a request already
        // recorded from earlier it does not wait at all.
        auto* img = dynamic_cast<ImageLoader*>(end->topperPanel()->getChildByName("userImg"));
        for (int i = 0; i < 300 && img && !img->isLoaded() && server->pictureRequests.empty(); ++i) frames(1);
        frames(5);
    }
    std::string panelText(const char* name) {
        auto* t = dynamic_cast<TextField*>(end->topperPanel()->getChildByName(name));
        // The question mark keeps a missing field apart from one whose text is empty.
        return t ? t->text() : "?";
    }
    std::string titleText() { return dynamic_cast<TextField*>(end->topperTitle())->text(); }
    // Goes through a real tap, so the button must be reachable on the screen. A failed assertion
    // leaves this helper but not the test that called it.
    void press(const std::string& name) {
        Button* b = end->button(name);
        ASSERT_NE(b, nullptr) << name;
        gt::tap(*app, *b);
    }

    std::unique_ptr<FakeServer> server;
    // The display tree owns the host and the screen; these two pointers only refer to them.
    OverlayHost* host = nullptr;
    BaseEndScreen* end = nullptr;
    std::unique_ptr<StarBroadcasts> stars;
    std::vector<std::string> analytics;
};

// The game is stepped at 60 frames a second. Rounding keeps a product that falls just under a
// whole number, as multiples of 0.1 can, from losing a frame.
int framesFor(double seconds) { return static_cast<int>(std::lround(seconds * 60)); }

}  // namespace

// Up to 50 stars each gets its own image. Above that the table follows 49 + award / 50 in whole
// numbers: 110 gives 49 + 2 = 51 and 5000 gives 49 + 100 = 149. The stagger drops from 0.5 s to
// 0.1 s between 4 and 5.
TEST(FlyingStars, CountAndStagger) {
    const std::pair<uint32_t, size_t> counts[] = {{0, 0},   {1, 1},    {4, 4},    {5, 5},    {50, 50},   {51, 50},
                                                  {99, 50}, {100, 51}, {110, 51}, {150, 52}, {5000, 149}};
    for (auto [award, images] : counts) EXPECT_EQ(BaseEndScreen::flyingStarCount(award), images) << award;
    EXPECT_DOUBLE_EQ(BaseEndScreen::flyStagger(4), 0.5);
    EXPECT_DOUBLE_EQ(BaseEndScreen::flyStagger(5), 0.1);
}

TEST_F(EndScreen, FillingShowsTheInningsAndPreparesTheStars) {
    start();
    end->updateData("LOSS", 17, 12, 1, 2, 0, "out", "");
    EXPECT_EQ(end->resultText(), "LOSS");
    EXPECT_EQ(end->scoreText(), "17");
    EXPECT_EQ(end->ballsText(), "12");
    EXPECT_EQ(end->sixText(), "1");
    EXPECT_EQ(end->fourText(), "2");
    EXPECT_EQ(end->starText(), "0");
    EXPECT_EQ(end->msgText(), "");
    // No message, no empty box on the card.
    ASSERT_NE(end->getChildByName("msgBox"), nullptr);
    EXPECT_FALSE(end->getChildByName("msgBox")->visible());
    EXPECT_FALSE(end->starPicture()->visible());
    EXPECT_TRUE(end->earnedStars().empty());

    end->updateData("WIN", 51, 30, 4, 5, 7, "winner", "You are the champion");
    EXPECT_EQ(end->msgText(), "You are the champion");
    EXPECT_TRUE(end->getChildByName("msgBox")->visible());
    EXPECT_TRUE(end->starPicture()->visible());
    ASSERT_EQ(end->earnedStars().size(), 7u);
    const Image* first = end->earnedStars().front();
    for (const Image* s : end->earnedStars()) {
        // Filling only prepares the images, stacked on one spot; they appear when the screen is
        // shown.
        EXPECT_FALSE(s->visible());
        EXPECT_DOUBLE_EQ(s->scaleX(), 0.6);
        EXPECT_DOUBLE_EQ(s->pivotX(), s->texture().width() / 2);
        EXPECT_EQ(s->x(), first->x());
        EXPECT_EQ(s->y(), first->y());
    }
    // Anchored at the middle, 100 to the left and 10 down, measured at its shown size.
    const double side = first->texture().width() * 0.6;
    EXPECT_DOUBLE_EQ(first->x(), MultiAlign::getMultiPos(MultiAlign::CENTER_MIDDLE, side, side).x - 100);
    // A second filling replaces the stars of the first.
    fill(3);
    EXPECT_EQ(end->earnedStars().size(), 3u);
    frames(1);
    // Counts the children themselves, so old images left in the display tree are caught even if
    // earnedStars() has forgotten them.
    EXPECT_EQ(
        std::count_if(end->children().begin(), end->children().end(), [](auto& c) { return c->name == "earnedStar"; }),
        3);
}

TEST_F(EndScreen, FlyInTimingFollowsTheAward) {
    start();
    struct Case {
        uint32_t award;
        size_t images;
        double stagger;
    };
    const Case cases[] = {{4, 4, 0.5}, {5, 5, 0.1}, {50, 50, 0.1}, {51, 50, 0.1}, {110, 51, 0.1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.award);
        // Set so that the check after showing proves the screen clears it.
        StaticKeyEngine::key.isGameRunning = true;
        fill(c.award);
        stars->log.clear();
        end->setVisible(true);
        EXPECT_FALSE(StaticKeyEngine::key.isGameRunning);
        ASSERT_EQ(stars->log.size(), 1u);
        EXPECT_EQ(stars->log[0], json({{"alignType", "left"}}));
        // These pointers are good only until the fly-in ends and the images are dropped, so they
        // are not read after the refresh.
        auto flying = end->earnedStars();
        ASSERT_EQ(flying.size(), c.images);
        const Vec2 start{flying[0]->x(), flying[0]->y()};
        for (const Image* s : flying) EXPECT_TRUE(s->visible());

        // Star i leaves at i x stagger: just after, it has moved and the next has not.
        const size_t last = c.images - 1;
        // Stops one frame before the last star leaves. For an award of 4 that star leaves at 3 x
        // 0.5 = 1.5 s, so 89 frames run here, and the two frames below reach 91, just past its
        // start.
        frames(framesFor(last * c.stagger) - 1);
        EXPECT_EQ(flying[last]->x(), start.x);
        if (last > 0) { EXPECT_NE(flying[last - 1]->x(), start.x); }
        frames(2);
        EXPECT_NE(flying[last]->x(), start.x);

        // The last arrives 1 s after it left; the refresh comes with it.
        const double broadcastAt = 1 + c.images * c.stagger;
        // Makes up the difference to one frame before the refresh. For four stars 91 have run and
        // 180 - 90 - 2 = 88 follow, which makes 179; the single frame below triggers it.
        frames(framesFor(broadcastAt) - framesFor(last * c.stagger) - 2);
        EXPECT_EQ(stars->refreshes(), 0u);
        EXPECT_EQ(end->earnedStars().size(), c.images);
        frames(1);
        EXPECT_EQ(stars->refreshes(), 1u);
        EXPECT_TRUE(end->earnedStars().empty());
        // Another second shows that the refresh is sent once.
        frames(60);
        EXPECT_EQ(stars->refreshes(), 1u);
        // Hiding lets the next round show the screen afresh, and it sends the counter back to the
        // right.
        end->setVisible(false);
        EXPECT_EQ(stars->log.back(), json({{"alignType", "right"}}));
    }
}

TEST_F(EndScreen, StarsLandOnTheCounterTurned) {
    start();
    fill(2);
    end->setVisible(true);
    auto flying = end->earnedStars();
    frames(framesFor(1.5));  // the second lands at 1.5 s; they go at 2 s
    // The counter's corner of the canvas, which the root offsets on a wide screen.
    const Vec2 target = flying[1]->parent()->globalToLocal(root()->localToGlobal({30, 25}));
    for (const Image* s : flying) {
        EXPECT_NEAR(s->x(), target.x, 1e-6);
        EXPECT_NEAR(s->y(), target.y, 1e-6);
        EXPECT_NEAR(s->scaleX(), 0.2, 1e-9);
        // The landing angle is a whole number of degrees from 90 to 269; the test fixes the range,
        // not the value.
        EXPECT_GE(s->rotation(), 90);
        EXPECT_LE(s->rotation(), 269);
        EXPECT_EQ(s->rotation(), std::floor(s->rotation()));
    }
}

TEST_F(EndScreen, NoStarsEarnedNoFlyInNoRefresh) {
    start();
    fill(0);
    end->setVisible(true);
    EXPECT_FALSE(end->starPicture()->visible());
    EXPECT_EQ(end->starText(), "0");
    // Two seconds, well past the 1 s at which the formula for the refresh would put it with no
    // stars.
    frames(120);
    EXPECT_EQ(stars->refreshes(), 0u);
}

TEST_F(EndScreen, NextDuringTheFlyInDropsTheStarsAndTheirRefresh) {
    start();
    fill(20);
    end->setVisible(true);
    frames(30);
    // Drops the broadcast sent on showing, so the log holds just what the press causes.
    stars->log.clear();
    press("nextBtn");
    EXPECT_FALSE(end->visible());
    EXPECT_EQ(host->events, std::vector<std::string>{"level_page"});
    EXPECT_EQ(stars->log, std::vector<json>{json({{"alignType", "right"}})});
    EXPECT_TRUE(end->earnedStars().empty());
    EXPECT_EQ(std::count(analytics.begin(), analytics.end(), "event EndPage.nextBtn|Button"), 1);
    const double nextScale = end->button("nextBtn")->scaleX();
    // Twenty stars would have refreshed the counter at 1 + 20 x 0.1 = 3 s, or 180 frames after
    // showing. These 240 frames go past that moment.
    frames(240);
    EXPECT_EQ(stars->refreshes(), 0u);
    EXPECT_EQ(end->button("nextBtn")->scaleX(), nextScale);  // the pulse stopped
    for (auto& c : end->children()) EXPECT_NE(c->name, "earnedStar");
}

TEST_F(EndScreen, RefillingDuringTheFlyInEndsIt) {
    start();
    fill(20);
    end->setVisible(true);
    frames(30);
    auto old = end->earnedStars();
    // Filling a visible screen ends the running fly-in but does not start another: the three new
    // stars wait until the screen is hidden and shown again.
    fill(3);  // while the twenty fly
    EXPECT_EQ(end->earnedStars().size(), 3u);
    frames(240);
    // Neither the refresh of the abandoned fly-in nor its clean-up of the new stars came.
    EXPECT_EQ(stars->refreshes(), 0u);
    EXPECT_EQ(end->earnedStars().size(), 3u);
    end->setVisible(false);
    fill(3);
    end->setVisible(true);
    // 1 + 3 x 0.5 = 2.5 s, the moment of the refresh for three stars. The count of 1 also shows
    // that the abandoned one never came.
    frames(framesFor(1 + 3 * 0.5));
    EXPECT_EQ(stars->refreshes(), 1u);
}

TEST_F(EndScreen, NextPulsesAndTheSocialButtonsTakeTurns) {
    struct Case {
        const char* os;
        std::vector<std::string> order;
    };
    // Without the rate button on iOS the turn passes straight to the next visible one, so the
    // cycle there has three steps instead of four.
    const Case cases[] = {{"android", {"fbLikeBtn", "rateAppBtn", "twitterBtn", "facebookBtn", "fbLikeBtn"}},
                          {"ios", {"fbLikeBtn", "twitterBtn", "facebookBtn", "fbLikeBtn", "twitterBtn"}}};
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.os);
        // Set before filling and showing, since the platform decides whether the rate button is
        // visible.
        StaticKeyEngine::key.DEVICE_OS = c.os;
        fill(0);
        end->setVisible(true);
        EXPECT_EQ(end->button("rateAppBtn")->visible(), std::string(c.os) == "android");
        EXPECT_DOUBLE_EQ(end->button("nextBtn")->scaleX(), 0.7);
        // Half a second in, the next button is at its peak of 0.9 and the first social button at
        // its peak of 1.
        frames(30);
        EXPECT_NEAR(end->button("nextBtn")->scaleX(), 0.9, 1e-9);
        // Each step swells one button to 1 at its half second and back by its second.
        for (size_t k = 0; k < c.order.size(); ++k) {
            // The first step is already at its peak, so the samples fall at 30, 90, 150, 210 and
            // 270 frames, a whole turn apart.
            if (k > 0) frames(60);
            for (const char* b : {"fbLikeBtn", "rateAppBtn", "twitterBtn", "facebookBtn"}) {
                if (!end->button(b)->visible()) continue;
                EXPECT_NEAR(end->button(b)->scaleX(), b == c.order[k] ? 1.0 : 0.9, 1e-9) << k << " " << b;
            }
        }
        // Frame 300 completes the fifth second, where the next button is back at its smallest.
        frames(30);
        EXPECT_NEAR(end->button("nextBtn")->scaleX(), 0.7, 1e-9);
        // Hiding ends the cycle, so the second platform begins again with the first button.
        end->setVisible(false);
    }
}

TEST_F(EndScreen, MenuAndSharingButtons) {
    start();
    fill(0);
    end->setVisible(true);
    press("menuBtn");
    EXPECT_EQ(host->events, std::vector<std::string>{"menu_page"});
    EXPECT_TRUE(end->visible());  // the container hides it on "menu_page"
    // The sharing sheets may cover the screen: these are clicked where they stand.
    for (const char* b : {"shareBtn", "facebookBtn", "twitterBtn", "fbLikeBtn"})
        end->button(b)->dispatchEventWith("triggered", true);
    // Still just the menu event: the sharing buttons report to analytics but do not navigate.
    EXPECT_EQ(host->events.size(), 1u);
    const std::vector<std::string> expected = {"event EndPage.menuBtn|Button", "event EndPage.shareBtn|Button",
                                               "event EndPage.facebookBtn|Button", "event EndPage.twitterBtn|Button",
                                               "event EndPage.fbLikeBtn|Button"};
    // Other analytics lines may lie in between; the filter keeps this screen's events in the order
    // they came.
    std::vector<std::string> events;
    for (auto& line : analytics)
        if (line.rfind("event EndPage.", 0) == 0) events.push_back(line);
    EXPECT_EQ(events, expected);
}

// ---- the top-player panel ----

TEST_F(EndScreen, TopPlayerIsAskedOnceIn30Seconds) {
    start();
    server->topper = topperReply("high_score", -57);
    fill(0);
    end->setVisible(true);
    EXPECT_FALSE(end->topperPanel()->visible());
    awaitTopper();
    EXPECT_EQ(server->topperCalls, 1);
    EXPECT_TRUE(end->topperPanel()->visible());
    EXPECT_TRUE(end->topperTitle()->visible());
    EXPECT_EQ(titleText(), "Highest Individual Score");
    EXPECT_EQ(panelText("userName"), "Asha Rao");
    // A high score below zero marks a not-out innings and is shown as the positive number with a
    // star.
    EXPECT_EQ(panelText("userScore"), "57*");
    // Until the picture comes, a neutral avatar shows through the mask picture.
    auto* masked = dynamic_cast<MaskedImageLoader*>(end->topperPanel()->getChildByName("userImg"));
    ASSERT_NE(masked, nullptr);
    EXPECT_TRUE(masked->showsPlaceholder());
    awaitPicture();
    ASSERT_EQ(server->pictureRequests.size(), 1u);
    // The fb_id of the reply becomes the path segment under the configured picture base.
    EXPECT_EQ(server->pictureRequests[0], "/pics/42/picture?type=square&width=100&height=100");
    auto* img = dynamic_cast<ImageLoader*>(end->topperPanel()->getChildByName("userImg"));
    EXPECT_TRUE(img->isLoaded());
    EXPECT_FALSE(masked->showsPlaceholder());

    // Another result screen 29 s later shows the held player without asking.
    end->setVisible(false);
    // Changed on the server while the old reply is held, so a request made too early would show up
    // as 900 in place of 57*.
    server->topper = topperReply("score", 900, "7", "Other");
    // Moves the clock in one step instead of running 1740 frames.
    app->timers().advance(29.0);
    // A separate screen object shows the same player, because the held reply belongs to the class
    // and not to one screen.
    auto* second = host->addChild(std::make_unique<BaseEndScreen>());
    second->updateData("LOSS", 1, 1, 0, 0, 0, "", "");
    second->setVisible(true);
    EXPECT_FALSE(second->topperPending());
    EXPECT_TRUE(second->topperPanel()->visible());
    EXPECT_EQ(dynamic_cast<TextField*>(second->topperPanel()->getChildByName("userScore"))->text(), "57*");
    second->setVisible(false);

    // 30 s after the reply it asks again, and the new reply replaces the old.
    app->timers().advance(1.0);
    end->setVisible(true);
    EXPECT_TRUE(end->topperPending());
    EXPECT_FALSE(end->topperPanel()->visible());
    awaitTopper();
    EXPECT_EQ(server->topperCalls, 2);
    EXPECT_EQ(titleText(), "Most Career Runs");
    EXPECT_EQ(panelText("userScore"), "900");
    EXPECT_TRUE(server->otherCalls.empty());
}

TEST_F(EndScreen, NullReplyIsHeldAndShowsNoPanel) {
    start();
    server->topper = nullptr;
    fill(0);
    end->setVisible(true);
    awaitTopper();
    EXPECT_EQ(server->topperCalls, 1);
    EXPECT_FALSE(end->topperPanel()->visible());
    // The text "null" means that the server answered with nobody, while an empty string means that
    // nothing is held. The first still counts as an answer for the 30 seconds.
    EXPECT_EQ(BaseEndScreen::_topperData, "null");
    end->setVisible(false);
    // A proper reply is now ready on the server, so a needless second request would bring up the
    // panel.
    server->topper = topperReply("six", 12);
    end->setVisible(true);
    frames(30);
    EXPECT_EQ(server->topperCalls, 1);
    EXPECT_FALSE(end->topperPanel()->visible());
    EXPECT_FALSE(end->topperTitle()->visible());
}

TEST_F(EndScreen, TwoPlayerMatchEndsWithoutPanelOrRequest) {
    start();
    server->topper = topperReply("star", 300);
    // Set before the screen is shown, as showing is what would start the read.
    StaticKeyEngine::key.isMultiPlayerRunning = true;
    fill(0);
    end->setVisible(true);
    EXPECT_FALSE(end->topperPending());
    frames(60);
    EXPECT_EQ(server->topperCalls, 0);
    EXPECT_FALSE(end->topperPanel()->visible());
}

TEST_F(EndScreen, HidingDropsThePendingRead) {
    start();
    server->topper = topperReply("four", 31);
    fill(0);
    end->setVisible(true);
    EXPECT_TRUE(end->topperPending());
    end->setVisible(false);
    EXPECT_FALSE(end->topperPending());
    // Enough frames for the reply to a request already sent to come back, had the screen still
    // been waiting for it.
    frames(60);
    EXPECT_FALSE(end->topperPanel()->visible());
    EXPECT_TRUE(BaseEndScreen::_topperData.empty());  // the reply went nowhere
}

TEST_F(EndScreen, FailedPictureAndMissingMembersLeaveThePlaceholder) {
    start();
    server->picturesServed = false;
    server->topper = topperReply("fifty", 3);
    fill(0);
    end->setVisible(true);
    awaitTopper();
    awaitPicture();
    auto* img = dynamic_cast<ImageLoader*>(end->topperPanel()->getChildByName("userImg"));
    // A picture answered with 404 is asked for once and not again.
    EXPECT_EQ(server->pictureRequests.size(), 1u);
    EXPECT_FALSE(img->isLoaded());
    EXPECT_TRUE(end->topperPanel()->visible());
    EXPECT_EQ(titleText(), "Most Half Centuries");

    // A row without an id, a name or the value; a type the panel does not name.
    end->setVisible(false);
    // Makes the held reply count as outdated, so the next showing asks again without moving the
    // clock.
    BaseEndScreen::_topperUpdatedTime = 0;
    // The data holds one row, but that row is empty. Such a reply still opens the panel, with
    // empty texts.
    server->topper = {{"type", "ducks"}, {"data", json::array({json::object()})}};
    end->setVisible(true);
    awaitTopper();
    EXPECT_TRUE(end->topperPanel()->visible());
    // An unknown type has no title of its own, so the label keeps the one from the previous reply.
    EXPECT_EQ(titleText(), "Most Half Centuries");
    EXPECT_EQ(img->source(), "");
    EXPECT_FALSE(img->isLoaded());
    EXPECT_EQ(panelText("userName"), "");
    EXPECT_EQ(panelText("userScore"), "");
}

TEST_F(EndScreen, FailedConnectionIsSilentAndHoldsNothing) {
    start(false);
    // Taken beforehand because the counter runs across the whole process.
    const size_t toasts = ToastLumo::instance.shownCount();
    fill(0);
    end->setVisible(true);
    frames(120);
    EXPECT_EQ(ToastLumo::instance.shownCount(), toasts);
    EXPECT_FALSE(end->topperPanel()->visible());
    EXPECT_TRUE(BaseEndScreen::_topperData.empty());
    // A failure leaves the time at 0 and the data empty, so the next showing asks at once instead
    // of waiting out the 30 seconds.
    EXPECT_EQ(BaseEndScreen::_topperUpdatedTime, 0);
    end->setVisible(false);
    end->setVisible(true);
    EXPECT_TRUE(end->topperPending());  // asked again
}

// ---- reading a reply ----

TEST(TopPlayerReply, TitlesValuesAndBadShapes) {
    auto read = [](const json& j) { return readTopPlayer(j.dump()); };
    const std::pair<const char*, const char*> titles[] = {
        {"score", "Most Career Runs"},   {"four", "Most Fours In Career"},
        {"six", "Most Sixes In Career"}, {"fifty", "Most Half Centuries"},
        {"hundred", "Most Centuries"},   {"high_score", "Highest Individual Score"},
        {"star", "* Star Player *"},     {"multiplier_won", "Most Multiplayer Won"},
    };
    for (auto [type, title] : titles) EXPECT_EQ(read(topperReply(type, 1))->title, title) << type;
    // The reply itself still reads; just its title is empty. Replies of a bad shape, below, give
    // no player at all.
    EXPECT_FALSE(read(topperReply("runs", 1))->title);

    // Only high_score turns a minus into a star, and it does so for numeric text too; "abc" is
    // passed through as it stands. A whole-valued double loses its decimals, so 1500.0 reads
    // "1500", while 12.5 keeps them.
    const std::tuple<const char*, json, const char*> values[] = {
        {"high_score", -57, "57*"},   {"high_score", 57, "57"},     {"high_score", "-57", "57*"},
        {"high_score", -57.0, "57*"}, {"high_score", "abc", "abc"}, {"score", -57, "-57"},
        {"score", "1,204", "1,204"},  {"six", 1500.0, "1500"},      {"star", 12.5, "12.5"},
    };
    for (auto& [type, value, shown] : values)
        EXPECT_EQ(read(topperReply(type, value))->score, shown) << type << " " << value.dump();
    // An id sent as a number must come out as the same digits in text.
    EXPECT_EQ(read(topperReply("score", 1, 1234567))->fbId, "1234567");

    // Covers text that is empty or cut short, a top level that is not an object, and data that is
    // missing, empty, not an array or whose row is not an object.
    for (const char* bad :
         {"", "null", "[]", "{}", "{\"data\":[]}", "{\"data\":{}}", "{\"data\":[5]}", "{\"type\":\"score\""})
        EXPECT_FALSE(readTopPlayer(bad)) << bad;
}

TEST(HighScore, NotOutShowsAStar) {
    EXPECT_EQ(highScoreText(-57), "57*");
    EXPECT_EQ(highScoreText(57), "57");
    EXPECT_EQ(highScoreText(0), "0");
    // Negative zero is not below zero, so it gets no star, and its sign must not appear in the
    // text either.
    EXPECT_EQ(highScoreText(-0.0), "0");
}

TEST(MaskedPicture, TheMaskPicturesAlphaPassesFromThreshold) {
    // 3 x 3 with a scale-9 centre pixel: the corners keep their pixel when stretched.
    AlphaPixels pic{3, 3, {0, 255, 76, 255, 255, 255, 77, 255, 200}};
    MaskedImageLoader img;
    // 0.3 x 255 = 76.5, so the limit is 77: the corner with 76 is cut and the one with 77 passes.
    // Stretched to 6 x 4, the corners stay one pixel wide and high, and the centre grows to 4
    // columns and 2 rows.
    img.setAlphaMask(pic, {1, 1, 1, 1}, {10, 20, 6, 4}, 0.3);  // 0.3 of 255 is 77 (rounded)
    std::vector<Rect> runs = img.maskRuns();
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0], (Rect{11, 20, 4, 1}));  // first row: the two dark corners cut off
    // This run and the next come from the single middle row of the picture, repeated to fill the
    // two rows between the corners.
    EXPECT_EQ(runs[1], (Rect{10, 21, 6, 1}));
    EXPECT_EQ(runs[2], (Rect{10, 22, 6, 1}));
    EXPECT_EQ(runs[3], (Rect{10, 23, 6, 1}));  // 77 passes, 200 passes

    // The game's own mask picture: a rounded box, its corners cut.
    const auto yellow = readAlphaPixels((std::filesystem::path(PV_SOURCE_ASSETS) / "menu/yellow_box.svg").string());
    ASSERT_TRUE(yellow);
    img.setAlphaMask(*yellow, {15, 15, 5, 5}, {5, 3, 85, 89}, 0.3);
    runs = img.maskRuns();
    ASSERT_FALSE(runs.empty());
    EXPECT_GT(runs.front().x, 5 + 2);  // the top row starts inside the corner
    // A row halfway down is clear of the corners, so it should span nearly the full width of the
    // box.
    const Rect& middle = runs[runs.size() / 2];
    EXPECT_NEAR(middle.x, 5, 1);
    EXPECT_NEAR(middle.width, 85, 2);
    EXPECT_NEAR(runs.back().bottom(), 3 + 89, 1);
}

TEST(MaskedPicture, OutlineIsTheRoundedBox) {
    MaskedImageLoader img;
    img.setMask({5, 3, 85, 89}, 12);
    auto outline = img.maskOutline();
    ASSERT_GE(outline.size(), 8u);
    // The outline must touch all four sides of the rectangle, so the bounds of its points equal
    // the box.
    BoundsBuilder b;
    for (Vec2 p : outline) b.add(p);
    Rect box = b.rect();
    EXPECT_NEAR(box.x, 5, 1e-9);
    EXPECT_NEAR(box.y, 3, 1e-9);
    EXPECT_NEAR(box.width, 85, 1e-9);
    EXPECT_NEAR(box.height, 89, 1e-9);
    // No point comes nearer a corner than the arc allows.
    for (Vec2 p : outline) {
        double d = std::hypot(p.x - 5, p.y - 3);
        // For the top left corner: the arc's centre lies 12 x sqrt(2), about 16.97, away from it,
        // and the arc comes 12 nearer, which leaves about 4.97. A square corner would give a
        // distance of 0.
        EXPECT_GE(d, 12 * (std::sqrt(2.0) - 1) - 1e-9);
    }
    img.setMask({0, 0, 10, 10}, 40);  // a radius above half the side makes a disc
    // A side of 10 allows a radius of 5 at most, so the 40 is cut to 5 and each point lies 5 from
    // the centre at (5, 5).
    for (Vec2 p : img.maskOutline()) EXPECT_NEAR(std::hypot(p.x - 5, p.y - 5), 5, 1e-9);
}
