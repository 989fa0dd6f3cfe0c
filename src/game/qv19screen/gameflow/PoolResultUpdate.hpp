#pragma once
#include "game/basescreen/gameflow/PoolStageUpdate.hpp"
#include "game/qv19screen/data/QV19Data.hpp"

namespace pv::game::qv19screen {
using PoolResultUpdate = PoolStageUpdateOf<QV19Data>;
}  // namespace pv::game::qv19screen
