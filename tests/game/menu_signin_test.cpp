// The menu's sign-in toggle and prompts, and its two questions: reset and exit.
#include "game/livematch/LiveMatches.hpp"
#include <nlohmann/json.hpp>

#include "menu_support.hpp"

#include "game/basescreen/sub/LeaderBoard.hpp"
#include "game/util/ToastLumo.hpp"
#include "platform/ui/ImageLoader.hpp"

using namespace pv;
using namespace pv::game;
using namespace pv::game::test;
using services::GGames;

namespace {

// Shared by the sign-in and exit tests: a start with a signed-in player, two controls cast to
// their concrete types, and the player record read back from the store. The network does nothing
// by itself, so each test decides when a login is answered.
class MenuSignIn : public MenuRun {
protected:
    // A player the network has signed in, as after an earlier run.
    void startSignedIn() {
        // The values are set inside the callback because makeGame first resets UserData and
        // creates the network. Set before start(), the id would be wiped and network would still
        // be null.
        start([this] {
            UserData::key.FB_ID = "42";
            network->authed = true;
        });
    }
    CustomToggleButton* toggle() { return dynamic_cast<CustomToggleButton*>(ctl("fSignBtn")); }
    ImageLoader* picture() { return dynamic_cast<ImageLoader*>(ctl("picture")); }
    std::optional<nlohmann::json> storedRecord() {
        auto text = stored("userData");
        if (!text) return std::nullopt;
        // With exceptions off, malformed text gives a discarded value instead of a throw, so a
        // caller checks is_object() as well as the optional.
        return nlohmann::json::parse(*text, nullptr, false);
    }
};

// ---- the first showing ----

TEST_F(MenuSignIn, ASignedInPlayerSeesHisPictureAndTheCareerBoardIsAsked) {
    startSignedIn();
    EXPECT_TRUE(toggle()->isSelected());
    EXPECT_TRUE(picture()->visible());
    EXPECT_EQ(picture()->source(), "http://127.0.0.1:1/42/picture?type=large&width=80&height=45");
    EXPECT_EQ(menu()->signInPromotion(), nullptr);
    EXPECT_FALSE(dialogs()->isOpen());
    auto c = calls();
    // The start also logs calls on other panels, so one line is counted instead of comparing the
    // whole list. calls() empties the log, so the second count sees the reshowing alone.
    EXPECT_EQ(std::count(c.begin(), c.end(), "career updateLeader"), 1);
    // Only the first showing of the run asks.
    reshowMenu();
    c = calls();
    EXPECT_EQ(std::count(c.begin(), c.end(), "career updateLeader"), 0);
}

TEST_F(MenuSignIn, ANewPlayerGetsThePromotionWhosePressStartsTheSignIn) {
    start();
    EXPECT_FALSE(toggle()->isSelected());
    EXPECT_FALSE(picture()->visible());
    CustomButton* promo = menu()->signInPromotion();
    ASSERT_NE(promo, nullptr);
    EXPECT_TRUE(promo->visible());
    // On the root, above every screen of the start, centred.
    EXPECT_EQ(promo->parent(), root());
    EXPECT_EQ(root()->childAt(root()->numChildren() - 1), promo);
    // Positions are in the root's own units, not in pixels: half of the 960 x 540 screen would be
    // 480, 270, while the middle expected here is 400, 240.
    Rect b = promo->boundsIn(root());
    EXPECT_NEAR(b.x + b.width / 2, 400, 1);
    EXPECT_NEAR(b.y + b.height / 2, 240, 1);
    EXPECT_DOUBLE_EQ(promo->pressedScale(), 1);
    auto c = calls();
    EXPECT_EQ(std::count(c.begin(), c.end(), "career updateLeader"), 0);

    // It stays over other screens until it is pressed.
    root()->communicatorEvent("kro19go");
    EXPECT_TRUE(promo->visible());
    root()->communicatorEvent("menu_page");
    tap(promo);
    EXPECT_FALSE(promo->visible());
    EXPECT_EQ(network->logins, 1);
    // Not shown again at later showings.
    reshowMenu();
    EXPECT_FALSE(promo->visible());
}

TEST_F(MenuSignIn, APromotionPressedOnceSignedInDoesNotSignOut) {
    start();
    // The flag changes without an event, so the promotion made for a signed-out player is still
    // up. Its press must not act as a plain toggle, which would sign this player out.
    network->authed = true;
    tap(menu()->signInPromotion());
    EXPECT_FALSE(menu()->signInPromotion()->visible());
    EXPECT_EQ(network->logins, 0);
    EXPECT_EQ(network->logouts, 0);
}

TEST_F(MenuSignIn, AReturningPlayerIsAskedOnceInsteadOfThePromotion) {
    // Set in the callback, since makeGame resets StaticKeyEngine. The first showing clears the
    // flag, so the later reshowing finds nothing to ask.
    start([] { StaticKeyEngine::key.IS_OLD_USER = true; });
    EXPECT_FALSE(StaticKeyEngine::key.IS_OLD_USER);
    EXPECT_EQ(menu()->signInPromotion(), nullptr);
    ASSERT_TRUE(dialogs()->isOpen());
    EXPECT_EQ(dialogs()->currentTitle(), "Are you ready for Pitchvale Live ?");
    EXPECT_EQ(dialogs()->currentText(),
              "Thank you for playing PVL\n"
              "We reset the leaderboard data and introduced more new feature so join with Facebook and keep playing!\n"
              "Thanks,\n"
              "MORVANE");
    ASSERT_EQ(dialogs()->buttonCount(), 1u);
    dialogs()->press(0);  // "Continue"
    EXPECT_EQ(network->logins, 1);
    reshowMenu();
    EXPECT_FALSE(dialogs()->isOpen());
    EXPECT_EQ(menu()->signInPromotion(), nullptr);
}

TEST_F(MenuSignIn, WithoutDialogsTheReturningPlayerIsNotAskedAndNotSignedIn) {
    // The application already exists when the callback runs, so the dialogs can be taken away
    // before the first showing.
    start([this] {
        StaticKeyEngine::key.IS_OLD_USER = true;
        CommonMethods::fun.attach(app.get(), nullptr);
    });
    // The flag is used up although no question could be shown, and a missing dialog does not count
    // as a press of its button.
    EXPECT_FALSE(StaticKeyEngine::key.IS_OLD_USER);
    EXPECT_EQ(network->logins, 0);
    EXPECT_EQ(menu()->signInPromotion(), nullptr);
}

// ---- sign-in and sign-out ----

TEST_F(MenuSignIn, SignOutClosesTheLobbyBeforeRedrawingItAndStoresTheRecord) {
    startSignedIn();
    dismissPromotion();
    tap("multiplayerBtn");
    // Opening the lobby has logged an updateLobby of its own; it is dropped here so that the list
    // below holds the sign-out alone.
    calls();
    tap("fSignBtn");
    EXPECT_EQ(UserData::key.FB_ID, "");
    EXPECT_EQ(network->logouts, 1);
    // The test network's logout() sends LoggedOut before it returns, so the whole sequence has run
    // by the end of the tap. Comparing the full list also fixes the order.
    EXPECT_EQ(calls(), (std::vector<std::string>{"career updateLeader", "lobby closeSocket", "lobby updateLobby"}));
    auto record = storedRecord();
    ASSERT_TRUE(record && record->is_object());
    // A missing key would read as null, which is not equal to an empty string, so this also proves
    // that the field was written.
    EXPECT_EQ((*record)["FB_ID"], "");
    EXPECT_FALSE(toggle()->isSelected());
    EXPECT_FALSE(picture()->visible());
}

TEST_F(MenuSignIn, SignInAsksTheCareerBoardAndConnectsTheLobby) {
    start();
    dismissPromotion();
    calls();
    tap("fSignBtn");
    EXPECT_EQ(network->logins, 1);
    // Still signing in: the toggle offers the sign-in until the network answers.
    EXPECT_FALSE(toggle()->isSelected());
    EXPECT_TRUE(calls().empty());
    network->loggedIn();
    // The id 77 comes from the profile that requestOwnProfile hands back within the same call, so
    // no frame has to pass after loggedIn().
    EXPECT_EQ(UserData::key.FB_ID, "77");
    EXPECT_TRUE(toggle()->isSelected());
    EXPECT_TRUE(picture()->visible());
    EXPECT_EQ(picture()->source(), "http://127.0.0.1:1/77/picture?type=large&width=80&height=45");
    // The lobby is not shown: it is connected but not redrawn.
    EXPECT_EQ(calls(), (std::vector<std::string>{"career updateLeader", "lobby connectHub"}));
    // Signing in stores the record, so that the sign-in lasts across a restart.
    EXPECT_TRUE(stored("userData"));
}

TEST_F(MenuSignIn, SignInWithTheLobbyShownRedrawsIt) {
    start();
    dismissPromotion();
    tap("multiplayerBtn");
    tap("fSignBtn");
    calls();
    network->loggedIn();
    EXPECT_EQ(calls(), (std::vector<std::string>{"career updateLeader", "lobby connectHub", "lobby updateLobby"}));
}

TEST_F(MenuSignIn, AHiddenMenuIgnoresSignInEvents) {
    start();
    dismissPromotion();
    tap("fSignBtn");
    root()->communicatorEvent("kro19go");
    calls();
    // The listener is called while another screen is up, and no panel may be called for it. The
    // login itself stands, as authed is now true.
    network->loggedIn();
    EXPECT_TRUE(calls().empty());
    // The next showing catches up.
    root()->communicatorEvent("menu_page");
    EXPECT_TRUE(toggle()->isSelected());
}

TEST_F(MenuSignIn, AFailedSignInOnlyResetsTheToggle) {
    start();
    dismissPromotion();
    tap("fSignBtn");
    calls();
    network->listener(services::SocialEvent::LoginFailed);
    EXPECT_EQ(ToastLumo::instance.text(), "Facebook Login Failed!");
    EXPECT_FALSE(toggle()->isSelected());
    EXPECT_FALSE(picture()->visible());
    EXPECT_TRUE(calls().empty());
}

// ---- reset ----

class MenuReset : public MenuRun {
protected:
    // Starts with the game's own panels, because a RecordingPanel returns its own teamId and would
    // not follow the KRO19 record. The non-zero team makes the reset button appear. The values are
    // set in the callback, after makeGame has reset the mode records.
    void startWithRun() {
        start(
            [] {
                kro19screen::KRO19Data::key.currentTeamId = 3;
                kro19screen::KRO19Data::key.totalScores = 120;
            },
            true);
        dismissPromotion();
    }
};

TEST_F(MenuReset, YesResetsTheShownModeAndStoresIt) {
    startWithRun();
    ASSERT_TRUE(ctl("resetBtn")->visible());
    tap("resetBtn");
    ASSERT_TRUE(dialogs()->isOpen());
    EXPECT_EQ(dialogs()->currentTitle(), "Confirm Reset?");
    EXPECT_EQ(dialogs()->currentText(),
              "Are you sure that you want reset this game data? Note: You can't revert this changes after approve");
    dialogs()->press(0);  // "Yes"
    EXPECT_FALSE(ctl("resetBtn")->visible());
    EXPECT_EQ(kro19screen::KRO19Data::key.currentTeamId, 0);
    auto text = stored("kro19Data");
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, kro19screen::KRO19Data::key.getDynamicData());
    EXPECT_EQ(ToastLumo::instance.text(), "Game data reset successfully completed!");
    // The board knows at its next update.
    tap("qv19Btn");
    tap("kro19Btn");
    EXPECT_FALSE(ctl("resetBtn")->visible());
}

TEST_F(MenuReset, NoChangesNothing) {
    startWithRun();
    tap("resetBtn");
    dialogs()->press(1);  // "No"
    EXPECT_TRUE(ctl("resetBtn")->visible());
    EXPECT_EQ(kro19screen::KRO19Data::key.currentTeamId, 3);
    EXPECT_FALSE(stored("kro19Data"));
}

TEST_F(MenuReset, WithoutTheQuestionNothingIsReset) {
    startWithRun();
    // Detached after the start, so the press has nowhere to ask. No answer counts as No.
    CommonMethods::fun.attach(app.get(), nullptr);
    tap("resetBtn");
    EXPECT_TRUE(ctl("resetBtn")->visible());
    EXPECT_EQ(kro19screen::KRO19Data::key.currentTeamId, 3);
    EXPECT_FALSE(stored("kro19Data"));
}

TEST_F(MenuReset, RecordingBoardsSeeTheResetOfTheSubTabShown) {
    start([] { testscreen::TestMatchData::key.currentTeamId = 5; });
    dismissPromotion();
    // A recording board does not read the mode's record, so its team is set by hand, before the
    // tab press that asks for it. With 0 the reset button would stay hidden and could not be
    // tapped.
    rec(MenuPanelKind::TestMatchBoard)->teamId = 5;
    tap("testMatchBtn");
    tap("resetBtn");
    calls();
    dialogs()->press(0);
    EXPECT_EQ(calls(), (std::vector<std::string>{"testBoard resetAllData"}));
    EXPECT_EQ(stored("testMatchData"), testscreen::TestMatchData::key.getDynamicData());
}

// ---- exit ----

TEST_F(MenuSignIn, BackOnTheMenuAsksToExit) {
    start();
    dismissPromotion();
    app->pressKey(keys::Back);
    ASSERT_TRUE(dialogs()->isOpen());
    EXPECT_EQ(dialogs()->currentTitle(), "Confirm Exit");
    EXPECT_EQ(dialogs()->currentText(), "Are you sure that you want exit from this app?");
    dialogs()->press(1);  // "No"
    EXPECT_FALSE(app->exiting());
    // The question comes again after a No; it is not limited to once a run.
    app->pressKey(keys::Back);
    dialogs()->press(0);
    EXPECT_TRUE(app->exiting());
}

}  // namespace

namespace {

// The game's own panels: the ranking board carries the mode's team until the
// update after a reset; the live list says what it knows and that it has
// nothing else yet.
TEST_F(MenuReset, TheStandInPanelsSayWhatTheyKnow) {
    startWithRun();
    auto* board = dynamic_cast<LeaderBoard*>(menu()->panel(MenuPanelKind::KRO19Board));
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->getCurrentTeamId(), 3);
    tap("resetBtn");
    dialogs()->press(0);
    // The board took team 3 at its last update and keeps it through the reset; the sub-tab round
    // trip below makes it read the cleared record.
    EXPECT_EQ(board->getCurrentTeamId(), 3);
    tap("qv19Btn");
    tap("kro19Btn");
    EXPECT_EQ(board->getCurrentTeamId(), 0);

    // The part after liveTab_ names the child tab. The list's state is still today while upcoming
    // waits in _redirectChildTab.
    StaticKeyEngine::key.ONESINAL_SCREENKEY = "liveTab_upcoming";
    reshowMenu();
    // No game server here: the redirect waits for the list's first drawing.
    auto* live = dynamic_cast<livematch::LiveMatches*>(menu()->panel(MenuPanelKind::LiveList));
    ASSERT_NE(live, nullptr);
    EXPECT_TRUE(live->visible());
    EXPECT_TRUE(live->warningShown());
    EXPECT_EQ(live->currentState(), "today");
    EXPECT_EQ(live->_redirectChildTab, "upcoming");
}

}  // namespace
