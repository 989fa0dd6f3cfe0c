#pragma once
// The menu's ranking board of this mode's teams.
#include "game/basescreen/sub/LeaderBoard.hpp"
#include "game/qv19screen/data/QV19Data.hpp"

namespace pv::game::qv19screen {

class QV19LeaderBoard : public ModeLeaderBoard<QV19Data> {
public:
    QV19LeaderBoard() : ModeLeaderBoard(qv19Mode()) {}
};

}  // namespace pv::game::qv19screen
