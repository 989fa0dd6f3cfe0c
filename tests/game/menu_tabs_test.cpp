// The menu's tabs and sub-tabs: what each shows and hides, the calls on the
// panels, the push-notification keys, Play through the training gate, and the
// "Live Update" message at a tab change.
#include "menu_support.hpp"

#include "game/TrainingGameScreen.hpp"
#include "game/basescreen/BaseMainScreen.hpp"

using namespace pv;
using namespace pv::game;
using namespace pv::game::test;

namespace {

bool shown(Node* n) { return n && n->visible(); }

// One row gives what the menu must show on one tab. The rows are compared by address, so loops
// take them by reference.
struct TabLook {
    const char* tab;
    MenuPanelKind panel;
    bool play;    // Play, TRAINING and the badge
    bool reset;   // with a tournament under way on the sub-tab
    bool bottom;  // the bottom bar
    bool social;  // share, more games, rate
    // Subtracted from the y the three social buttons have on the multiplayer tab, whose own row is
    // 0.
    double raise;
};

// The order matters to the drift test: careerBtn is the only raised row and comes last, so the
// second round starts by leaving it and must find the buttons back at their first height.
const TabLook kLooks[] = {
    {"tournamentBtn", MenuPanelKind::KRO19Board, true, true, true, false, 0},
    {"multiplayerBtn", MenuPanelKind::Lobby, false, false, true, true, 0},
    {"liveBtn", MenuPanelKind::LiveList, false, false, false, false, 0},
    {"careerBtn", MenuPanelKind::CareerBoard, false, false, false, true, 7},
};

class MenuTabs : public MenuRun {};

TEST_F(MenuTabs, OpensOnTournamentAndKro2019) {
    start();
    EXPECT_EQ(menu()->currentTab(), "tournamentBtn");
    EXPECT_EQ(menu()->currentSubTab(), "kro19Btn");
    EXPECT_TRUE(shown(rec(MenuPanelKind::KRO19Board)));
    for (auto k : {MenuPanelKind::KRO18Board, MenuPanelKind::QV19Board, MenuPanelKind::TestMatchBoard,
                   MenuPanelKind::LiveList, MenuPanelKind::Lobby, MenuPanelKind::CareerBoard})
        EXPECT_FALSE(shown(rec(k))) << panelName(k);
    auto* tab = dynamic_cast<Button*>(ctl("tournamentBtn"));
    auto* sub = dynamic_cast<Button*>(ctl("kro19Btn"));
    ASSERT_TRUE(tab && sub);
    EXPECT_FALSE(tab->enabled());
    EXPECT_FALSE(sub->enabled());
    EXPECT_TRUE(dynamic_cast<Button*>(ctl("careerBtn"))->enabled());
    // The selected picture at full opacity marks the tab shown.
    EXPECT_NE(tab->disabledSkin()->parent(), nullptr);
    EXPECT_DOUBLE_EQ(tab->disabledAlpha(), 1);
    // The board was asked for its mode's team right after its update.
    auto c = calls();
    auto up = std::find(c.begin(), c.end(), "kro19Board updateLeader");
    // Both asserts guard the step to up + 1: without them a missing entry, or one at the very end,
    // would be read past the end of the list.
    ASSERT_NE(up, c.end());
    ASSERT_NE(up + 1, c.end());
    EXPECT_EQ(*(up + 1), "kro19Board getCurrentTeamId");
}

TEST_F(MenuTabs, EachTabShowsItsControlsWithoutDrift) {
    start();
    dismissPromotion();
    // RecordingPanel returns this number when the tournament tab next asks, and a non-zero team is
    // what makes resetBtn show. Left at 0, the first row could not expect the reset button.
    rec(MenuPanelKind::KRO19Board)->teamId = 4;  // a tournament under way
    auto* share = ctl("shareBtn");
    auto* more = ctl("moreBtn");
    auto* rate = ctl("rateUsBtn");
    tap("multiplayerBtn");
    // Multiplayer shows the three buttons without a raise, so its heights are the base for each
    // later comparison.
    const double shareY = share->y(), moreY = more->y(), rateY = rate->y();
    EXPECT_GT(more->x(), rate->x());  // right to left: more games, rate, share
    EXPECT_GT(rate->x(), share->x());

    // Back and forth, twice, so that a raise that piles up would show.
    for (int round = 0; round < 2; ++round) {
        for (const TabLook& look : kLooks) {
            tap(look.tab);
            SCOPED_TRACE(std::string(look.tab) + " round " + std::to_string(round));
            EXPECT_EQ(menu()->currentTab(), look.tab);
            for (const TabLook& other : kLooks)
                EXPECT_EQ(dynamic_cast<Button*>(ctl(other.tab))->enabled(), &other != &look) << other.tab;
            EXPECT_TRUE(shown(rec(look.panel)));
            for (const TabLook& other : kLooks)
                if (&other != &look) { EXPECT_FALSE(shown(rec(other.panel))) << panelName(other.panel); }
            EXPECT_EQ(shown(ctl("tournamentPanel")), look.panel == MenuPanelKind::KRO19Board);
            EXPECT_EQ(shown(ctl("playBtn")), look.play);
            EXPECT_EQ(shown(ctl("trainBtn")), look.play);
            EXPECT_EQ(shown(ctl("trainBadge")), look.play);
            EXPECT_EQ(shown(ctl("resetBtn")), look.reset);
            EXPECT_EQ(shown(ctl("bottomBar")), look.bottom);
            for (Node* n : {share, more, rate}) EXPECT_EQ(shown(n), look.social) << n->name;
            // For careerBtn this is shareY - 7 in both rounds. A raise applied again without being
            // taken back would give shareY - 14 in the second.
            EXPECT_DOUBLE_EQ(share->y(), shareY - look.raise);
            EXPECT_DOUBLE_EQ(more->y(), moreY - look.raise);
            EXPECT_DOUBLE_EQ(rate->y(), rateY - look.raise);
        }
    }
}

TEST_F(MenuTabs, TabsCallTheirPanels) {
    start();
    dismissPromotion();
    // Drops what the start logged. Each list below is compared whole, so it also proves that no
    // other panel was called.
    calls();
    tap("multiplayerBtn");
    EXPECT_EQ(calls(), (std::vector<std::string>{"lobby updateLobby"}));
    tap("liveBtn");
    EXPECT_EQ(calls(), (std::vector<std::string>{"live updateLeader"}));
    tap("careerBtn");
    EXPECT_EQ(calls(), (std::vector<std::string>{"career updateLeader"}));
    tap("tournamentBtn");
    EXPECT_EQ(calls(), (std::vector<std::string>{"kro19Board updateLeader", "kro19Board getCurrentTeamId"}));
    // A disabled tab cannot be pressed again.
    tap("tournamentBtn");
    EXPECT_TRUE(calls().empty());
}

TEST_F(MenuTabs, SubTabsShowTheirBoardAndResetOnlyForATournamentUnderWay) {
    start();
    dismissPromotion();
    // Only KRO 2018 gets a team; the other boards keep the default 0, so the reset button must
    // come and go as the loop passes kro18Btn.
    rec(MenuPanelKind::KRO18Board)->teamId = 2;
    struct Sub {
        const char* name;
        MenuPanelKind board;
        bool reset;
    };
    // kro19Btn is selected at the start and so disabled; it stands last, when another sub-tab has
    // freed it to be pressed.
    const Sub subs[] = {{"qv19Btn", MenuPanelKind::QV19Board, false},
                        {"kro18Btn", MenuPanelKind::KRO18Board, true},
                        {"testMatchBtn", MenuPanelKind::TestMatchBoard, false},
                        {"kro19Btn", MenuPanelKind::KRO19Board, false}};
    for (const Sub& s : subs) {
        SCOPED_TRACE(s.name);
        calls();
        tap(s.name);
        EXPECT_EQ(menu()->currentSubTab(), s.name);
        for (const Sub& o : subs) {
            EXPECT_EQ(shown(rec(o.board)), &o == &s) << panelName(o.board);
            EXPECT_EQ(dynamic_cast<Button*>(ctl(o.name))->enabled(), &o != &s);
        }
        EXPECT_EQ(shown(ctl("resetBtn")), s.reset);
        EXPECT_TRUE(shown(ctl("playBtn")));
        // The update comes before the question for the team, since a board may take its team from
        // the mode only when it updates; asked first, it would answer with the old one.
        EXPECT_EQ(calls(), (std::vector<std::string>{std::string(panelName(s.board)) + " updateLeader",
                                                     std::string(panelName(s.board)) + " getCurrentTeamId"}));
    }
    // The sub-tab survives other tabs and the menu being hidden.
    tap("qv19Btn");
    // qv19Btn is not the default, so finding it again after career and a reshowing proves that it
    // was remembered and not put back to kro19Btn.
    tap("careerBtn");
    reshowMenu();
    EXPECT_EQ(menu()->currentTab(), "careerBtn");
    tap("tournamentBtn");
    EXPECT_EQ(menu()->currentSubTab(), "qv19Btn");
    EXPECT_TRUE(shown(rec(MenuPanelKind::QV19Board)));
}

TEST_F(MenuTabs, TrainingBadgeGoesOnceTheTrainingRewardIsHeld) {
    start();
    dismissPromotion();
    EXPECT_TRUE(shown(ctl("trainBadge")));
    UserData::key.TROPHY_DATA["training"] = true;
    reshowMenu();
    EXPECT_FALSE(shown(ctl("trainBadge")));
    EXPECT_TRUE(shown(ctl("trainBtn")));
}

TEST_F(MenuTabs, HidingHidesEveryPanel) {
    start();
    dismissPromotion();
    tap("liveBtn");
    root()->communicatorEvent("kro19go");
    for (RecordingPanel* p : panels) EXPECT_FALSE(shown(p)) << p->name;
    EXPECT_FALSE(menu()->visible());
}

// ---- push keys ----

struct RedirectCase {
    const char* key;
    const char* tab;
    const char* subTab;  // expected after the showing
    const char* child;   // handed to the live list, or ""
};

class PushKeys : public MenuRun, public ::testing::WithParamInterface<RedirectCase> {};

TEST_P(PushKeys, OpenTheirTabAtTheNextShowing) {
    const RedirectCase& c = GetParam();
    start();
    dismissPromotion();
    tap("qv19Btn");  // a sub-tab that no key names stays unless its key moves it
    calls();
    // The key is set while the menu is up and read at the reshowing; an empty key afterwards means
    // it is used once.
    StaticKeyEngine::key.ONESINAL_SCREENKEY = c.key;
    reshowMenu();
    EXPECT_EQ(menu()->currentTab(), c.tab);
    EXPECT_EQ(menu()->currentSubTab(), c.subTab);
    EXPECT_EQ(StaticKeyEngine::key.ONESINAL_SCREENKEY, "");
    auto got = calls();
    if (*c.child) {
        EXPECT_NE(std::find(got.begin(), got.end(), std::string("live updateLeader ") + c.child), got.end());
    } else {
        // The trailing space in the searched text matters: a plain "live updateLeader" is allowed,
        // one followed by a child tab is not.
        for (auto& l : got) EXPECT_EQ(l.find("live updateLeader "), std::string::npos) << l;
    }
}

// The qv19Btn in the last five rows is left from the press in the test, not set by the key; in the
// dv17Tab row the key and the press agree. The key also serves as the test's name, so it must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Menu, PushKeys,
                         ::testing::Values(RedirectCase{"kro17Tab", "tournamentBtn", "kro19Btn", ""},
                                           RedirectCase{"kro18Tab", "tournamentBtn", "kro18Btn", ""},
                                           RedirectCase{"dv17Tab", "tournamentBtn", "qv19Btn", ""},
                                           RedirectCase{"testTab", "tournamentBtn", "testMatchBtn", ""},
                                           RedirectCase{"liveTab_today", "liveBtn", "qv19Btn", "today"},
                                           RedirectCase{"liveTab_upcoming", "liveBtn", "qv19Btn", "upcoming"},
                                           RedirectCase{"liveTab_result", "liveBtn", "qv19Btn", "result"},
                                           RedirectCase{"careerTab", "careerBtn", "qv19Btn", ""},
                                           RedirectCase{"multiplayerTab", "multiplayerBtn", "qv19Btn", ""}),
                         [](const auto& p) { return std::string(p.param.key); });

TEST_F(MenuTabs, AnUnknownPushKeyStaysAndChangesNothing) {
    start();
    dismissPromotion();
    tap("careerBtn");
    StaticKeyEngine::key.ONESINAL_SCREENKEY = "kro19Tab";  // no row has it
    reshowMenu();
    EXPECT_EQ(menu()->currentTab(), "careerBtn");
    EXPECT_EQ(menu()->currentSubTab(), "kro19Btn");
    EXPECT_EQ(StaticKeyEngine::key.ONESINAL_SCREENKEY, "kro19Tab");
    // It stays for later showings too.
    reshowMenu();
    EXPECT_EQ(StaticKeyEngine::key.ONESINAL_SCREENKEY, "kro19Tab");
}

TEST_F(MenuTabs, TopAlertJoinOpensMultiplayer) {
    start();
    dismissPromotion();
    tap("careerBtn");
    root()->communicatorEvent("kro18go");
    StaticKeyEngine::key.ONESINAL_SCREENKEY = "multiplayerTab";  // what JOIN sets
    root()->communicatorEvent("menu_page");
    EXPECT_EQ(menu()->currentTab(), "multiplayerBtn");
    EXPECT_TRUE(shown(rec(MenuPanelKind::Lobby)));
}

// ---- "Live Update" ----

TEST_F(MenuTabs, APendingPushMessageShowsAtTheNextTabOrSubTabPress) {
    start();
    dismissPromotion();
    // The order makes each press possible: tournamentBtn is selected at the start, so liveBtn goes
    // first, and kro18Btn can be reached only once the tournament tab is back.
    for (const char* press : {"liveBtn", "tournamentBtn", "kro18Btn"}) {
        SCOPED_TRACE(press);
        StaticKeyEngine::key.ONESIGNAL_MSG = "Score\nIndia 200/3";
        tap(press);
        EXPECT_EQ(dialogs()->currentTitle(), "Live Update");
        EXPECT_EQ(dialogs()->currentText(), "Score\nIndia 200/3");
        EXPECT_EQ(StaticKeyEngine::key.ONESIGNAL_MSG, "");
        dialogs()->press(0);
        EXPECT_FALSE(dialogs()->isOpen());
    }
}

// ---- Play ----

struct PlayCase {
    const char* subTab;
    const char* mode;
    bool notifies;  // a pending push message shows on Play
};

// Runs both Play tests for each sub-tab; container turns the mode's event name into the screen it
// should open, with testmatchgo taken by the last return.
class Play : public MenuRun, public ::testing::WithParamInterface<PlayCase> {
protected:
    BaseMainScreen* container(const std::string& mode) {
        if (mode == "kro19go") return root()->kro19();
        if (mode == "kro18go") return root()->kro18();
        if (mode == "goqv19") return root()->qv19();
        return root()->testMatch();
    }
};

TEST_P(Play, GoesStraightToTheModeOnceTheTrainingIsDone) {
    const PlayCase& c = GetParam();
    start();
    dismissPromotion();
    UserData::key.SKIP_TRAIN = 1;
    tap(c.subTab);
    // Set after the sub-tab press, which would otherwise show the message and empty it before Play
    // is reached.
    StaticKeyEngine::key.ONESIGNAL_MSG = "Score\nnews";
    tap("playBtn");
    EXPECT_TRUE(container(c.mode)->visible());
    EXPECT_FALSE(menu()->visible());
    EXPECT_EQ(root()->training(), nullptr);
    // The two checks go together: shown means a dialog and an emptied message, not shown means no
    // dialog and the message kept.
    EXPECT_EQ(dialogs()->isOpen(), c.notifies);
    EXPECT_EQ(StaticKeyEngine::key.ONESIGNAL_MSG.empty(), c.notifies);
}

TEST_P(Play, ParksTheModeAndOpensTheTrainingFirst) {
    const PlayCase& c = GetParam();
    start();
    dismissPromotion();
    // A precondition: a value left from elsewhere would send Play straight to the mode and the
    // test would prove nothing.
    ASSERT_EQ(UserData::key.SKIP_TRAIN, 0u);
    tap(c.subTab);
    tap("playBtn");
    ASSERT_NE(root()->training(), nullptr);
    EXPECT_TRUE(root()->training()->visible());
    EXPECT_EQ(root()->training()->parkedMode, c.mode);
    // The mode's screen already exists, so it can be asked; it must stay hidden while its name
    // waits in parkedMode.
    EXPECT_FALSE(container(c.mode)->visible());
    EXPECT_FALSE(menu()->visible());
}

// The sub-tab names the test, so no two rows may share one. KRO 2019 and KRO 2018 show a pending
// message on Play; the other two leave it where it is.
INSTANTIATE_TEST_SUITE_P(Menu, Play,
                         ::testing::Values(PlayCase{"kro19Btn", "kro19go", true}, PlayCase{"qv19Btn", "goqv19", false},
                                           PlayCase{"kro18Btn", "kro18go", true},
                                           PlayCase{"testMatchBtn", "testmatchgo", false}),
                         [](const auto& p) { return std::string(p.param.subTab); });

TEST_F(MenuTabs, OnlyPlayChangesTheParkedMode) {
    start();
    dismissPromotion();
    tap("playBtn");  // KRO 2019 through the training
    ASSERT_NE(root()->training(), nullptr);
    app->pressKey(keys::Back);  // back to the menu; the training is kept
    ASSERT_TRUE(menu()->visible());
    // The training opened from its own button keeps the mode parked by the earlier Play.
    tap("trainBtn");
    ASSERT_TRUE(root()->training()->visible());
    EXPECT_EQ(root()->training()->parkedMode, "kro19go");
    app->pressKey(keys::Back);
    // Training done: Play empties the parked mode and goes to the mode.
    UserData::key.SKIP_TRAIN = 1;
    // testMatchBtn differs from the parked kro19go, so if Play merely resumed the parked mode the
    // wrong screen would show.
    tap("testMatchBtn");
    tap("playBtn");
    EXPECT_TRUE(root()->testMatch()->visible());
    ASSERT_NE(root()->training(), nullptr);
    EXPECT_EQ(root()->training()->parkedMode, "");
}

TEST_F(MenuTabs, ChildrenNavigationGoesUpUnchanged) {
    start();
    dismissPromotion();
    // The live list's play asks its host, the menu, which passes it to the root.
    ScreenHost* host = hostOf(*rec(MenuPanelKind::LiveList));
    ASSERT_EQ(host, static_cast<ScreenHost*>(menu()));
    // The request enters at the panel's host and not at the root, so the live screen can appear
    // only if the menu passes the event on.
    host->communicatorEvent("live_screen");
    ASSERT_NE(root()->live(), nullptr);
    EXPECT_TRUE(root()->live()->visible());
    EXPECT_FALSE(menu()->visible());
}

}  // namespace

namespace {

TEST_F(MenuTabs, EveryPressIsReportedUnderItsName) {
    start();
    buttonEvents();
    tap(menu()->signInPromotion());  // counts as the sign-in toggle
    // Each press needs its button shown and enabled at that moment: share, more and rate follow
    // multiplayerBtn, and the sub-tabs follow tournamentBtn, with kro19Btn after the others
    // because it starts out selected.
    for (const char* press : {"multiplayerBtn", "shareBtn", "moreBtn", "rateUsBtn", "careerBtn", "liveBtn",
                              "tournamentBtn", "kro18Btn", "qv19Btn", "testMatchBtn", "kro19Btn", "fSignBtn"})
        tap(press);
    // buttonEvents cuts the 17 characters of "event MenuScreen.", so "event
    // MenuScreen.fSignBtn|Button" arrives as "fSignBtn|Button".
    EXPECT_EQ(buttonEvents(),
              (std::vector<std::string>{"fSignBtn|Button", "multiplayerBtn|Button", "shareBtn|Button", "moreBtn|Button",
                                        "rateUsBtn|Button", "careerBtn|Button", "liveBtn|Button",
                                        "tournamentBtn|Button", "kro18Btn|Button", "qv19Btn|Button",
                                        "testMatchBtn|Button", "kro19Btn|Button", "fSignBtn|Button"}));
    tap("trainBtn");
    EXPECT_EQ(buttonEvents(), (std::vector<std::string>{"trainBtn|Button"}));
    app->pressKey(keys::Back);
    tap("playBtn");
    EXPECT_EQ(buttonEvents(), (std::vector<std::string>{"playBtn|Button"}));
}

// The system's share sheet, as the menu's share reaches it.
class RecordingSheets : public services::ShareSheets {
public:
    // Keeps a reference, so the list must live as long as text can be shared through this object.
    // The object itself is handed over to GGames, so the test reads the results from the list.
    explicit RecordingSheets(std::vector<std::pair<std::string, std::string>>& shared) : shared_(shared) {}
    bool tweetAvailable() const override { return false; }
    void tweet(const std::string&) override {}
    void shareText(const std::string& title, const std::string& text, int, int) override {
        shared_.emplace_back(title, text);
    }

private:
    std::vector<std::pair<std::string, std::string>>& shared_;
};

TEST_F(MenuTabs, ShareInvitesOnMultiplayerAndSharesElsewhere) {
    std::vector<std::pair<std::string, std::string>> shared;
    start([&] { services::GGames::ins.setSheets(std::make_unique<RecordingSheets>(shared)); });
    dismissPromotion();
    // careerBtn and multiplayerBtn are the two tabs that show the share button, so they cover both
    // wordings; the list keeps the order of the presses.
    tap("careerBtn");
    tap("shareBtn");
    tap("multiplayerBtn");
    tap("shareBtn");
    ASSERT_EQ(shared.size(), 2u);
    EXPECT_EQ(shared[0].first, "Share via:");
    EXPECT_NE(shared[0].second.find("Play & Beat Global Record"), std::string::npos);
    EXPECT_EQ(shared[1].first, "Invite via:");
    EXPECT_NE(shared[1].second.find("Come & Play with me"), std::string::npos);
    // The store links open in the browser (only recorded on a headless run).
    const size_t opened = app->openedURLs().size();
    tap("rateUsBtn");
    tap("moreBtn");
    EXPECT_EQ(app->openedURLs().size(), opened + 2);
}

}  // namespace
