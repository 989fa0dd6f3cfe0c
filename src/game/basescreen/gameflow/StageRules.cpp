/*
 * Maps a finished match to the next step of the run. The switch takes currentState as it stood
 * before the match; in the early stages a hook then changes the record, and the returned state is
 * read from the changed record, so the hook has to run first. The later stages need no simulation
 * and are decided by the win alone.
 */
#include "game/basescreen/gameflow/StageRules.hpp"

namespace pv::game {

// Won with 9 of 12 balls bowled and 1 of 3 wickets lost: 3/12 + 2/3, about 0.92. Lost with 30 runs
// against a target of 40: 10/40 x 2 = 0.5. A whole of 0 gives a share of 0 instead of a division
// by zero.
double matchMargin(int totalBalls, int ballsBowled, int totalWickets, int wicketsLost, int target, int score) {
    auto share = [](double part, double whole) { return whole == 0 ? 0.0 : part / whole; };
    if (score >= target) {
        return share(totalBalls - ballsBowled, totalBalls) + share(totalWickets - wicketsLost, totalWickets);
    }
    return share(target - score, target) * 2;
}

std::string applyStageRule(LeagueRecord& record, PoolResultUpdate& pool, QFResultUpdate& playoff, bool won,
                           double margin) {
    const int p = record.currentTeamId;
    switch (record.currentState) {
        case 1:
            pool.updateOtherTeamLeader(won, margin);
            if (static_cast<int>(record.completedPoolGameId.size()) < record.mode().matchesEach) return "nextPool";
            if (record.inQualifier1(p)) return "enterQ1";
            if (record.inEliminator(p)) return "enterE";
            return "out";
        case 2:
            playoff.updateOtherTeamLeader(won);
            if (record.inQualifier2(p)) return "enterQ2";
            if (record.inFinal(p)) return "enterF";
            return "out";
        case 3:
            if (!won) return "out";
            // The first final slot was filled when Qualifier 1 was settled, so the winner of
            // Qualifier 2 takes the second.
            record.finalTeamB = p;
            record.currentState = 4;
            return "enterF";
        case 4:
            return won ? "winner" : "runner";
        default:
            return "out";
    }
}

std::string applyStageRule(CupRecord& record, PoolResultUpdate& pool, QFResultUpdate& playoff, bool won,
                           double margin) {
    const int p = record.currentTeamId;
    switch (record.currentState) {
        case 1:
            pool.updateOtherTeamLeader(won, margin);
            if (static_cast<int>(record.completedPoolGameId.size()) < record.mode().matchesEach) return "nextPool";
            return record.inSemiFinal1(p) || record.inSemiFinal2(p) ? "semifinal" : "out";
        case 2:
            playoff.updateOtherTeamLeader(won);
            return record.inFinal(p) ? "enterF" : "out";
        case 3:
            return won ? "winner" : "runner";
        default:
            return "out";
    }
}

bool endsRun(const std::string& tournamentState) {
    return tournamentState == "out" || tournamentState == "runner" || tournamentState == "winner";
}

}  // namespace pv::game
