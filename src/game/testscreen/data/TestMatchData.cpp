/*
 * Holds the test-match record and converts it to JSON text and back. Reading works on local copies
 * and writes both numbers together at the end, so a record that fails halfway never mixes with the
 * current state but resets it.
 */
#include "game/testscreen/data/TestMatchData.hpp"

#include <nlohmann/json.hpp>

#include "game/basescreen/sub/StoredNumbers.hpp"
#include "game/basescreen/sub/TeamTable.hpp"

namespace pv::game::testscreen {

TestMatchData TestMatchData::key;

// Both lists follow the order of testMode().teams, so looking a team up by id - 1 relies on that
// table listing ids 1, 2, 3 and so on.
TestMatchData::TestMatchData() {
    for (const auto& team : testMode().teams) {
        teamNames.emplace_back(team.name);
        teamFlagIds.push_back(team.logo);
    }
}

std::string TestMatchData::getDynamicData() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["currentTeamId"] = currentTeamId;
    out["totalScores"] = wholeWhenWhole(totalScores);
    return out.dump();
}

bool TestMatchData::setDynamicData(const std::string& dataStr) {
    // Over-long text is never parsed. It becomes the same discarded value the parser gives for bad
    // syntax with exceptions off, so one check handles both.
    const auto parsed = dataStr.size() <= kMaxStoredRecordText ? nlohmann::json::parse(dataStr, nullptr, false)
                                                               : nlohmann::json(nlohmann::json::value_t::discarded);
    bool sound = !parsed.is_discarded() && parsed.is_object();
    int team = currentTeamId;
    double runs = totalScores;
    if (sound) {
        if (const auto it = parsed.find("currentTeamId"); it != parsed.end()) {
            const auto n = jsonToWholeInt(*it);
            sound = n && (*n == 0 || testMode().hasTeam(*n));
            team = n.value_or(0);
        }
        if (const auto it = parsed.find("totalScores"); it != parsed.end()) {
            const auto n = jsonToReal(*it);
            // Keeps a failure found in the team id, which a good score must not undo.
            sound = sound && n;
            runs = n.value_or(0);
        }
    }
    if (!sound) {
        resetAllData();
        return false;
    }
    currentTeamId = team;
    totalScores = runs;
    return true;
}

void TestMatchData::resetAllData() {
    currentTeamId = 0;
    totalScores = 0;
}

}  // namespace pv::game::testscreen
