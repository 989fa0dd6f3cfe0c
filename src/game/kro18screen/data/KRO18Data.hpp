#pragma once
// The state of the franchise league, 2018 season. One instance, `KRO18Data::key`;
// its run is stored under "kro18Data".
#include "game/basescreen/sub/PlayoffRecords.hpp"

namespace pv::game::kro18screen {

class KRO18Data : public LeagueRecord {
public:
    static KRO18Data key;

    KRO18Data() : LeagueRecord(kro18Mode()) {}

    // Tests share one process; each starts from the values of a fresh run.
    static void resetForTests() { key = KRO18Data{}; }
};

}  // namespace pv::game::kro18screen
