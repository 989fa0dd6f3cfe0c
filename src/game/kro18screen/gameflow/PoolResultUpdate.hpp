#pragma once
#include "game/basescreen/gameflow/PoolStageUpdate.hpp"
#include "game/kro18screen/data/KRO18Data.hpp"

namespace pv::game::kro18screen {
using PoolResultUpdate = PoolStageUpdateOf<KRO18Data>;
}  // namespace pv::game::kro18screen
