/*
 * Keeps a run of a league or cup mode in memory and moves it to and from JSON text. Loading writes
 * over the live fields first and judges the whole record afterwards, so a failure at either step
 * ends in a reset rather than a half-read run. The points table is checked before the player's
 * run, because the run checks rely on its rows. Playoff ties are reached only through the member
 * pointers the derived record passed in, which keeps the tree's shape out of this code.
 */
#include "game/basescreen/sub/PoolRecord.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "game/basescreen/sub/StoredNumbers.hpp"

namespace pv::game {

namespace {

// Every margin lies within 2 runs-per-match units; far beyond is damage.
constexpr double kMaxRunrate = 1e6;

// Only the plain spelling of an id is taken: "03" reads as 3 but prints as "3", so it is refused.
// Two different keys can therefore not land on the same row.
std::optional<int> idOfKey(const std::string& text) {
    int id = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (ec != std::errc{} || end != text.data() + text.size() || std::to_string(id) != text) return std::nullopt;
    return id;
}

}  // namespace

// Keeps a pointer to the mode, which has to outlive the record. The names and logos are found by
// id - 1, so the mode has to list its teams in id order from 1.
PoolRecord::PoolRecord(const ModeTable& mode, std::span<const PlayoffField> playoffs)
    : mode_(&mode), playoffs_(playoffs) {
    for (const auto& team : mode.teams) {
        teamPower[team.id] = team.strength;
        teamPoolA.push_back(team.id);
        teamNames.emplace_back(team.name);
        teamFlagIds.push_back(team.logo);
        teamColor[team.id] = team.kit;
        teamPoolA_data[team.id] = TeamPoolRow::zero(team.id);
    }
}

// Null for an id without a row. The pointer does not survive a reset or a load, since both replace
// the rows.
const TeamPoolRow* PoolRecord::row(int teamId) const {
    const auto it = teamPoolA_data.find(teamId);
    return it == teamPoolA_data.end() ? nullptr : &it->second;
}

TeamPoolRow* PoolRecord::row(int teamId) {
    const auto it = teamPoolA_data.find(teamId);
    return it == teamPoolA_data.end() ? nullptr : &it->second;
}

std::string PoolRecord::getDynamicData() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["currentTeamId"] = currentTeamId;
    out["currentState"] = currentState;
    out["currentOppId"] = currentOppId;
    out["completedPoolGameId"] = completedPoolGameId;
    out["selectedOver"] = selectedOver;
    out["selectedLevel"] = selectedLevel;
    // This refers into `out`, whose ordered object stores its members in a vector; adding another
    // key may move them, so the table is filled before the next key is written.
    auto& table = out["teamPoolA_data"] = nlohmann::ordered_json::object();
    for (const auto& [id, r] : teamPoolA_data) table[std::to_string(id)] = rowToJson(r);
    for (const auto& field : playoffs_) out[field.name] = this->*field.member;
    out["totalScores"] = wholeWhenWhole(totalScores);
    out["interruptTargetScore"] = interruptTargetScore;
    out["interruptOppId"] = interruptOppId;
    // With the replace handler, text that is not valid UTF-8 is substituted instead of making dump
    // throw.
    return out.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool PoolRecord::setDynamicData(const std::string& dataStr) {
    const int keptOver = selectedOver;
    const uint32_t keptLevel = selectedLevel;
    // The order matters: oversized text is turned away before parsing, and the consistency check
    // sees the fields only after all have been read.
    if (dataStr.size() <= kMaxStoredRecordText && readStored(dataStr) && isConsistent()) return true;
    selectedOver = keptOver;
    selectedLevel = keptLevel;
    resetAllData();
    return false;
}

// Fields that convert are written even when another one fails, so after false the record is a
// mixture and the caller has to reset it.
bool PoolRecord::readStored(const std::string& dataStr) {
    const auto parsed = nlohmann::json::parse(dataStr, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return false;
    bool sound = true;
    // An absent key passes; a present one of the wrong kind marks the text unsound, and reading
    // goes on.
    auto take = [&](const char* name, auto convert) {
        const auto it = parsed.find(name);
        if (it != parsed.end() && !convert(*it)) sound = false;
    };
    auto whole = [](int& field) {
        return [&field](const nlohmann::json& v) {
            const auto n = jsonToWholeInt(v);
            if (n) field = *n;
            return n.has_value();
        };
    };
    auto unsignedField = [](uint32_t& field) {
        return [&field](const nlohmann::json& v) {
            const auto n = jsonToClampedUnsigned(v);
            if (n) field = *n;
            return n.has_value();
        };
    };
    take("currentTeamId", whole(currentTeamId));
    take("currentState", whole(currentState));
    take("currentOppId", whole(currentOppId));
    take("completedPoolGameId", [&](const nlohmann::json& v) {
        if (!v.is_array()) return false;
        std::vector<int> ids;
        for (const auto& e : v) {
            const auto n = jsonToWholeInt(e);
            if (!n) return false;
            ids.push_back(*n);
        }
        // Assigned only once every entry has converted, so a bad entry leaves the old list whole.
        completedPoolGameId = std::move(ids);
        return true;
    });
    take("selectedOver", whole(selectedOver));
    take("selectedLevel", unsignedField(selectedLevel));
    take("teamPoolA_data", [&](const nlohmann::json& v) {
        if (!v.is_object()) return false;
        PointsTable table;
        for (const auto& [text, stored] : v.items()) {
            const auto id = idOfKey(text);
            auto r = rowFromJson(stored);
            if (!id || !r) return false;
            table[*id] = std::move(*r);
        }
        teamPoolA_data = std::move(table);
        return true;
    });
    for (const auto& field : playoffs_) take(field.name, whole(this->*field.member));
    take("totalScores", [&](const nlohmann::json& v) {
        const auto n = jsonToReal(v);
        if (n) totalScores = *n;
        return n.has_value();
    });
    take("interruptTargetScore", unsignedField(interruptTargetScore));
    take("interruptOppId", whole(interruptOppId));
    return sound;
}

// The choice of overs and level and the team strengths stay. The values set here are those
// runConsistent accepts for a record without a team.
void PoolRecord::resetAllData() {
    teamPoolA_data.clear();
    for (int id : teamPoolA) teamPoolA_data[id] = TeamPoolRow::zero(id);
    currentState = 1;
    currentTeamId = 0;
    currentOppId = 1;
    totalScores = 0;
    interruptTargetScore = 0;
    interruptOppId = 0;
    completedPoolGameId.clear();
    for (const auto& field : playoffs_) this->*field.member = 0;
}

// Place 0 is the table leader, so a field with seedPlace 3 gets the fourth team. Fields with -1
// are left alone and have to be 0 already for the stage 2 check to pass.
void PoolRecord::selectPR1Teams() {
    const auto order = setSorting(teamPoolA_data);
    for (const auto& field : playoffs_) {
        if (field.seedPlace >= 0 && field.seedPlace < static_cast<int>(order.size())) {
            this->*field.member = order[field.seedPlace].id;
        }
    }
    currentState = 2;
}

bool PoolRecord::anyPlayoffSet() const {
    return std::any_of(playoffs_.begin(), playoffs_.end(),
                       [this](const PlayoffField& f) { return this->*f.member != 0; });
}

// The table comes first: runConsistent dereferences the player's row and indexes the sorted order
// without checking either.
bool PoolRecord::isConsistent() const { return tableConsistent() && runConsistent(); }

bool PoolRecord::tableConsistent() const {
    const ModeTable& m = mode();
    const int n = m.teamCount();
    if (static_cast<int>(teamPoolA.size()) != n || static_cast<int>(teamPoolA_data.size()) != n) return false;
    std::vector<int> meet((n + 1) * (n + 1), 0);
    for (int id = 1; id <= n; ++id) {
        if (teamPoolA[id - 1] != id) return false;
        const TeamPoolRow* r = row(id);
        if (!r || r->id != id || r->win < 0 || r->loss < 0) return false;
        // Widened to 64 bits because stored counts can be as large as an int holds and the sum or
        // double would overflow. Five wins and two losses need played 7 and points 10.
        if (int64_t{r->played} != int64_t{r->win} + r->loss || int64_t{r->points} != 2 * int64_t{r->win}) return false;
        if (r->played > m.matchesEach || !std::isfinite(r->runrate) || std::fabs(r->runrate) > kMaxRunrate)
            return false;
        const auto ids = parsePlayedIds(r->playedIds);
        if (!ids || static_cast<int>(ids->size()) != r->played) return false;
        for (int other : *ids) {
            if (!m.hasTeam(other) || other == id) return false;
            ++meet[id * (n + 1) + other];
        }
    }
    for (int x = 1; x <= n; ++x) {
        for (int y = 1; y <= n; ++y) {
            // Both teams have to list a match: with 8 teams, 2 against 5 is cell 23 and 5 against
            // 2 is cell 47, and the two counts must be equal.
            const int xy = meet[x * (n + 1) + y];
            if (xy > m.meetings || xy != meet[y * (n + 1) + x]) return false;
        }
    }
    return true;
}

bool PoolRecord::runConsistent() const {
    const ModeTable& m = mode();
    const int p = currentTeamId;
    if (currentState < 1 || currentState > m.lastStage) return false;
    if (p < 0 || p > m.teamCount() || currentOppId < 0 || currentOppId > m.teamCount()) return false;
    if (interruptOppId < 0 || interruptOppId > m.teamCount() || (p != 0 && interruptOppId == p)) return false;
    if (selectedOver != 0 && selectedOver != 2 && selectedOver != 5 && selectedOver != 10) return false;
    for (const auto& field : playoffs_) {
        const int id = this->*field.member;
        if (id != 0 && !m.hasTeam(id)) return false;
    }
    // Without a team nothing may have been played, so any trace of a run fails here.
    if (p == 0) {
        const bool zeroTable = std::all_of(teamPoolA_data.begin(), teamPoolA_data.end(),
                                           [](const auto& e) { return e.second == TeamPoolRow::zero(e.first); });
        return currentState == 1 && completedPoolGameId.empty() && !anyPlayoffSet() && interruptOppId == 0 && zeroTable;
    }
    if (selectedOver == 0) return false;
    // The player's own line is exactly the matches the player finished.
    const auto played = parsePlayedIds(row(p)->playedIds);
    // The comparison includes the order: the same opponents in another sequence fail.
    if (!played || *played != completedPoolGameId) return false;
    const int finished = static_cast<int>(completedPoolGameId.size());
    if (currentState == 1) {
        // A player who has finished all his matches can no longer be in stage 1.
        if (finished >= m.matchesEach || anyPlayoffSet()) return false;
        // An interrupted match needs a meeting still to play: with two meetings per pair, an
        // opponent already met twice fails.
        return interruptOppId == 0 || meetingsWith(*played, interruptOppId) < m.meetings;
    }
    if (finished != m.matchesEach) return false;
    for (const auto& [id, r] : teamPoolA_data) {
        if (r.played != m.matchesEach) return false;
    }
    // The seeding is worked out again from the table, so stored ties that differ from it are
    // refused.
    const auto order = setSorting(teamPoolA_data);
    for (const auto& field : playoffs_) {
        if (field.seedPlace >= 0 && this->*field.member != order[field.seedPlace].id) return false;
    }
    return playoffsConsistent() && (interruptOppId == 0 || interruptOppId == playoffOpponent());
}

}  // namespace pv::game
