/*
 * Works out a tournament match from the mode's record, without any display. `startMatch` either
 * takes up the target noted in the record or draws one from the `targetRange` of the league or cup
 * kind, scaled by the opponent's strength, and notes it. `closeMatch` clears that note, so the
 * next start draws anew. The two kinds differ in ranges, stage texts and messages, and pass the
 * stage change itself on to a shared free function.
 */
#include "game/basescreen/gameflow/MatchRules.hpp"

#include <cmath>

#include "game/basescreen/gameflow/StageRules.hpp"
#include "game/pitch/RanScore.hpp"

namespace pv::game {

// Overs and level are part of the key, so each combination has its own: prefix "x" with 5 overs
// gives "x_5over", and "x_5over_e" for expert.
std::string tournamentKey(std::string_view prefix, int overs, bool expert) {
    std::string key(prefix);
    key += "_" + std::to_string(overs) + "over";
    if (expert) key += "_e";
    return key;
}

// ---------------------------------------------------------------- common

std::string MatchRules::tournamentKey() const {
    // The qualifier is needed: inside the class the plain name finds this member, not the free
    // function.
    return game::tournamentKey(record_.mode().trophyPrefix, record_.selectedOver, expert());
}

std::string MatchRules::teamName(int id) const {
    // Team ids count from 1, so id 1 reads element 0; an id outside the list gives an empty text.
    if (id < 1 || id > static_cast<int>(record_.teamNames.size())) return {};
    return record_.teamNames[static_cast<size_t>(id - 1)];
}

std::string MatchRules::logoName(int id) const {
    if (id < 1 || id > static_cast<int>(record_.teamFlagIds.size())) return {};
    return teamLogoName(record_.mode().logoFolder, record_.teamFlagIds[static_cast<size_t>(id - 1)]);
}

std::optional<ShirtColor> MatchRules::kit(int id) const {
    const auto it = record_.teamColor.find(id);
    if (it == record_.teamColor.end()) return std::nullopt;
    return it->second;
}

// The record's own power for the opponent comes first, then the mode's fixed strength, then 1. The
// product is rounded down: 45 at strength 1.25 is 56.25 and gives 56.
uint32_t MatchRules::targetFor(int v) const {
    const int o = record_.currentOppId;
    double strength = 1;
    if (const auto it = record_.teamPower.find(o); it != record_.teamPower.end()) {
        strength = it->second;
    } else if (record_.mode().hasTeam(o)) {
        strength = record_.mode().teams[static_cast<size_t>(o - 1)].strength;
    }
    const double t = std::floor(double(v) * strength);
    // Converting a negative, non-finite or too large double to an unsigned integer is undefined,
    // so both ends are caught before the cast.
    if (!std::isfinite(t) || t <= 0) return 0;
    return t >= double(UINT32_MAX) ? UINT32_MAX : static_cast<uint32_t>(t);
}

uint32_t MatchRules::drawTarget(Random& random) const {
    const TargetRange r = targetRange();
    return targetFor(pitch::ranScore(random, r.low, r.high));
}

// The noted match is tried first, since resuming may also change the opponent. The second member
// of the result tells the caller whether a new target was drawn and the record needs storing.
MatchRules::Start MatchRules::startMatch(Random& random) {
    if (resumeInterrupted()) return {record_.interruptTargetScore, false};
    const uint32_t target = drawTarget(random);
    record_.interruptTargetScore = target;
    record_.interruptOppId = record_.currentOppId;
    return {target, true};
}

bool MatchRules::resumeInterrupted() {
    if (record_.interruptTargetScore == 0) return false;
    // The stored target belongs to the stored opponent: the replay is against it.
    const int o = record_.interruptOppId;
    // The noted opponent counts only if the mode has that team and it is not the player's own.
    // Otherwise the target stays and the note is corrected to the current opponent.
    if (record_.mode().hasTeam(o) && o != record_.currentTeamId) record_.currentOppId = o;
    else record_.interruptOppId = record_.currentOppId;
    return true;
}

// With prefix "x/", 5 overs, expert level, state 1 and 3 finished pool matches the page is
// "x/5-E-1-3".
std::string MatchRules::pageView(std::string_view prefix) const {
    std::string page(prefix);
    page += std::to_string(record_.selectedOver) + "-" + (expert() ? "E" : "B") + "-" +
            std::to_string(record_.currentState) + "-" + std::to_string(finishedPoolMatches());
    return page;
}

TargetRange MatchRules::playoffRange() const {
    const int b = totalBalls();
    // The bounds are runs before the strength is applied: 30 balls give 90 to 150 for experts and
    // 60 to 150 otherwise.
    return expert() ? TargetRange{3 * b, 5 * b} : TargetRange{2 * b, 5 * b};
}

void MatchRules::closeMatch(const std::string& tournamentState, int runs) {
    record_.totalScores += runs;
    if (endsRun(tournamentState)) record_.resetAllData();
    // Cleared whether or not the run ended; a target left here would make the next `startMatch`
    // resume this match.
    record_.interruptTargetScore = 0;
    record_.interruptOppId = 0;
}

namespace {

// The messages of both kinds, by result state; a state a kind never reaches
// gives "" there.
struct Message {
    const char* state;
    const char* league;
    const char* cup;
};

constexpr Message kMessages[] = {
    {"nextPool", "Play & Win The Next League Match.\nAll the best!", "Play & Win The Next Group Match.\nAll the best!"},
    {"enterQ1", "Great! Your team is going to Qualifier Round 1. Do well!.", ""},
    {"enterE", "Good! Your team is going to Eliminator Round. Do well!.", ""},
    {"enterQ2", "One More Life! Your team is going to Qualifier Round 2. Do well!.", ""},
    {"semifinal", "", "Great! Your team is going to Semi-Final. Do well!."},
    {"enterF", "Awesome! Your team is going to Final.", "Awesome! Your team is going to Final."},
    {"out", "Your team is out of the kro series. Try again to win kro cup. All the best!",
     "Your team is out of the QV series. Try again to win QV cup. All the best!"},
    {"runner", "Very Close! but loss the kro series.\ndon't worry! Try again to win kro cup.",
     "Very Close! but loss the QV series.\ndon't worry! Try again to win QV cup."},
    {"winner", "Congratulation! Your team won kro series.\nTry again & stay with your kro cup.",
     "Congratulation! Your team won QV series.\nTry again & stay with your QV cup."},
};

// A state that is not in the table gives null, which both `message` methods turn into an empty
// text.
const Message* messageOf(const std::string& state) {
    for (const Message& m : kMessages)
        if (state == m.state) return &m;
    return nullptr;
}

// Names the match about to be played, so none finished gives "League M-1". The cup's group stage
// uses it too.
std::string poolStageText(int finished) { return "League M-" + std::to_string(finished + 1); }

}  // namespace

// ---------------------------------------------------------------- league

TargetRange LeagueMatchRules::targetRange() const {
    const int b = totalBalls();
    // The first pool matches are easier at either level: 30 balls give 30 to 90. After
    // `kEasyMatches` of them the playoff range applies.
    if (league_.currentState == 1 && finishedPoolMatches() < kEasyMatches) return {b, 3 * b};
    return playoffRange();
}

std::string LeagueMatchRules::stageText() const {
    const int p = league_.currentTeamId;
    switch (league_.currentState) {
        case 1:
            return poolStageText(finishedPoolMatches());
        case 2:
            // State 2 covers two different matches, so the player's place in the draw decides the
            // text; a team in neither gets none.
            if (league_.inQualifier1(p)) return "Qualifier 1";
            if (league_.inEliminator(p)) return "Eliminator";
            return {};
        case 3:
            return "Qualifier 2";
        case 4:
            return "Final";
        default:
            return {};
    }
}

std::string LeagueMatchRules::message(const std::string& tournamentState) const {
    const Message* m = messageOf(tournamentState);
    return m ? m->league : "";
}

std::string LeagueMatchRules::applyStageRule(PoolResultUpdate& pool, QFResultUpdate& playoff, bool won, double margin) {
    return game::applyStageRule(league_, pool, playoff, won, margin);
}

// ---------------------------------------------------------------- cup

TargetRange CupMatchRules::targetRange() const { return playoffRange(); }

// The state numbers are the cup's own: 3 is its final, while in the league 3 is the second
// qualifier and 4 the final.
std::string CupMatchRules::stageText() const {
    switch (cup_.currentState) {
        case 1:
            return poolStageText(finishedPoolMatches());
        case 2:
            return "Semi Final";
        case 3:
            return "Final";
        default:
            return {};
    }
}

std::string CupMatchRules::message(const std::string& tournamentState) const {
    const Message* m = messageOf(tournamentState);
    return m ? m->cup : "";
}

// The state returned here is what the match screen then gives to `message` and `closeMatch`.
std::string CupMatchRules::applyStageRule(PoolResultUpdate& pool, QFResultUpdate& playoff, bool won, double margin) {
    return game::applyStageRule(cup_, pool, playoff, won, margin);
}

}  // namespace pv::game
