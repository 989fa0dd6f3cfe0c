#pragma once
// The match screen of the franchise league, 2019 season: the league rules on `KRO19Data::key`
// and this mode's own stage hooks.
#include "game/basescreen/TournamentGameScreen.hpp"
#include "game/kro19screen/gameflow/PoolResultUpdate.hpp"
#include "game/kro19screen/gameflow/QFResultUpdate.hpp"

namespace pv::game::kro19screen {

class GameScreen : public TournamentGameScreenOf<LeagueMatchRules, KRO19Data, PoolResultUpdate, QFResultUpdate> {
public:
    GameScreen() : TournamentGameScreenOf("KRO19_ChaseScreen_") { name = "KRO19GameScreen"; }
};

}  // namespace pv::game::kro19screen
