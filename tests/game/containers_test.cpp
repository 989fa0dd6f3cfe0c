// The mode containers on a headless game: which page each shows when opened
// and on each navigation string, with the root's background and star counter,
// the page views under the container's prefix, and the pending push text.
#include "menu_support.hpp"

#include "game/StarHud.hpp"
#include "game/basescreen/BaseMainScreen.hpp"
#include "game/basescreen/BaseSelectScreen.hpp"

using namespace pv;
using namespace pv::game;
using namespace pv::game::test;

namespace {

enum class Page { Select, Level, Game, None, Menu };

struct NavCase {
    const char* label;
    const char* open;   // the root's string that shows the container
    int team;           // the mode record's team before opening
    const char* event;  // sent to the container; empty: opening only
    Page page;          // what shows afterwards
    const char* view;   // the last page view reported; empty: none
    bool pushShown;     // a pending push text shows as "Live Update"
};

const NavCase kNavCases[] = {
    // Opening.
    {"LeagueWithoutTeamOpensSelection", "kro19go", 0, "", Page::Select, "kro17_TeamSelection", false},
    {"LeagueWithTeamOpensFixtures", "kro19go", 3, "", Page::Level, "kro17_LevelPage", false},
    {"OldSeasonWithoutTeamOpensSelection", "kro18go", 0, "", Page::Select, "kro18_TeamSelection", false},
    {"CupWithTeamOpensFixtures", "goqv19", 2, "", Page::Level, "DV17_LevelPage", false},
    {"TestWithoutTeamOpensSelection", "testmatchgo", 0, "", Page::Select, "Test_TeamSelection", false},
    {"TestWithTeamOpensInnings", "testmatchgo", 5, "", Page::Game, "Test_GamePage", false},
    {"LiveOpensMatch", "live_screen", 0, "", Page::Game, "Live_GamePage", false},
    {"TwoPlayerOpensMatch", "multi_player_screen", 0, "", Page::Game, "MP_GamePage", false},
    // League.
    {"LeagueWithoutTeamLevelPageIsSelection", "kro19go", 0, "level_page", Page::Select, "kro17_TeamSelection", true},
    {"LeagueWithTeamLevelPageIsFixtures", "kro19go", 3, "level_page", Page::Level, "kro17_LevelPage", true},
    {"LeagueStartGameShowsMatchWithoutPush", "kro19go", 3, "start_game", Page::Game, "kro17_GamePage", false},
    {"LeagueMenuPageGoesUp", "kro19go", 3, "menu_page", Page::Menu, "MenuPage", true},
    {"LeagueUnknownLeavesNoPage", "kro19go", 3, "nowhere", Page::None, "", true},
    {"LeagueWithoutTeamUnknownLeavesNoPage", "kro19go", 0, "nowhere", Page::None, "", true},
    {"CupWithoutTeamLevelPageIsSelection", "goqv19", 0, "level_page", Page::Select, "DV17_TeamSelection", true},
    // Test match.
    {"TestLevelPageStartsInnings", "testmatchgo", 5, "level_page", Page::Game, "Test_GamePage", true},
    {"TestStartGameWithoutPush", "testmatchgo", 5, "start_game", Page::Game, "Test_GamePage", false},
    {"TestMenuPageGoesUp", "testmatchgo", 5, "menu_page", Page::Menu, "MenuPage", true},
    {"TestUnknownLeavesNoPage", "testmatchgo", 0, "nowhere", Page::None, "", true},
    // Live and two-player: no fixtures page, "level_page" is the menu.
    {"LiveLevelPageIsMenu", "live_screen", 0, "level_page", Page::Menu, "MenuPage", true},
    {"LiveStartGameWithoutPush", "live_screen", 0, "start_game", Page::Game, "Live_GamePage", false},
    {"LiveUnknownLeavesNoPage", "live_screen", 0, "nowhere", Page::None, "", true},
    {"TwoPlayerLevelPageIsMenu", "multi_player_screen", 0, "level_page", Page::Menu, "MenuPage", true},
    {"TwoPlayerMenuPageGoesUp", "multi_player_screen", 0, "menu_page", Page::Menu, "MenuPage", true},
};

class ContainerNavigation : public MenuRun, public ::testing::WithParamInterface<NavCase> {
protected:
    BaseMainScreen* container(const std::string& open) {
        if (open == "kro19go") return root()->kro19();
        if (open == "kro18go") return root()->kro18();
        if (open == "goqv19") return root()->qv19();
        if (open == "testmatchgo") return root()->testMatch();
        if (open == "live_screen") return root()->live();
        return root()->multiPlayer();
    }
    void setTeam(const std::string& open, int team) {
        if (open == "kro19go") kro19screen::KRO19Data::key.currentTeamId = team;
        if (open == "kro18go") kro18screen::KRO18Data::key.currentTeamId = team;
        if (open == "goqv19") qv19screen::QV19Data::key.currentTeamId = team;
        if (open == "testmatchgo") testscreen::TestMatchData::key.currentTeamId = team;
    }
    std::string lastView() {
        std::string last;
        for (const auto& l : analytics)
            if (l.rfind("view ", 0) == 0) last = l.substr(5);
        return last;
    }
};

TEST_P(ContainerNavigation, ShowsThePageTheModeCallsFor) {
    const NavCase& c = GetParam();
    start();
    dismissPromotion();
    setTeam(c.open, c.team);
    root()->communicatorEvent(c.open);
    BaseMainScreen* box = container(c.open);
    ASSERT_NE(box, nullptr);
    analytics.clear();
    if (*c.event) {
        StaticKeyEngine::key.ONESIGNAL_MSG = "Live Score\n120/2";
        ExpectNavigationFaults unknown(c.page == Page::None ? std::vector<std::string>{c.event}
                                                            : std::vector<std::string>{});
        box->communicatorEvent(c.event);
    } else {
        // Opening goes through the root; show it once more: the first page again.
        root()->communicatorEvent(c.open);
    }
    frames(1);

    Node* expected = nullptr;
    switch (c.page) {
        case Page::Select:
            expected = box->selectScreen();
            break;
        case Page::Level:
            expected = box->levelScreen();
            break;
        case Page::Game:
            expected = box->gameScreen();
            break;
        default:
            break;
    }
    if (c.page == Page::Menu) {
        EXPECT_TRUE(menu()->visible());
        EXPECT_FALSE(box->visible());
    } else {
        EXPECT_TRUE(box->visible());
        EXPECT_FALSE(menu()->visible());
    }
    EXPECT_EQ(box->currentPage(), expected);
    if (expected) {
        ASSERT_TRUE(expected->visible());
        // Only one page at a time.
        for (auto& child : box->children())
            if (child.get() != expected) { EXPECT_FALSE(child->visible()) << nodeClassName(*child); }
        // The common background behind the selection and fixtures pages; the
        // star counter over none of them.
        EXPECT_EQ(root()->getChildByName("commonBg")->visible(), c.page != Page::Game);
        EXPECT_FALSE(root()->starHud()->visible());
    }
    EXPECT_EQ(lastView(), c.view);
    EXPECT_EQ(dialogs()->isOpen(), c.pushShown);
    if (c.pushShown) {
        EXPECT_EQ(dialogs()->currentTitle(), "Live Update");
    } else if (*c.event) {
        EXPECT_EQ(StaticKeyEngine::key.ONESIGNAL_MSG, "Live Score\n120/2");  // kept for the next page change
    }
}

INSTANTIATE_TEST_SUITE_P(Containers, ContainerNavigation, ::testing::ValuesIn(kNavCases),
                         [](const ::testing::TestParamInfo<NavCase>& i) { return std::string(i.param.label); });

}  // namespace
