/*
 * Restores the test record and chooses the opening page from its team id. A saved team leads
 * straight to the innings only if setDynamicData ran before showFirstPage.
 */
#include "game/testscreen/TestMainScreen.hpp"

#include "game/testscreen/GameScreen.hpp"
#include "game/testscreen/SelectScreen.hpp"
#include "game/testscreen/data/TestMatchData.hpp"

namespace pv::game::testscreen {

TestMainScreen::TestMainScreen() : BaseMainScreen("Test") {}

void TestMainScreen::setDynamicData(const std::string& data) { TestMatchData::key.setDynamicData(data); }

void TestMainScreen::setScreen() {
    _selectScreen = addPage(std::make_unique<SelectScreen>());
    _gameScreen = addPage(std::make_unique<GameScreen>());
}

void TestMainScreen::showFirstPage() {
    // After a rejected record the id is 0 again, so the player lands on the selection page.
    if (TestMatchData::key.currentTeamId == 0) showSelectScreen();
    else showGameScreen();
}

}  // namespace pv::game::testscreen
