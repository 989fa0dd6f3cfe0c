#pragma once
// The other teams' matches of a league or group stage, played out on the mode
// record with the run's random source. The order of the draws is fixed, so a
// seed gives the same season every time.
#include <vector>

#include "game/basescreen/sub/PoolRecord.hpp"
#include "platform/runtime/Random.hpp"

namespace pv::game {

// The game's shuffle of a list of ids: while ids are left, the one at
// r x (left - 1) rounded to the nearest index (halves up) moves to the result.
// One draw per id, the last one too; the matchdays and the fixtures page use it.
std::vector<int> shuffleIds(std::vector<int> ids, Random& random);

class PoolSimulation {
public:
    PoolSimulation(PoolRecord& record, Random& random) : record_(record), random_(random) {}

    // Records one result; a simulated one (`doRunRate`) draws its margin.
    void updateWinLoss(int winId, int lossId, bool doRunRate = false);

    // The winner of a simulated tie: `aId` unless the draw beats its strength.
    int getWinnerPorbId(int aId, int bId);

    // One matchday among the teams short of their matches (without the player
    // and the opponent just met when `exclusion` is on). Returns the matches played.
    int playMatchday(bool exclusion);

    // Matchdays until every team has played all its matches. Stops early if a
    // matchday finds no pairing, so a damaged table cannot keep it going.
    void playClosingSweep();

private:
    PoolRecord& record_;
    Random& random_;
};

}  // namespace pv::game
