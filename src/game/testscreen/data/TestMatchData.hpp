#pragma once
// The state of the test match: the chosen team and the runs of every test
// innings since the last reset. One instance, `TestMatchData::key`; stored
// under "testMatchData".
#include <string>
#include <vector>

namespace pv::game::testscreen {

class TestMatchData {
public:
    static TestMatchData key;

    int currentTeamId = 0;  // 0 = no team chosen
    double totalScores = 0;
    std::vector<std::string> teamNames;  // index id - 1
    std::vector<int> teamFlagIds;        // logo numbers, index id - 1

    TestMatchData();

    std::string getDynamicData() const;

    // Restores from stored text; absent members keep their values. Text that is
    // not a sound record leaves a reset record and gives false.
    bool setDynamicData(const std::string& dataStr);

    void resetAllData();

    static void resetForTests() { key = TestMatchData{}; }
};

}  // namespace pv::game::testscreen
