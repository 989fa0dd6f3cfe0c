/*
 * Moves one mode between its selection, fixtures and match pages and passes what it can't settle
 * itself to the host above it. A navigation request hides all three pages before it shows one; the
 * show methods only reveal their own page and hide nothing. Derived containers choose what
 * "level_page" means by overriding one method.
 */
#include "game/basescreen/BaseMainScreen.hpp"

#include "game/basescreen/BaseSelectScreen.hpp"
#include "game/basescreen/sub/PoolRecord.hpp"
#include "game/data/EventName.hpp"
#include "game/services/GAtrack.hpp"
#include "game/util/CommonMethods.hpp"

namespace pv::game {

BaseMainScreen::BaseMainScreen(std::string gameType) : _gameType(std::move(gameType)) {}

void BaseMainScreen::setVisible(bool v) {
    Screen::setVisible(v);
    if (v) showFirstPage();
}

// Found from the children's visibility, with no stored marker to keep in step; the first visible
// child in child order wins.
Node* BaseMainScreen::currentPage() const {
    for (auto& c : children())
        if (c->visible()) return c.get();
    return nullptr;
}

void BaseMainScreen::disableAllScreen() {
    for (Node* p : {static_cast<Node*>(_selectScreen), _gameScreen, _levelScreen})
        if (p) p->setVisible(false);
}

// A mode without this page may pass null: background, star counter and page view are still set,
// and only the showing is skipped.
void BaseMainScreen::showPage(Node* page, bool commonBg, const std::string& pageName) {
    if (page) page->setVisible(true);
    if (auto* host = hostOf(*this)) {
        host->setCommonBgVisible(commonBg);
        host->setStarHudVisible(false);
    }
    services::GAtrack::track.setPage(_gameType + pageName);
}

void BaseMainScreen::showSelectScreen() { showPage(static_cast<Node*>(_selectScreen), true, "_TeamSelection"); }

void BaseMainScreen::showLevelScreen() { showPage(_levelScreen, true, "_LevelPage"); }

void BaseMainScreen::showGameScreen() {
    // The background goes before the match screen shows: the match draws its own.
    if (auto* host = hostOf(*this)) {
        host->setCommonBgVisible(false);
        host->setStarHudVisible(false);
    }
    if (_gameScreen) _gameScreen->setVisible(true);
    services::GAtrack::track.setPage(_gameType + "_GamePage");
}

void BaseMainScreen::communicatorEvent(Navigation to) {
    disableAllScreen();
    switch (to) {
        case Navigation::LevelPage:
            showLevelScreen();
            break;
        case Navigation::StartGame:
            showGameScreen();
            break;
        case Navigation::MenuPage:
            if (auto* host = hostOf(*this)) host->communicatorEvent(to);
            break;
        default:
            break;  // the others leave every page hidden
    }
    // The start of a match never shows the push text.
    if (to != Navigation::StartGame) CommonMethods::fun.showOneSignalNotify();
}

void BaseMainScreen::storeToSO(const std::string& dName, const nlohmann::json& dObj) {
    if (auto* host = hostOf(*this)) host->storeToSO(dName, dObj);
}

void BasePoolMainScreen::setDynamicData(const std::string& data) { record_.setDynamicData(data); }

// "level_page" from the selection page also ends here, so that page has to write the team into the
// record before it navigates. With the id still 0 the player would get the selection page again.
void BasePoolMainScreen::showLevelScreen() {
    if (record_.currentTeamId == 0) showSelectScreen();
    else BaseMainScreen::showLevelScreen();
}

}  // namespace pv::game

namespace pv::game {

void BaseMatchMainScreen::showLevelScreen() {
    if (auto* host = hostOf(*this)) host->communicatorEvent(EventName::MENU_PAGE);
}

}  // namespace pv::game
