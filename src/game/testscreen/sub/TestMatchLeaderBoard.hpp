#pragma once
// The menu's ranking board of this mode's teams.
#include "game/basescreen/sub/LeaderBoard.hpp"
#include "game/testscreen/data/TestMatchData.hpp"

namespace pv::game::testscreen {

class TestMatchLeaderBoard : public ModeLeaderBoard<TestMatchData> {
public:
    TestMatchLeaderBoard() : ModeLeaderBoard(testMode()) {}
};

}  // namespace pv::game::testscreen
