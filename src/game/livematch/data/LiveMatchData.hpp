#pragma once
// The fixture and side the player chose on the live list, handed from the list
// to the live match screen (one instance, `LiveMatchData::key`; not stored),
// and the reading of the game server's live fixtures and commentary.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "game/pitch/Types.hpp"

namespace pv::game::livematch {

class LiveMatchData {
public:
    static LiveMatchData key;

    int currentMatchId = 0;
    std::string currentFlag;   // texture of the chosen side's flag
    std::string opponentFlag;  // texture of the other side's flag
    std::optional<pitch::ShirtColor> currentTeamColor;
    std::string currentTeamKey;  // "A" or "B"
    uint32_t highScore = 0;      // the innings to beat: the better of the two sides' best

    static void resetForTests() { key = LiveMatchData{}; }
};

// ---- the server's fixtures ----

// No more cards than this are drawn, whatever the server lists.
inline constexpr size_t kMaxCards = 50;

// The `matches` list of a getLive reply; nothing when the reply holds none.
std::optional<nlohmann::json> liveMatchesOf(const nlohmann::json& reply);

// A whole number as the server may give it: a JSON number (fraction cut) or a
// decimal text, with its sign; anything else is 0.
int64_t signedNumber(const nlohmann::json& value);

// A record's member as its card shows it: texts unchanged, numbers written out,
// anything else empty.
std::string shownText(const nlohmann::json& record, const char* member);

// The shirt colours of a side from their JSON text ({"body": [r, g, b],
// "helmet": [...], "calor": [...]}). Text that is not such JSON, or a value
// outside 0..255, gives white for the part concerned (all of it when the text
// cannot be read).
pitch::ShirtColor shirtColorFromText(const std::string& text);

// Merges the commentary items ({id, content}) into the held fixtures: each
// item's content replaces that of the first record with the same id. Returns
// the ids that changed.
std::vector<int64_t> mergeCommentary(nlohmann::json& matches, const nlohmann::json& items);

// The predictor bar's shares: side A's from the two totals (0.5 each when
// neither is above 0; a negative total counts as 0), side B's the rest.
struct PredictorShares {
    double a = 0.5;
    double b = 0.5;
};
PredictorShares predictorShares(int64_t scoreA, int64_t scoreB);

// The innings to beat when the player bats for a side: the side's best when
// greater than the other side's, else the other's; below 0 counts as 0.
uint32_t inningsToBeat(int64_t sideBest, int64_t otherBest);

}  // namespace pv::game::livematch
