// From the menu to a league's fixtures page and back, as the player taps it on
// a headless game.
#include "menu_support.hpp"

#include "game/basescreen/BaseLevelScreen.hpp"
#include "game/basescreen/BaseMainScreen.hpp"
#include "game/basescreen/BaseSelectScreen.hpp"
#include "game/kro19screen/LevelScreen.hpp"

using namespace pv;
using namespace pv::game;
using namespace pv::game::test;

namespace {

class FixturesFromMenu : public MenuRun {};

TEST_F(FixturesFromMenu, ANewRunOpensOnTheTableAndComesBackAfterTheMenu) {
    start([] { UserData::key.SKIP_TRAIN = 1; });
    dismissPromotion();
    tap("kro19Btn");
    tap("playBtn");
    BaseSelectScreen* select = root()->kro19()->selectScreen();
    ASSERT_TRUE(select->visible());
    // Tile index 1 stands for team 2, since team ids count from one; the opponent checks further
    // down rely on this choice.
    tap(select->tiles().at(1));
    tap(select->overButton("over5"));
    tap(select->playButton());

    // The accessor hands out the base type, so the cast gives access to this season's own page.
    // The assertion must come before the first use of the pointer.
    auto* page = dynamic_cast<kro19screen::LevelScreen*>(root()->kro19()->levelScreen());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->visible());
    EXPECT_EQ(page->caption(), "League stage");
    EXPECT_FALSE(page->leftArrow()->enabled());
    for (Node* row : page->rows()) EXPECT_EQ(BaseLevelScreen::textOf(row, "points"), "0");
    for (const char* c : {"q1Team_mc", "q2Team_mc", "eTeam_mc", "fTeam_mc"})
        EXPECT_EQ(BaseLevelScreen::textOf(page->card(c), "name1"), "TBD") << c;
    const int opp = kro19screen::KRO19Data::key.currentOppId;
    EXPECT_NE(opp, 2);

    // The league has four pages, so three taps lead from the first to the last, where the right
    // arrow goes dead.
    for (int k = 0; k < 3; ++k) tap(page->rightArrow());
    EXPECT_EQ(page->caption(), "Final");
    EXPECT_FALSE(page->rightArrow()->enabled());
    EXPECT_EQ(page->finalCup()->texture().name(), "kro19_5over");

    tap(page->backButton());
    EXPECT_TRUE(menu()->visible());
    EXPECT_FALSE(page->visible());
    // With a run already begun, Play leads straight to the fixtures, without the team choice. The
    // page was left on the Final, so the caption shows that a new showing returns to the current
    // stage.
    tap("playBtn");
    EXPECT_TRUE(page->visible());
    EXPECT_EQ(page->caption(), "League stage");
    EXPECT_NE(kro19screen::KRO19Data::key.currentOppId, 2);
}

}  // namespace
