/*
 * Turns one finished match of the player into a table update, then lets PoolSimulation play the
 * other teams. The match is checked before anything else, so a refused call also takes no draw
 * from the random source. The seeding waits for the closing sweep because it reads the final
 * table.
 */
#include "game/basescreen/gameflow/PoolStageUpdate.hpp"

#include <cmath>

#include "game/basescreen/gameflow/PoolSimulation.hpp"

namespace pv::game {

bool PoolStageUpdate::isPlayableMatch(int p, int o) const {
    const ModeTable& mode = record_.mode();
    if (record_.currentState != 1 || p == o || !record_.row(p) || !record_.row(o)) return false;
    if (static_cast<int>(record_.completedPoolGameId.size()) >= mode.matchesEach) return false;
    const auto met = parsePlayedIds(record_.row(p)->playedIds);
    return met && !isPlayedTwoGames(o, *met, mode.meetings) && record_.row(o)->played < mode.matchesEach;
}

void PoolStageUpdate::updateOtherTeamLeader(bool _isWin, double _runrate) {
    const int p = record_.currentTeamId;
    const int o = record_.currentOppId;
    if (!isPlayableMatch(p, o)) return;
    const double margin = std::isfinite(_runrate) ? _runrate : 0;

    PoolSimulation sim(record_, random_);
    record_.completedPoolGameId.push_back(o);
    const int winner = _isWin ? p : o;
    const int loser = _isWin ? o : p;
    // The real margin is booked here, which is why updateWinLoss gets false: with true it would
    // add a drawn margin on top.
    record_.row(winner)->runrate += margin;
    record_.row(loser)->runrate -= margin;
    sim.updateWinLoss(winner, loser, false);

    sim.playMatchday(true);
    if (static_cast<int>(record_.completedPoolGameId.size()) >= record_.mode().matchesEach) {
        sim.playClosingSweep();
        record_.selectPR1Teams();
    }
}

}  // namespace pv::game
