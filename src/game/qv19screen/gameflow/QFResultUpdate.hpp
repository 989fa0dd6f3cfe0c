#pragma once
#include "game/basescreen/gameflow/PlayoffUpdates.hpp"
#include "game/qv19screen/data/QV19Data.hpp"

namespace pv::game::qv19screen {
using QFResultUpdate = CupPlayoffUpdateOf<QV19Data>;
}  // namespace pv::game::qv19screen
