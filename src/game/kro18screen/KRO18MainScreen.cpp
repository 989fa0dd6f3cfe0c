/*
 * Binds the container to this season's single data record, then creates the selection, fixtures
 * and match pages in that order, keeping the pointers addPage returns in the base's members.
 */
#include "game/kro18screen/KRO18MainScreen.hpp"

#include "game/kro18screen/GameScreen.hpp"
#include "game/kro18screen/LevelScreen.hpp"
#include "game/kro18screen/SelectScreen.hpp"
#include "game/kro18screen/data/KRO18Data.hpp"

namespace pv::game::kro18screen {

KRO18MainScreen::KRO18MainScreen() : BasePoolMainScreen("kro18", KRO18Data::key) {}

void KRO18MainScreen::setScreen() {
    _selectScreen = addPage(std::make_unique<SelectScreen>());
    _levelScreen = addPage(std::make_unique<LevelScreen>());
    _gameScreen = addPage(std::make_unique<GameScreen>());
}

}  // namespace pv::game::kro18screen
