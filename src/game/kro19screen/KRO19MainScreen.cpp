/*
 * Binds the container to the 2019 season's data record, then creates the selection, fixtures and
 * match pages in that order, keeping the pointers addPage returns in the base's members.
 */
#include "game/kro19screen/KRO19MainScreen.hpp"

#include "game/kro19screen/GameScreen.hpp"
#include "game/kro19screen/LevelScreen.hpp"
#include "game/kro19screen/SelectScreen.hpp"
#include "game/kro19screen/data/KRO19Data.hpp"

namespace pv::game::kro19screen {

KRO19MainScreen::KRO19MainScreen() : BasePoolMainScreen("kro17", KRO19Data::key) {}

void KRO19MainScreen::setScreen() {
    _selectScreen = addPage(std::make_unique<SelectScreen>());
    _levelScreen = addPage(std::make_unique<LevelScreen>());
    _gameScreen = addPage(std::make_unique<GameScreen>());
}

}  // namespace pv::game::kro19screen
