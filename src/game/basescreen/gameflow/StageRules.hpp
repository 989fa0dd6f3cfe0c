#pragma once
// What the end of a league or cup match does to the run: the stage hooks in the
// first two stages, the later playoff steps, and the result state the match
// screen hands on ("nextPool", "enterQ1", "enterE", "enterQ2", "semifinal",
// "enterF", "out", "runner", "winner"). The match screen still writes its
// message, the career and the store, and resets the record when the run ends.
#include <string>

#include "game/basescreen/gameflow/PoolResultUpdate.hpp"
#include "game/basescreen/gameflow/QFResultUpdate.hpp"
#include "game/basescreen/sub/PlayoffRecords.hpp"

namespace pv::game {

// The margin of a league or group match. Won: the balls and wickets to spare,
// each as a share of the innings'; lost: twice the share of the target missed.
// `ballsBowled` counts a super ball, so it may exceed `totalBalls` by one.
double matchMargin(int totalBalls, int ballsBowled, int totalWickets, int wicketsLost, int target, int score);

// `won`: the runs reached the target. `margin` is used in the league stage only.
std::string applyStageRule(LeagueRecord& record, PoolResultUpdate& pool, QFResultUpdate& playoff, bool won,
                           double margin);
std::string applyStageRule(CupRecord& record, PoolResultUpdate& pool, QFResultUpdate& playoff, bool won, double margin);

// The result states after which the run is over and the record is reset.
bool endsRun(const std::string& tournamentState);

}  // namespace pv::game
