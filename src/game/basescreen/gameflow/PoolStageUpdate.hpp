#pragma once
// The league or group stage hook of the league and cup modes: records the
// player's match, plays the other teams' matchday and, after the player's last
// match, the rest of the stage and the playoff seeding.
#include "game/basescreen/gameflow/PoolResultUpdate.hpp"
#include "game/basescreen/sub/PoolRecord.hpp"
#include "platform/runtime/Random.hpp"

namespace pv::game {

class PoolStageUpdate : public PoolResultUpdate {
public:
    PoolStageUpdate(PoolRecord& record, Random& random) : record_(record), random_(random) {}

    // The player's match against `currentOppId` has ended. A call that cannot be
    // a league match of this run (not in stage 1, an opponent already met as
    // often as allowed, ...) changes nothing.
    void updateOtherTeamLeader(bool _isWin = false, double _runrate = 0) override;

private:
    bool isPlayableMatch(int p, int o) const;

    PoolRecord& record_;
    Random& random_;
};

// The hook of one mode, on that mode's record (`Data::key`).
template <class Data>
class PoolStageUpdateOf : public PoolStageUpdate {
public:
    explicit PoolStageUpdateOf(Random& random) : PoolStageUpdate(Data::key, random) {}
};

}  // namespace pv::game
