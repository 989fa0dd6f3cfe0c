#pragma once
// The menu's ranking board of this mode's teams.
#include "game/basescreen/sub/LeaderBoard.hpp"
#include "game/kro18screen/data/KRO18Data.hpp"

namespace pv::game::kro18screen {

class KRO18LeaderBoard : public ModeLeaderBoard<KRO18Data> {
public:
    KRO18LeaderBoard() : ModeLeaderBoard(kro18Mode()) {}
};

}  // namespace pv::game::kro18screen
