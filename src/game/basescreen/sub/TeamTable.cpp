/*
 * Holds the team lists as compile-time constants and hands out one fixed ModeTable per tournament
 * mode. Each table views its list through a span, which stays valid because both have static
 * storage. Team ids run from 1 without gaps, so a team's index is its id minus 1, and
 * ModeTable::hasTeam relies on that range.
 */
#include "game/basescreen/sub/TeamTable.hpp"

#include <array>

namespace pv::game {

namespace {

constexpr ShirtColor kit(pitch::Rgb body, pitch::Rgb helmet, pitch::Rgb calor) { return {body, helmet, calor}; }

// Both seasons of the franchise league share ids, names, strengths and kits.
constexpr std::array<TeamEntry, 8> kLeague2019{{
    {1, "Ambervale", 10, 0.9, kit({250, 196, 6}, {223, 197, 76}, {184, 68, 53})},
    {2, "Brackport", 12, 0.8, kit({23, 72, 153}, {175, 16, 0}, {175, 16, 0})},
    {3, "Corriston", 3, 0.85, kit({254, 43, 52}, {254, 43, 52}, {215, 216, 211})},
    {4, "Duneholt", 4, 0.88, kit({37, 36, 70}, {255, 165, 43}, {255, 165, 43})},
    {5, "Emberly", 5, 0.85, kit({27, 89, 172}, {0, 63, 164}, {208, 164, 24})},
    {6, "Farrowmere", 11, 0.8, kit({56, 59, 166}, {42, 81, 156}, {209, 186, 116})},
    {7, "Greystrand", 7, 0.9, kit({156, 0, 0}, {255, 165, 43}, {34, 56, 106})},
    {8, "Highcairn", 8, 1, kit({252, 110, 60}, {244, 71, 55}, {2, 12, 21})},
}};

// The 2018 season differs only in the logo of team 2.
constexpr std::array<TeamEntry, 8> kLeague2018 = [] {
    // Copying the 2019 list keeps both seasons in step: a change to a name, strength or kit there
    // reaches 2018 too. Index 1 is id 2, whose logo goes from 12 to 2.
    auto teams = kLeague2019;
    teams[1].logo = 2;
    return teams;
}();

// Logo numbers are not ids here. They count in the picture folder shared with the test teams, so
// id 8 has logo 9, id 9 has logo 11 and id 10 has logo 12, the same numbers those teams have in
// kTest.
constexpr std::array<TeamEntry, 10> kCup{{
    {1, "New Zealand", 1, 1, kit({21, 21, 21}, {21, 21, 21}, {11, 130, 218})},
    {2, "South Africa", 2, 1, kit({0, 93, 46}, {0, 50, 40}, {255, 204, 0})},
    {3, "Sri Lanka", 3, 1, kit({45, 45, 231}, {0, 0, 119}, {245, 196, 0})},
    {4, "Pakistan", 4, 1, kit({22, 124, 22}, {0, 50, 21}, {102, 255, 0})},
    {5, "India", 5, 1, kit({12, 136, 228}, {0, 52, 204}, {232, 46, 24})},
    {6, "Australia", 6, 1, kit({234, 234, 27}, {0, 35, 0}, {32, 66, 55})},
    {7, "England", 7, 1, kit({31, 74, 129}, {0, 23, 39}, {213, 211, 194})},
    {8, "Bangaladesh", 9, 1, kit({68, 137, 44}, {0, 33, 0}, {153, 0, 0})},
    {9, "Afghanistan", 11, 1, kit({58, 108, 187}, {156, 39, 34}, {156, 39, 34})},
    {10, "West Indies", 12, 1, kit({128, 11, 45}, {86, 2, 0}, {253, 204, 1})},
}};

constexpr std::array<TeamEntry, 14> kTest{{
    {1, "New Zealand", 1, 1, {}},
    {2, "South Africa", 2, 1, {}},
    {3, "Sri Lanka", 3, 1, {}},
    {4, "Pakistan", 4, 1, {}},
    {5, "India", 5, 1, {}},
    {6, "Australia", 6, 1, {}},
    {7, "England", 7, 1, {}},
    {8, "Zimbabwe", 8, 1, {}},
    {9, "Bangaladesh", 9, 1, {}},
    {10, "Ireland", 10, 1, {}},
    {11, "Afganistan", 11, 1, {}},
    {12, "West Indies", 12, 1, {}},
    {13, "Scotland", 13, 1, {}},
    {14, "UAE", 14, 1, {}},
}};

}  // namespace

// The season numbers depend on each other: 8 teams give 7 opponents, and 2 meetings with each make
// 14 matches. Change one and the others must follow.
const ModeTable& kro19Mode() {
    static constexpr ModeTable table{"kro19Data", "kro_2019", "kro19", "kro_teams", kLeague2019, 14, 2, 4};
    return table;
}

const ModeTable& kro18Mode() {
    static constexpr ModeTable table{"kro18Data", "kro_2018", "kro18", "kro_teams", kLeague2018, 14, 2, 4};
    return table;
}

// With 10 teams and a single meeting per pair, every team plays its 9 opponents once, hence 9
// matches.
const ModeTable& qv19Mode() {
    static constexpr ModeTable table{"qv19Data", "qv_2019", "qv19", "national_teams", kCup, 9, 1, 3};
    return table;
}

// The zeros stand for no league stage: no matches to count, no meetings and no final.
const ModeTable& testMode() {
    static constexpr ModeTable table{"testMatchData", "test_match", "", "national_teams", kTest, 0, 0, 0};
    return table;
}

std::string teamLogoName(std::string_view folder, int logo) {
    return std::string(folder) + "/team_logo_" + std::to_string(logo);
}

}  // namespace pv::game
