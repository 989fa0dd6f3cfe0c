/*
 * Takes team names, flags and the logo folder from the season's record and starts the pool on it.
 */
#include "game/kro18screen/SelectScreen.hpp"

#include "game/kro18screen/data/KRO18Data.hpp"

namespace pv::game::kro18screen {

SelectScreen::SelectScreen() {
    const auto& d = KRO18Data::key;
    setTeams(std::string(d.mode().logoFolder), d.teamNames, d.teamFlagIds, 4, 180);
}

void SelectScreen::onSelectPlay() { playPool(KRO18Data::key); }

}  // namespace pv::game::kro18screen
