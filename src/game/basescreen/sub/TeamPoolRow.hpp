#pragma once
// One team's line of a league or cup points table, the table itself, and the
// one order in which it is ranked: the points page and the playoff seeding both
// use `setSorting`, so what the player sees is what gets seeded.
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pv::game {

struct TeamPoolRow {
    int id = 0;
    int win = 0;
    int points = 0;  // 2 per win; there are no draws
    int loss = 0;
    double runrate = 0;     // sum of the signed margins, not divided by anything
    int played = 0;         // always win + loss
    std::string playedIds;  // opponents in the order played, joined by ","

    static TeamPoolRow zero(int teamId) {
        TeamPoolRow row;
        row.id = teamId;
        return row;
    }
    friend bool operator==(const TeamPoolRow&, const TeamPoolRow&) = default;
};

// Rows by team id; ascending ids also give the stored order "1", "2", ... "10".
using PointsTable = std::map<int, TeamPoolRow>;

// The table order: more wins first, then the larger run-rate sum; rows equal in
// both go by ascending id, so the order never depends on how the sort ran.
bool ranksAbove(const TeamPoolRow& a, const TeamPoolRow& b);

// The rows of the table in the table order.
std::vector<TeamPoolRow> setSorting(const PointsTable& data);

// The ids of a `playedIds` text; nullopt when a part is not a whole number.
std::optional<std::vector<int>> parsePlayedIds(std::string_view playedIds);

// How often `teamId` occurs in a list of opponents.
int meetingsWith(const std::vector<int>& playedIds, int teamId);

// The meeting test: true when `teamId` occurs at least `meetings` times.
bool isPlayedTwoGames(int teamId, const std::vector<int>& playedIds, int meetings);

void appendPlayedId(std::string& playedIds, int teamId);

// The stored form of a row: the seven members in their order.
nlohmann::ordered_json rowToJson(const TeamPoolRow& row);

// A stored row with all seven members of the right kinds (whole parts of the
// counts); nullopt otherwise. Whether its numbers agree is the record's check.
std::optional<TeamPoolRow> rowFromJson(const nlohmann::json& value);

}  // namespace pv::game
