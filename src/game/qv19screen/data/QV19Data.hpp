#pragma once
// The state of the national-teams cup. One instance, `QV19Data::key`; its run
// is stored under "qv19Data".
#include "game/basescreen/sub/PlayoffRecords.hpp"

namespace pv::game::qv19screen {

class QV19Data : public CupRecord {
public:
    static QV19Data key;

    QV19Data() : CupRecord(qv19Mode()) {}

    // Tests share one process; each starts from the values of a fresh run.
    static void resetForTests() { key = QV19Data{}; }
};

}  // namespace pv::game::qv19screen
