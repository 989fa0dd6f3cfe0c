// Seeded seasons of every league and cup mode played headless, the player's
// results drawn from a script source, with the table, the ties and the stored
// text checked after every match.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "tournament_support.hpp"

namespace pv::game::tournament_testing {
namespace {

// Under the sanitizers every match costs many times more; fewer seasons still
// reach every branch.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kSeasonsPerMode = 150;
#else
constexpr int kSeasonsPerMode = 2000;
#endif

// The first broken rule of the points table, "" when it holds. Written apart
// from the record's own check, so that each watches the other.
std::string tableFault(const PoolRecord& r) {
    const int n = r.mode().teamCount();
    const int m = r.mode().meetings;
    // One extra row and column let ids from 1 index directly. meet[x][y] counts how often x lists
    // y as an opponent.
    std::vector<std::vector<int>> meet(n + 1, std::vector<int>(n + 1, 0));
    long wins = 0, losses = 0, played = 0;
    // Starting at 1 keeps the tolerance above zero while all run rates are still 0.
    double runrateSum = 0, runrateScale = 1;
    if (static_cast<int>(r.teamPoolA_data.size()) != n) return "rows missing";
    for (const auto& [id, row] : r.teamPoolA_data) {
        if (row.id != id) return "row id " + std::to_string(id);
        if (row.played != row.win + row.loss) return "played != win + loss for " + std::to_string(id);
        if (row.points != 2 * row.win) return "points != 2 win for " + std::to_string(id);
        if (row.played > r.mode().matchesEach) return "too many matches for " + std::to_string(id);
        const auto ids = parsePlayedIds(row.playedIds);
        if (!ids || static_cast<int>(ids->size()) != row.played) return "playedIds of " + std::to_string(id);
        // The text itself must be empty, a stricter demand than a parse that yields no ids.
        if (row.played == 0 && !row.playedIds.empty()) return "playedIds of an idle team";
        for (int o : *ids) {
            // Has to come before the count below, which uses the id as an index. It also keeps the
            // diagonal of the matrix at 0.
            if (o < 1 || o > n || o == id) return "opponent id of " + std::to_string(id);
            ++meet[id][o];
        }
        wins += row.win;
        losses += row.loss;
        played += row.played;
        runrateSum += row.runrate;
        runrateScale += std::fabs(row.runrate);
    }
    // Each match adds one win, one loss and two to the played total. A full league of 8 teams with
    // 14 matches each has 56 wins, 56 losses and 112 played.
    if (wins != losses || played != 2 * wins) return "totals do not balance";
    // What one side gains in a match the other loses, so the sum is 0 apart from rounding. The
    // allowance grows with the rates: absolute values adding up to 200 allow about 2e-7.
    if (std::fabs(runrateSum) > 1e-9 * runrateScale) return "run rates do not cancel";
    for (int x = 1; x <= n; ++x) {
        for (int y = 1; y <= n; ++y) {
            // A match must be written into both rows; if x lists y twice and y lists x once, one
            // side was missed.
            if (meet[x][y] != meet[y][x]) return "meetings not symmetric";
            if (meet[x][y] > m) return "meetings beyond the limit";
        }
    }
    return "";
}

// The table order as the points page shows it: wins, then run-rate sum, then id.
std::vector<int> shownOrder(const PointsTable& table) {
    std::vector<TeamPoolRow> rows;
    for (const auto& [id, row] : table) rows.push_back(row);
    // Run rates are compared exactly, so the id decides only between equal ones. Ids are unique,
    // which leaves a single possible order: with 9 wins each, a rate of 1.2 stands above 0.8.
    std::stable_sort(rows.begin(), rows.end(), [](const TeamPoolRow& a, const TeamPoolRow& b) {
        return a.win != b.win ? a.win > b.win : a.runrate != b.runrate ? a.runrate > b.runrate : a.id < b.id;
    });
    std::vector<int> ids;
    for (const auto& row : rows) ids.push_back(row.id);
    return ids;
}

// The order of the slots must stay fixed, because playSeason compares them by position before and
// after a match. A slot of 0 is not filled yet.
std::vector<int> ties(const LeagueRecord& r) {
    return {r.q1TeamA, r.q1TeamB, r.q2TeamA, r.q2TeamB, r.eTeamA, r.eTeamB, r.finalTeamA, r.finalTeamB};
}
std::vector<int> ties(const CupRecord& r) {
    return {r.s1TeamA, r.s1TeamB, r.s2TeamA, r.s2TeamB, r.finalTeamA, r.finalTeamB};
}

// First meets second in Qualifier 1 and third meets fourth in the Eliminator. The order is worked
// out again from the table rather than taken from the record.
std::string seedingFault(const LeagueRecord& r) {
    const auto o = shownOrder(r.teamPoolA_data);
    const bool ok = r.q1TeamA == o[0] && r.q1TeamB == o[1] && r.eTeamA == o[2] && r.eTeamB == o[3];
    return ok ? "" : "seeding does not follow the table";
}
// The cup pairs first with fourth and second with third, so the two best teams can meet only in
// the final.
std::string seedingFault(const CupRecord& r) {
    const auto o = shownOrder(r.teamPoolA_data);
    const bool ok = r.s1TeamA == o[0] && r.s1TeamB == o[3] && r.s2TeamA == o[1] && r.s2TeamB == o[2];
    return ok ? "" : "seeding does not follow the table";
}

// Stage 2 holds two different ties with different outcomes, so the player's own tie is part of the
// label. It must be read before endMatch, which can move the stage on.
std::string stagePrefix(const LeagueRecord& r) {
    if (r.currentState == 2) return r.inQualifier1(r.currentTeamId) ? "2Q1:" : "2E:";
    return std::to_string(r.currentState) + ":";
}
std::string stagePrefix(const CupRecord& r) {
    if (r.currentState == 2) return r.inSemiFinal1(r.currentTeamId) ? "2S1:" : "2S2:";
    return std::to_string(r.currentState) + ":";
}

// The stored text comes back byte for byte through a record as created.
template <class Mode>
std::string storedFault(const typename Mode::Data& r, std::string* textOut = nullptr) {
    if (!r.isConsistent()) return "the record's own check refuses a played state";
    const std::string text = r.getDynamicData();
    // A separate record is used so that a field missing from the text cannot be hidden by the
    // value r still holds.
    typename Mode::Data fresh;
    if (!fresh.setDynamicData(text)) return "stored text not taken back: " + text;
    if (fresh.getDynamicData() != text) return "stored text changed on the way back";
    // Written only when every check has passed; on a fault the caller's string stays as it was.
    if (textOut) *textOut = text;
    return "";
}

// texts holds the stored text after each match, for comparing replays; branches holds labels such
// as "2Q1:enterF", for checking coverage.
struct SeasonLog {
    std::vector<std::string> texts;
    std::set<std::string> branches;
};

// One run of the mode from the select page to its end. Returns the first fault.
template <class Mode>
std::string playSeason(uint64_t seed, SeasonLog& log) {
    Mode::Data::resetForTests();
    auto& r = Mode::Data::key;
    const int n = r.mode().teamCount();
    const int matchesEach = r.mode().matchesEach;
    Random game(seed);
    // The odd multiplier wraps in 64 bits and maps different seeds to different script seeds,
    // which keeps the script's stream apart from the game's.
    Random script(seed * 0x9E3779B97F4A7C15ull + 1);
    RunDriver<Mode> d(game);

    // Half the seasons shuffle the strength order. This has to follow the reset above and precede
    // the start of the run.
    if (script.next() < 0.5) {
        std::vector<int> order = r.teamPoolA;
        // Swaps each place from the last down with one at or before it, so the result is still a
        // permutation and no team is lost or doubled.
        for (int i = n - 1; i > 0; --i) std::swap(order[i], order[static_cast<int>(script.next() * (i + 1))]);
        rankStrengths(r, order);
    }
    const int team = 1 + static_cast<int>(script.next() * n);
    const int overs = std::vector<int>{2, 5, 10}[static_cast<int>(script.next() * 3)];
    const uint32_t level = script.next() < 0.5 ? 1 : 2;
    // Lies between 0.15 and 0.95, so the seasons include early exits as well as long winning runs;
    // the coverage check needs both.
    const double winRate = 0.15 + 0.8 * script.next();
    d.startRun(team, overs, level);

    for (int match = 0; match < 40; ++match) {
        // These snapshots must be taken before endMatch, which changes the stage, the ties and the
        // table in place.
        const int stage = r.currentState;
        const auto tiesBefore = ties(r);
        const size_t finishedBefore = r.completedPoolGameId.size();
        const PointsTable tableBefore = r.teamPoolA_data;
        const uint32_t target = 1 + static_cast<uint32_t>(script.next() * 150);
        d.startMatch(target);
        if (r.currentOppId == 0 || r.currentOppId == team) return "no opponent for the next match";
        // A match broken off here is taken back with its opponent and target.
        if (seed % 4 == 0) {
            if (auto f = storedFault<Mode>(r); !f.empty()) return "at the start: " + f;
        } else if (!r.isConsistent()) {
            return "the record's own check refuses the start of a match";
        }

        const bool won = script.next() < winRate;
        const int balls = overs * 6;
        const int bowled = won ? 1 + static_cast<int>(script.next() * (balls + 1)) : balls;
        const int wickets = static_cast<int>(script.next() * 3);
        // A win scores from the target to 5 above it, a loss from 0 to one below it. The target is
        // at least 1, so a losing score always exists.
        const int score =
            won ? int(target) + static_cast<int>(script.next() * 6) : static_cast<int>(script.next() * target);
        const double margin = matchMargin(balls, bowled, 3, wickets, int(target), score);
        const std::string prefix = stagePrefix(r);
        const std::string state = d.endMatch(won, margin);
        log.branches.insert(prefix + state);

        if (auto f = tableFault(r); !f.empty()) return f;
        const auto tiesAfter = ties(r);
        for (size_t i = 0; i < tiesAfter.size(); ++i) {
            // A slot may go from 0 to a team once, but a filled one must keep its team while later
            // rounds are played.
            if (tiesBefore[i] != 0 && tiesAfter[i] != tiesBefore[i]) return "a tie changed once set";
        }
        // Uses the stage from before the match, since the last league match has already moved
        // currentState on to 2.
        if (stage == 1) {
            if (r.completedPoolGameId.size() != finishedBefore + 1) return "the league match was not recorded";
            if (static_cast<int>(r.completedPoolGameId.size()) == matchesEach) {
                for (const auto& [id, row] : r.teamPoolA_data) {
                    if (row.played != matchesEach) return "a team short of its matches after the league";
                }
                // Applies even when the player's team is out: the other teams' playoffs are still
                // seeded, and the run is reset only by closeMatch below.
                if (r.currentState != 2) return "no playoff stage after the league";
                if (auto f = seedingFault(r); !f.empty()) return f;
            }
        } else if (r.teamPoolA_data != tableBefore) {
            return "a playoff match touched the table";
        }

        d.closeMatch(state, score);
        std::string text;
        if (auto f = storedFault<Mode>(r, &text); !f.empty()) return "after the match: " + f;
        log.texts.push_back(text);
        if (endsRun(state)) {
            if (r.currentTeamId != 0 || r.currentState != 1 || !r.completedPoolGameId.empty()) return "run not reset";
            // The reset clears the progress of the run but must keep the overs and the skill
            // level.
            if (r.selectedOver != overs || r.selectedLevel != level) return "the reset lost the run's choices";
            return "";
        }
    }
    // Reached only if 40 matches pass without an end state, which points to a stage that never
    // moves on.
    return "the run did not end";
}

template <class Mode>
std::set<std::string> expectedBranches() {
    // The loser of Qualifier 1 gets a second chance in Qualifier 2, so that tie has no "out"
    // entry; a lost Eliminator or cup semi-final ends the run.
    if constexpr (kIsLeague<Mode>) {
        return {"1:nextPool", "1:enterQ1", "1:enterE", "1:out", "2Q1:enterF", "2Q1:enterQ2",
                "2E:enterQ2", "2E:out",    "3:enterF", "3:out", "4:winner",   "4:runner"};
    } else {
        return {"1:nextPool", "1:semifinal", "1:out",    "2S1:enterF", "2S1:out",
                "2S2:enterF", "2S2:out",     "3:winner", "3:runner"};
    }
}

template <class Mode>
class TournamentSeasons : public ::testing::Test {
protected:
    void SetUp() override { resetAllRecords(); }
    void TearDown() override { resetAllRecords(); }
};

using Modes = ::testing::Types<Kro19, Kro18, Qv19>;
TYPED_TEST_SUITE(TournamentSeasons, Modes);

TYPED_TEST(TournamentSeasons, EveryMatchKeepsTheTableTheTiesAndTheStoredTextSound) {
    std::set<std::string> branches;
    for (uint64_t seed = 1; seed <= kSeasonsPerMode; ++seed) {
        SeasonLog log;
        const std::string fault = playSeason<TypeParam>(seed, log);
        // Stops at the first fault, and the printed seed is enough to replay that season alone.
        ASSERT_EQ(fault, "") << "season seed " << seed;
        branches.insert(log.branches.begin(), log.branches.end());
    }
    // Equality works both ways: an outcome that no season reached fails, and so does a state or
    // stage that is not listed.
    EXPECT_EQ(branches, expectedBranches<TypeParam>());
}

// playSeason resets the record itself, so the second pass must give the same texts from the seed
// alone. Any randomness from elsewhere, or state left over, would show as a difference.
TYPED_TEST(TournamentSeasons, ASeedReplaysTheSameSeason) {
    for (uint64_t seed : {3ull, 77ull, 4242ull}) {
        SeasonLog first, second;
        ASSERT_EQ(playSeason<TypeParam>(seed, first), "");
        ASSERT_EQ(playSeason<TypeParam>(seed, second), "");
        EXPECT_EQ(first.texts, second.texts) << "seed " << seed;
    }
    // Without this pair, a season that ignored its seed would pass the comparison above.
    SeasonLog a, b;
    ASSERT_EQ(playSeason<TypeParam>(5, a), "");
    ASSERT_EQ(playSeason<TypeParam>(6, b), "");
    EXPECT_NE(a.texts, b.texts);
}

}  // namespace
}  // namespace pv::game::tournament_testing
