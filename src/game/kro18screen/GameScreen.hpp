#pragma once
// The match screen of the franchise league, 2018 season: the league rules on `KRO18Data::key`
// and this mode's own stage hooks.
#include "game/basescreen/TournamentGameScreen.hpp"
#include "game/kro18screen/gameflow/PoolResultUpdate.hpp"
#include "game/kro18screen/gameflow/QFResultUpdate.hpp"

namespace pv::game::kro18screen {

class GameScreen : public TournamentGameScreenOf<LeagueMatchRules, KRO18Data, PoolResultUpdate, QFResultUpdate> {
public:
    GameScreen() : TournamentGameScreenOf("KRO18_ChaseScreen_") { name = "KRO18GameScreen"; }
};

}  // namespace pv::game::kro18screen
