#pragma once
// The menu's ranking board of this mode's teams.
#include "game/basescreen/sub/LeaderBoard.hpp"
#include "game/kro19screen/data/KRO19Data.hpp"

namespace pv::game::kro19screen {

class KRO19LeaderBoard : public ModeLeaderBoard<KRO19Data> {
public:
    KRO19LeaderBoard() : ModeLeaderBoard(kro19Mode()) {}
};

}  // namespace pv::game::kro19screen
