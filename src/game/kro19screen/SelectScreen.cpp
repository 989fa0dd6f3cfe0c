/*
 * Takes team names, flags and the logo folder from the season's record and starts the pool on it.
 */
#include "game/kro19screen/SelectScreen.hpp"

#include "game/kro19screen/data/KRO19Data.hpp"

namespace pv::game::kro19screen {

SelectScreen::SelectScreen() {
    const auto& d = KRO19Data::key;
    setTeams(std::string(d.mode().logoFolder), d.teamNames, d.teamFlagIds, 4, 180);
}

void SelectScreen::onSelectPlay() { playPool(KRO19Data::key); }

}  // namespace pv::game::kro19screen
