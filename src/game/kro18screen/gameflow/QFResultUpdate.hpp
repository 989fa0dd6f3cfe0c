#pragma once
#include "game/basescreen/gameflow/PlayoffUpdates.hpp"
#include "game/kro18screen/data/KRO18Data.hpp"

namespace pv::game::kro18screen {
using QFResultUpdate = LeaguePlayoffUpdateOf<KRO18Data>;
}  // namespace pv::game::kro18screen
