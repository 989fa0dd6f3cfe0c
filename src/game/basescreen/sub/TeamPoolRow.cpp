/*
 * Ranks the rows of a points table and carries them to and from stored JSON. Opponents are kept in
 * a row as one comma-joined text: appendPlayedId extends it, parsePlayedIds turns it back into
 * numbers, and the meeting counts work on that parsed list. Reading is strict, so a malformed list
 * or row gives nullopt, not a partial result.
 */
#include "game/basescreen/sub/TeamPoolRow.hpp"

#include <algorithm>
#include <charconv>

#include "game/basescreen/sub/StoredNumbers.hpp"

namespace pv::game {

bool ranksAbove(const TeamPoolRow& a, const TeamPoolRow& b) {
    if (a.win != b.win) return a.win > b.win;
    if (a.runrate != b.runrate) return a.runrate > b.runrate;
    return a.id < b.id;
}

std::vector<TeamPoolRow> setSorting(const PointsTable& data) {
    std::vector<TeamPoolRow> rows;
    rows.reserve(data.size());
    for (const auto& [id, row] : data) rows.push_back(row);
    // The id tie-break in ranksAbove gives distinct ids a strict order, so std::sort, which is not
    // stable, still has just one possible result.
    std::sort(rows.begin(), rows.end(), ranksAbove);
    return rows;
}

std::optional<std::vector<int>> parsePlayedIds(std::string_view playedIds) {
    std::vector<int> ids;
    // No matches yet is a valid empty list; without this exit the loop would see one empty part
    // and return nullopt.
    if (playedIds.empty()) return ids;
    size_t start = 0;
    while (true) {
        const size_t comma = playedIds.find(',', start);
        const std::string_view part =
            playedIds.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        int id = 0;
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), id);
        // from_chars skips no spaces and may stop early, so the end check rejects "12a". "3,,5"
        // and "3," fail on their empty part, and a number too large for int fails through ec.
        if (part.empty() || ec != std::errc{} || end != part.data() + part.size()) return std::nullopt;
        ids.push_back(id);
        if (comma == std::string_view::npos) return ids;
        start = comma + 1;
    }
}

int meetingsWith(const std::vector<int>& playedIds, int teamId) {
    return static_cast<int>(std::count(playedIds.begin(), playedIds.end(), teamId));
}

bool isPlayedTwoGames(int teamId, const std::vector<int>& playedIds, int meetings) {
    return meetingsWith(playedIds, teamId) >= meetings;
}

void appendPlayedId(std::string& playedIds, int teamId) {
    // The comma goes only between ids ("", "4", "4,7"), because parsePlayedIds rejects an empty
    // part.
    if (!playedIds.empty()) playedIds += ',';
    playedIds += std::to_string(teamId);
}

nlohmann::ordered_json rowToJson(const TeamPoolRow& row) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["id"] = row.id;
    out["win"] = row.win;
    out["points"] = row.points;
    out["loss"] = row.loss;
    out["runrate"] = row.runrate;
    out["played"] = row.played;
    out["playedIds"] = row.playedIds;
    return out;
}

std::optional<TeamPoolRow> rowFromJson(const nlohmann::json& value) {
    if (!value.is_object()) return std::nullopt;
    // The pointer refers into value, so nothing is copied until a member has passed its check.
    auto member = [&](const char* name) -> const nlohmann::json* {
        const auto it = value.find(name);
        return it == value.end() ? nullptr : &*it;
    };
    TeamPoolRow row;
    for (const auto& [name, field] :
         {std::pair{"id", &row.id}, std::pair{"win", &row.win}, std::pair{"points", &row.points},
          std::pair{"loss", &row.loss}, std::pair{"played", &row.played}}) {
        const auto* v = member(name);
        const auto whole = v ? jsonToWholeInt(*v) : std::nullopt;
        if (!whole) return std::nullopt;
        *field = *whole;
    }
    const auto* runrate = member("runrate");
    const auto* playedIds = member("playedIds");
    if (!runrate || !runrate->is_number() || !playedIds || !playedIds->is_string()) return std::nullopt;
    row.runrate = runrate->get<double>();
    row.playedIds = playedIds->get<std::string>();
    return row;
}

}  // namespace pv::game
