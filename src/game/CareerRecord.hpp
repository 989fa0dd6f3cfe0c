#pragma once
// The game server's answer to "pitchvale.getUserRank", read and checked, and
// what the career board does with it: the career row copied over the player
// record with the derived values, and the texts the board shows. No drawing.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pv::game {

class UserData;

struct PlayerRankRow {
    std::string fbId;
    std::string userName;
    std::string star;
};

struct CareerRow {
    uint32_t star = 0;
    double score = 0, ball = 0, play = 0, won = 0, innings = 0, wicket = 0;
    double highScore = 0;  // negative: not out
    double fifty = 0, hundred = 0, four = 0, six = 0;
    // None: the text was empty or not a JSON object, and the local trophies stay.
    std::optional<std::map<std::string, bool>> trophies;
    bool spinReady = false;
    uint32_t spinRemainTime = 0;  // seconds
    uint32_t spinValue = 0;
};

struct UserRankReply {
    std::string myRank;
    std::vector<PlayerRankRow> leaders;  // best first
    std::optional<CareerRow> career;     // none: the server holds no record of the player
};

// Nothing when the text is not an object holding the `leaderData` and
// `userData` lists. Values come as numbers or as text; anything else, a
// negative count or one past the balance's range reads as 0 (or the limit).
std::optional<UserRankReply> readUserRankReply(const std::string& replyText);

// The row over the record's stars, totals and trophies, then the derived values.
void applyCareerRow(UserData& record, const CareerRow& row);
// No record on the server: every total and the balance 0, no trophies.
void clearCareer(UserData& record);
// TOTAL_TROPHY (keys but "training"), AVERAGE and STRIKE_RATE from the totals.
void deriveCareerValues(UserData& record);

// The prizes the wheel carries.
bool isSpinPrize(uint32_t stars);

// HH:MM:SS, each part with at least two digits (hours may have more).
std::string clockText(uint64_t seconds);

// A statistic as the board writes it: whole numbers without a point, others
// as their shortest decimal text (12.5).
std::string statText(double v);

}  // namespace pv::game
