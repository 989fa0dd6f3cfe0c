#pragma once
// The two playoff trees. League: Qualifier 1 (1st v 2nd), Eliminator (3rd v
// 4th), Qualifier 2 (loser of Qualifier 1 v winner of the Eliminator), Final
// (winner of Qualifier 1 v winner of Qualifier 2). Cup: semi-final 1 (1st v
// 4th), semi-final 2 (2nd v 3rd), Final. A tie side of 0 is not decided yet.
#include "game/basescreen/sub/PoolRecord.hpp"

namespace pv::game {

class LeagueRecord : public PoolRecord {
public:
    int q1TeamA = 0, q1TeamB = 0;        // Qualifier 1
    int q2TeamA = 0, q2TeamB = 0;        // Qualifier 2: loser of Qualifier 1, winner of the Eliminator
    int eTeamA = 0, eTeamB = 0;          // Eliminator
    int finalTeamA = 0, finalTeamB = 0;  // winners of Qualifier 1 and Qualifier 2

    bool inQualifier1(int id) const { return id != 0 && (id == q1TeamA || id == q1TeamB); }
    bool inEliminator(int id) const { return id != 0 && (id == eTeamA || id == eTeamB); }
    bool inQualifier2(int id) const { return id != 0 && (id == q2TeamA || id == q2TeamB); }
    bool inFinal(int id) const { return id != 0 && (id == finalTeamA || id == finalTeamB); }

    int playoffOpponent() const override;

protected:
    explicit LeagueRecord(const ModeTable& mode);
    bool playoffsConsistent() const override;
};

class CupRecord : public PoolRecord {
public:
    int s1TeamA = 0, s1TeamB = 0;  // semi-final 1
    int s2TeamA = 0, s2TeamB = 0;  // semi-final 2
    int finalTeamA = 0;            // winner of semi-final 1
    int finalTeamB = 0;            // winner of semi-final 2

    bool inSemiFinal1(int id) const { return id != 0 && (id == s1TeamA || id == s1TeamB); }
    bool inSemiFinal2(int id) const { return id != 0 && (id == s2TeamA || id == s2TeamB); }
    bool inFinal(int id) const { return id != 0 && (id == finalTeamA || id == finalTeamB); }

    int playoffOpponent() const override;

protected:
    explicit CupRecord(const ModeTable& mode);
    bool playoffsConsistent() const override;
};

// The other side of a tie that holds `id`, else 0.
inline int otherSide(int a, int b, int id) {
    if (id == 0) return 0;
    if (id == a) return b;
    if (id == b) return a;
    return 0;
}

}  // namespace pv::game
