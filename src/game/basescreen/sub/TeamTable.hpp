#pragma once
// The fixed tables of the tournament modes: each mode's teams (name, logo
// number, initial strength, kit) and the numbers that shape its season.
#include <span>
#include <string>
#include <string_view>

#include "game/pitch/Types.hpp"

namespace pv::game {

using pitch::ShirtColor;

struct TeamEntry {
    int id = 0;
    std::string_view name;
    int logo = 0;         // "<folder>/team_logo_<logo>"
    double strength = 1;  // until a ranking board rewrites it
    ShirtColor kit;       // empty for the test teams: the test batsman wears white
};

struct ModeTable {
    std::string_view storeKey;      // key in the local store
    std::string_view tableName;     // team-score table on the game server
    std::string_view trophyPrefix;  // first part of the tournament key; empty for the test
    std::string_view logoFolder;
    std::span<const TeamEntry> teams;  // in id order, ids 1 to teams.size()
    int matchesEach = 0;               // league or group matches of every team
    int meetings = 0;                  // meetings of every pair in that stage
    int lastStage = 0;                 // the final's `currentState`

    int teamCount() const { return static_cast<int>(teams.size()); }
    bool hasTeam(int id) const { return id >= 1 && id <= teamCount(); }
};

const ModeTable& kro19Mode();
const ModeTable& kro18Mode();
const ModeTable& qv19Mode();
const ModeTable& testMode();

// The picture of a team's logo, e.g. "kro_teams/team_logo_10".
std::string teamLogoName(std::string_view folder, int logo);

}  // namespace pv::game
