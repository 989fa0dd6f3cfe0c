#pragma once
// The first playoff stage hooks: the player's Qualifier 1 or Eliminator
// (league), or semi-final (cup), has ended; the ties without the player that
// fall due now are simulated. The sides come from the ties themselves, so a
// stale `currentOppId` cannot put a wrong team into the tree; a call outside
// stage 2, or once the next line is drawn, changes nothing.
#include "game/basescreen/gameflow/QFResultUpdate.hpp"
#include "game/basescreen/sub/PlayoffRecords.hpp"
#include "platform/runtime/Random.hpp"

namespace pv::game {

class LeaguePlayoffUpdate : public QFResultUpdate {
public:
    LeaguePlayoffUpdate(LeagueRecord& record, Random& random) : record_(record), random_(random) {}
    void updateOtherTeamLeader(bool _isWin = false) override;

private:
    LeagueRecord& record_;
    Random& random_;
};

class CupPlayoffUpdate : public QFResultUpdate {
public:
    CupPlayoffUpdate(CupRecord& record, Random& random) : record_(record), random_(random) {}
    void updateOtherTeamLeader(bool _isWin = false) override;

private:
    CupRecord& record_;
    Random& random_;
};

// The hooks of one mode, on that mode's record (`Data::key`).
template <class Data>
class LeaguePlayoffUpdateOf : public LeaguePlayoffUpdate {
public:
    explicit LeaguePlayoffUpdateOf(Random& random) : LeaguePlayoffUpdate(Data::key, random) {}
};

template <class Data>
class CupPlayoffUpdateOf : public CupPlayoffUpdate {
public:
    explicit CupPlayoffUpdateOf(Random& random) : CupPlayoffUpdate(Data::key, random) {}
};

}  // namespace pv::game
