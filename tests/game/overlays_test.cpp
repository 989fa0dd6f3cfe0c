// The star counter and the top alert on a headless game.
#include <gtest/gtest.h>

#include "ShellFixture.hpp"
#include "NavigationFaults.hpp"
#include "layout_support.hpp"
#include "game/MenuScreen.hpp"
#include "game/basescreen/BaseMainScreen.hpp"
#include "game/services/ProfilePictures.hpp"
#include "game/util/TopAlert.hpp"
#include "platform/store/KeyValueStore.hpp"

using namespace pv;
using namespace pv::game;
using pv::game::test::Shell;

namespace {
// Adds to the shell fixture a look at what has reached the store, so tests can tell a value that
// is merely shown or held in memory from one that was saved.
class Overlays : public Shell {
protected:
    // Opens the store anew and read-only on each call, so the result doesn't come from the live
    // UserData. A store that can't be opened, a missing key and a value that isn't a string all
    // give nullopt.
    std::optional<std::string> storedUserData() {
        auto kv = KeyValueStore::open(dir, "pitchvale", nullptr, KeyValueStore::OpenMode::ReadOnly);
        if (!kv) return std::nullopt;
        auto v = kv->get("userData");
        if (!v || !v->is_string()) return std::nullopt;
        return v->get<std::string>();
    }
};
}  // namespace

TEST_F(Overlays, StarCounterStoresTheRecordOncePerChangeItSees) {
    start();
    StarHud* hud = root()->starHud();
    ASSERT_TRUE(hud->visible());
    EXPECT_EQ(hud->shownCount(), "0");
    app->stage().broadcast("UPDATE_STARS");
    EXPECT_FALSE(storedUserData());  // equal: nothing stored

    // The counter still shows 0, so the event finds a difference, redraws and stores the record.
    UserData::key.AVAILABLE_STARS = 40;
    app->stage().broadcast("UPDATE_STARS");
    EXPECT_EQ(hud->shownCount(), "40");
    ASSERT_TRUE(storedUserData());
    EXPECT_NE(storedUserData()->find("\"AVAILABLE_STARS\":40"), std::string::npos);

    // Another field changes, the balance stays: no store.
    UserData::key.TOTAL_RUNS = 99;
    app->stage().broadcast("UPDATE_STARS");
    // The stored text still lacks the new run total: a store is set off by a changed balance, not
    // by the event itself.
    EXPECT_EQ(storedUserData()->find("\"TOTAL_RUNS\":99"), std::string::npos);

    // While hidden it misses the event; the next showing redraws without storing.
    {
        // An unknown string hides the counter but is also reported as a fault, so the fault is
        // expected just for this scope.
        ExpectNavigationFaults hideAll({"nowhere"});
        root()->communicatorEvent("nowhere");
    }
    UserData::key.AVAILABLE_STARS = 55;
    app->stage().broadcast("UPDATE_STARS");
    root()->communicatorEvent("menu_page");
    EXPECT_EQ(hud->shownCount(), "55");
    // The screen shows 55 while the store still holds 40.
    EXPECT_NE(storedUserData()->find("\"AVAILABLE_STARS\":40"), std::string::npos);
}

TEST_F(Overlays, StarCounterMovesBetweenCornersWithoutRedrawing) {
    start();
    StarHud* hud = root()->starHud();
    // Taken before the first move, to check later that "right" leads back to the starting place.
    double rightX = hud->starLabel()->x();
    UserData::key.AVAILABLE_STARS = 7;  // not redrawn by a move
    app->stage().broadcast("UPDATE_STARS", {{"alignType", "left"}});
    EXPECT_DOUBLE_EQ(hud->starLabel()->x(), 10);
    EXPECT_DOUBLE_EQ(hud->countText()->x(), 58);
    EXPECT_DOUBLE_EQ(hud->countText()->y(), 10);
    // From the left corner, "middle" leaves the star where it is.
    app->stage().broadcast("UPDATE_STARS", {{"alignType", "middle"}});
    EXPECT_DOUBLE_EQ(hud->starLabel()->x(), 10);
    app->stage().broadcast("UPDATE_STARS", {{"alignType", "right"}});
    EXPECT_DOUBLE_EQ(hud->starLabel()->x(), rightX);
    EXPECT_DOUBLE_EQ(hud->countText()->y(), 15);
    // The balance has been 7 since before the first move, yet the three aligned events left the
    // old text standing.
    EXPECT_EQ(hud->shownCount(), "0");
}

TEST_F(Overlays, TopAlertSlidesInAndHidesAtTheFirstDeadline) {
    start();
    TopAlert* alert = TopAlert::mc;
    ASSERT_NE(alert, nullptr);
    EXPECT_FALSE(alert->visible());
    alert->openAlert("1234", "Ravi <b>&");
    EXPECT_TRUE(alert->visible());
    // The last child is drawn on top, so opening has brought the alert to the front.
    EXPECT_EQ(root()->childAt(root()->numChildren() - 1), alert);
    // The name is escaped, so its "<b>" shows as text, while the alert's own markup stays markup.
    EXPECT_EQ(
        alert->messageText(),
        "Ravi &lt;b&gt;&amp;<br><font color='#FFCC00'>is waiting in multiplayer game</font><br>Click Join & Play!");
    EXPECT_NE(alert->pictureSource().find("1234/picture?type=square&width=50&height=50"), std::string::npos);
    EXPECT_DOUBLE_EQ(alert->y(), -100);
    frames(60);
    EXPECT_NEAR(alert->y(), alert->restingY(), 1e-6);

    alert->openAlert("999", "Other");  // shown: ignored
    EXPECT_EQ(alert->messageText().find("Other"), std::string::npos);

    // Closed after 2 s, reopened after 5 s: hides at the first opening's 7 s.
    frames(60);
    // 120 frames have run, 2 s at 60 a second. The next 180 bring the reopening to 5 s, and 121
    // more end at frame 421, just past the 420 that make 7 s. A deadline counted from the
    // reopening would leave the alert visible here.
    alert->closeAlert();
    frames(180);
    alert->openAlert("55", "Third");
    EXPECT_TRUE(alert->visible());
    frames(121);
    EXPECT_FALSE(alert->visible());
    EXPECT_DOUBLE_EQ(alert->y(), -100);
}

TEST_F(Overlays, TopAlertJoinLeadsToTheMenuAndIsQuietDuringATwoPlayerMatch) {
    start();
    TopAlert* alert = TopAlert::mc;
    // The flag is shared static state, so it is cleared again before the second half, where the
    // alert has to open.
    StaticKeyEngine::key.isMultiPlayerRunning = true;
    alert->openAlert("1", "A");
    EXPECT_FALSE(alert->visible());
    StaticKeyEngine::key.isMultiPlayerRunning = false;

    // Moves away from the menu first, so that the menu showing afterwards is the work of join.
    root()->communicatorEvent("kro19go");
    alert->openAlert("1", "A");
    alert->join();
    EXPECT_FALSE(alert->visible());
    // The menu took the key JOIN left for it and opened its two-player tab.
    EXPECT_TRUE(root()->menu()->visible());
    EXPECT_EQ(root()->menu()->currentTab(), "multiplayerBtn");
    // The key is empty again once used, so it can't open the tab a second time.
    EXPECT_EQ(StaticKeyEngine::key.ONESINAL_SCREENKEY, "");
    EXPECT_FALSE(root()->kro19()->visible());
}

// Over the menu the alert comes to rest clear of the star counter; over a
// screen without the counter it rests at the top edge.
class OverlaysOnPhones : public Overlays, public ::testing::WithParamInterface<test::PhoneScreen> {};

TEST_P(OverlaysOnPhones, TheTopAlertRestsClearOfTheStarCounter) {
    start(GetParam().width, GetParam().height);
    TopAlert* alert = TopAlert::mc;
    StarHud* hud = root()->starHud();
    ASSERT_TRUE(root()->menu()->visible());
    ASSERT_TRUE(hud->visible());
    alert->openAlert("1234", "Ravi");
    // One frame more than the 60 in which the slide comes to rest, so positions are compared at
    // rest.
    frames(61);
    ASSERT_TRUE(alert->visible());
    EXPECT_TRUE(test::apart(*alert, *hud->starLabel()));
    EXPECT_TRUE(test::apart(*alert, *hud->countText()));
    EXPECT_TRUE(test::insideStage(app->stage(), *alert));
    alert->closeAlert();

    root()->communicatorEvent("kro19go");
    ASSERT_FALSE(hud->visible());
    // A hide set by the first opening survives closeAlert and would take the second alert down
    // with it, so its 7 s have to run out first.
    frames(60 * 7);  // the first opening's hide has passed
    alert->openAlert("55", "Third");
    frames(61);
    EXPECT_NEAR(alert->y(), 0, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Overlays, OverlaysOnPhones, ::testing::ValuesIn(test::kPhoneScreens), test::phoneScreenName);

TEST(ProfilePicture, OnlyPlainIdsMakeAnAddress) {
    EXPECT_EQ(profilePictureUrl("https://pics.example", "42", "large", 80, 80),
              "https://pics.example/42/picture?type=large&width=80&height=80");
    // Each of these could alter the path or query of the address, or is empty, and gives an empty
    // result. The base ends in a slash here and has none above.
    for (const char* bad : {"", "../x", "1?a=b", "1/2", "id with space", "%2e%2e"})
        EXPECT_EQ(profilePictureUrl("https://pics.example/", bad, "square", 50, 50), "") << bad;
}
