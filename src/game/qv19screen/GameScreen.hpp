#pragma once
// The match screen of the national-teams cup: the cup rules on `QV19Data::key`
// and this mode's own stage hooks.
#include "game/basescreen/TournamentGameScreen.hpp"
#include "game/qv19screen/gameflow/PoolResultUpdate.hpp"
#include "game/qv19screen/gameflow/QFResultUpdate.hpp"

namespace pv::game::qv19screen {

class GameScreen : public TournamentGameScreenOf<CupMatchRules, QV19Data, PoolResultUpdate, QFResultUpdate> {
public:
    GameScreen() : TournamentGameScreenOf("QV19_ChaseScreen_") { name = "QV19GameScreen"; }
};

}  // namespace pv::game::qv19screen
