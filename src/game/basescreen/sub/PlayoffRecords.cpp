/*
 * Describes the league and cup playoff trees to PoolRecord and tells whom the player meets at a
 * stage and whether the ties held fit that stage. PoolRecord seeds, stores, reads and clears the
 * ties through the field tables given here, so a tie member left out of its table would be neither
 * saved nor reset. It compares the seeded ties with the points table before it calls
 * playoffsConsistent, so the checks here start from the seeding.
 */
#include "game/basescreen/sub/PlayoffRecords.hpp"

#include <array>

namespace pv::game {

namespace {

// The same two teams, in either order.
bool sameTie(int a, int b, int x, int y) { return (a == x && b == y) || (a == y && b == x); }

// The result may only be applied to an object that really is an R. PoolRecord applies it to
// itself, and its constructor merely keeps the table.
template <class R>
constexpr int PoolRecord::*slot(int R::*member) {
    return static_cast<int PoolRecord::*>(member);
}

}  // namespace

// Stored in this order; the seeding fills the four ties of the first playoff line.
LeagueRecord::LeagueRecord(const ModeTable& mode)
    : PoolRecord(mode, [] {
          // Static because the record keeps a span of this array for its whole life.
          static const std::array<PlayoffField, 8> fields{{
              {"q1TeamA", slot(&LeagueRecord::q1TeamA), 0},
              {"q1TeamB", slot(&LeagueRecord::q1TeamB), 1},
              {"q2TeamA", slot(&LeagueRecord::q2TeamA), -1},
              {"q2TeamB", slot(&LeagueRecord::q2TeamB), -1},
              {"eTeamA", slot(&LeagueRecord::eTeamA), 2},
              {"eTeamB", slot(&LeagueRecord::eTeamB), 3},
              {"finalTeamA", slot(&LeagueRecord::finalTeamA), -1},
              {"finalTeamB", slot(&LeagueRecord::finalTeamB), -1},
          }};
          return std::span<const PlayoffField>(fields);
      }()) {}

// With Qualifier 1 as 4 v 7 and the Eliminator as 2 v 5, player 5 at stage 2 gets 2, and player 1,
// who is in neither, gets 0.
int LeagueRecord::playoffOpponent() const {
    const int p = currentTeamId;
    switch (currentState) {
        case 2:
            if (inQualifier1(p)) return otherSide(q1TeamA, q1TeamB, p);
            return otherSide(eTeamA, eTeamB, p);
        case 3:
            return otherSide(q2TeamA, q2TeamB, p);
        case 4:
            return otherSide(finalTeamA, finalTeamB, p);
        default:
            return 0;
    }
}

bool LeagueRecord::playoffsConsistent() const {
    const int p = currentTeamId;
    switch (currentState) {
        case 2:
            return (inQualifier1(p) || inEliminator(p)) && q2TeamA == 0 && q2TeamB == 0 && finalTeamA == 0 &&
                   finalTeamB == 0;
        case 3:
        case 4: {
            // Qualifier 1 and the Eliminator are decided: its sides went on to the
            // Final and Qualifier 2, the Eliminator's winner to Qualifier 2.
            const bool secondLine = q1TeamA != q1TeamB && sameTie(finalTeamA, q2TeamA, q1TeamA, q1TeamB) &&
                                    (q2TeamB == eTeamA || q2TeamB == eTeamB);
            if (!secondLine) return false;
            // The winner of Qualifier 1 is not in Qualifier 2, so a record that has him at stage 3
            // fails; his run goes from stage 2 to 4.
            if (currentState == 3) return finalTeamB == 0 && inQualifier2(p);
            return (finalTeamB == q2TeamA || finalTeamB == q2TeamB) && inFinal(p);
        }
        default:
            return false;
    }
}

CupRecord::CupRecord(const ModeTable& mode)
    : PoolRecord(mode, [] {
          static const std::array<PlayoffField, 6> fields{{
              {"s1TeamA", slot(&CupRecord::s1TeamA), 0},
              {"s1TeamB", slot(&CupRecord::s1TeamB), 3},
              {"s2TeamA", slot(&CupRecord::s2TeamA), 1},
              {"s2TeamB", slot(&CupRecord::s2TeamB), 2},
              {"finalTeamA", slot(&CupRecord::finalTeamA), -1},
              {"finalTeamB", slot(&CupRecord::finalTeamB), -1},
          }};
          return std::span<const PlayoffField>(fields);
      }()) {}

int CupRecord::playoffOpponent() const {
    const int p = currentTeamId;
    switch (currentState) {
        case 2:
            if (inSemiFinal1(p)) return otherSide(s1TeamA, s1TeamB, p);
            return otherSide(s2TeamA, s2TeamB, p);
        case 3:
            return otherSide(finalTeamA, finalTeamB, p);
        default:
            return 0;
    }
}

bool CupRecord::playoffsConsistent() const {
    const int p = currentTeamId;
    switch (currentState) {
        case 2:
            return (inSemiFinal1(p) || inSemiFinal2(p)) && finalTeamA == 0 && finalTeamB == 0;
        case 3:
            // Sides are fixed: the right two finalists in swapped places fail.
            return (finalTeamA == s1TeamA || finalTeamA == s1TeamB) &&
                   (finalTeamB == s2TeamA || finalTeamB == s2TeamB) && inFinal(p);
        default:
            return false;
    }
}

}  // namespace pv::game
