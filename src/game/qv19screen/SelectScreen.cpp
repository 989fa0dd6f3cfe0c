/*
 * Offers the cup's teams from the shared record and starts the pool on that same record.
 */
#include "game/qv19screen/SelectScreen.hpp"

#include "game/qv19screen/data/QV19Data.hpp"

namespace pv::game::qv19screen {

SelectScreen::SelectScreen() {
    const auto& d = QV19Data::key;
    setTeams(std::string(d.mode().logoFolder), d.teamNames, d.teamFlagIds, 5, 150);
}

void SelectScreen::onSelectPlay() { playPool(QV19Data::key); }

}  // namespace pv::game::qv19screen
