#pragma once
// The state of the franchise league, 2019 season. One instance, `KRO19Data::key`;
// its run is stored under "kro19Data".
#include "game/basescreen/sub/PlayoffRecords.hpp"

namespace pv::game::kro19screen {

class KRO19Data : public LeagueRecord {
public:
    static KRO19Data key;

    KRO19Data() : LeagueRecord(kro19Mode()) {}

    // Tests share one process; each starts from the values of a fresh run.
    static void resetForTests() { key = KRO19Data{}; }
};

}  // namespace pv::game::kro19screen
