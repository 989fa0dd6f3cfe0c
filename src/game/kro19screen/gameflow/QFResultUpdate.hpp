#pragma once
#include "game/basescreen/gameflow/PlayoffUpdates.hpp"
#include "game/kro19screen/data/KRO19Data.hpp"

namespace pv::game::kro19screen {
using QFResultUpdate = LeaguePlayoffUpdateOf<KRO19Data>;
}  // namespace pv::game::kro19screen
