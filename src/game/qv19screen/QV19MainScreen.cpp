/*
 * Sets up the cup's container on the shared record `QV19Data::key`. `setScreen` gives up ownership
 * of each page to `addPage` and keeps what it returns for later use.
 */
#include "game/qv19screen/QV19MainScreen.hpp"

#include "game/qv19screen/GameScreen.hpp"
#include "game/qv19screen/LevelScreen.hpp"
#include "game/qv19screen/SelectScreen.hpp"
#include "game/qv19screen/data/QV19Data.hpp"

namespace pv::game::qv19screen {

QV19MainScreen::QV19MainScreen() : BasePoolMainScreen("DV17", QV19Data::key) {}

void QV19MainScreen::setScreen() {
    _selectScreen = addPage(std::make_unique<SelectScreen>());
    _levelScreen = addPage(std::make_unique<LevelScreen>());
    _gameScreen = addPage(std::make_unique<GameScreen>());
}

}  // namespace pv::game::qv19screen
