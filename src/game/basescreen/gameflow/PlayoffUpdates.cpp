/*
 * Writes the player's first playoff result into the bracket and settles the ties without the
 * player by random draw. The stage rule calls updateOtherTeamLeader before it looks up where the
 * player stands, so the slots filled here decide between the next round and the exit. currentState
 * moves on when the player stays in; after a knock-out it remains 2, and the slots already filled
 * make a second call return at the guard.
 */
#include "game/basescreen/gameflow/PlayoffUpdates.hpp"

#include "game/basescreen/gameflow/PoolSimulation.hpp"

namespace pv::game {

void LeaguePlayoffUpdate::updateOtherTeamLeader(bool _isWin) {
    LeagueRecord& r = record_;
    const int p = r.currentTeamId;
    const bool inQ1 = r.inQualifier1(p);
    const bool inE = r.inEliminator(p);
    if (r.currentState != 2 || (!inQ1 && !inE)) return;
    if (r.q2TeamA != 0 || r.q2TeamB != 0 || r.finalTeamA != 0 || r.finalTeamB != 0) return;

    PoolSimulation sim(r, random_);
    if (inQ1) {
        const int o = otherSide(r.q1TeamA, r.q1TeamB, p);
        if (_isWin) {
            r.finalTeamA = p;
            r.q2TeamA = o;
            r.currentState = 4;
        } else {
            r.q2TeamA = p;
            r.finalTeamA = o;
            r.currentState = 3;
        }
    } else if (_isWin) {
        r.q2TeamB = p;
        r.currentState = 3;
    }

    if (!inQ1) {
        const int winner = sim.getWinnerPorbId(r.q1TeamA, r.q1TeamB);
        r.finalTeamA = winner;
        r.q2TeamA = otherSide(r.q1TeamA, r.q1TeamB, winner);
    } else if (!inE) {
        // The Eliminator has to be settled before the draw for state 4 below, which needs q2TeamB.
        r.q2TeamB = sim.getWinnerPorbId(r.eTeamA, r.eTeamB);
    }

    // Won Qualifier 1: Qualifier 2 is played out now for the other finalist.
    if (r.currentState == 4) r.finalTeamB = sim.getWinnerPorbId(r.q2TeamA, r.q2TeamB);
}

void CupPlayoffUpdate::updateOtherTeamLeader(bool _isWin) {
    CupRecord& r = record_;
    const int p = r.currentTeamId;
    const bool inS1 = r.inSemiFinal1(p);
    const bool inS2 = r.inSemiFinal2(p);
    if (r.currentState != 2 || (!inS1 && !inS2) || r.finalTeamA != 0 || r.finalTeamB != 0) return;

    PoolSimulation sim(r, random_);
    if (inS1 && _isWin) {
        r.finalTeamA = p;
        r.currentState = 3;
    } else if (inS2 && _isWin) {
        r.finalTeamB = p;
        r.currentState = 3;
    }
    // A semi-final the player lost leaves its final slot at 0; the other tie is still drawn.
    if (!inS1) {
        r.finalTeamA = sim.getWinnerPorbId(r.s1TeamA, r.s1TeamB);
    } else if (!inS2) {
        r.finalTeamB = sim.getWinnerPorbId(r.s2TeamA, r.s2TeamB);
    }
}

}  // namespace pv::game
