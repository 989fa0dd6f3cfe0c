#pragma once
#include "game/basescreen/gameflow/PoolStageUpdate.hpp"
#include "game/kro19screen/data/KRO19Data.hpp"

namespace pv::game::kro19screen {
using PoolResultUpdate = PoolStageUpdateOf<KRO19Data>;
}  // namespace pv::game::kro19screen
