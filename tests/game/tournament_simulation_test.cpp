// The simulation of the other teams' matches, the table order, the seeding and
// the playoff trees, one rule at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/basescreen/gameflow/PoolSimulation.hpp"
#include "tournament_support.hpp"

namespace pv::game::tournament_testing {
namespace {

using kro19screen::KRO19Data;
using qv19screen::QV19Data;

// The mode records are global objects shared by every test in the program, so they are reset on
// both sides: a test starts from fresh tables, and what it wrote does not reach the next one.
class TournamentSimulation : public ::testing::Test {
protected:
    void SetUp() override { resetAllRecords(); }
    void TearDown() override { resetAllRecords(); }
};

// Whether `a` has reached the same place in its sequence as `b`.
bool samePlace(Random a, Random b) { return a.next() == b.next(); }

// The matchday shuffle, drawn from `random` the way the game draws it.
std::vector<int> shuffled(std::vector<int> ids, Random& random) {
    std::vector<int> out;
    while (!ids.empty()) {
        // Rounds to the nearest index instead of cutting into equal parts, so the two end
        // positions come up half as often as the inner ones. With three ids, a draw below 0.25
        // gives 0, below 0.75 gives 1, and the rest give 2. The last remaining id still costs a
        // draw; skipping it would put the oracle one number behind the game.
        const auto i = static_cast<size_t>(std::floor(random.next() * double(ids.size() - 1) + 0.5));
        out.push_back(ids[i]);
        ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return out;
}

// Overwrites the table row of a team that must already exist, since at() throws otherwise. Points
// and matches played are derived from the wins and losses, but playedIds is taken as given, so a
// row may count 14 matches and name no opponent.
void setRow(PoolRecord& r, int id, int win, int loss, double runrate, const std::string& playedIds) {
    auto& row = r.teamPoolA_data.at(id);
    row.win = win;
    row.loss = loss;
    row.points = 2 * win;
    row.played = win + loss;
    row.runrate = runrate;
    row.playedIds = playedIds;
}

// --- one result --------------------------------------------------------------

TEST_F(TournamentSimulation, APlayersResultDrawsNothingAndASimulatedOneDrawsItsMargin) {
    auto& r = KRO19Data::key;
    Random random(9);
    PoolSimulation sim(r, random);
    // Copying a Random freezes its place in the sequence. Comparing the live source with the copy
    // later shows whether a call drew anything.
    const Random before = random;
    sim.updateWinLoss(3, 5);
    EXPECT_TRUE(samePlace(random, before));
    EXPECT_EQ(r.row(3)->playedIds, "5");
    EXPECT_EQ(r.row(5)->playedIds, "3");
    EXPECT_EQ(r.row(3)->win, 1);
    EXPECT_EQ(r.row(3)->points, 2);
    EXPECT_EQ(r.row(5)->loss, 1);
    // Without the third argument only the counts and opponent lists change. The margin of the
    // player's own match reaches the run rate through updateOtherTeamLeader, as checkFirstMatchday
    // expects.
    EXPECT_EQ(r.row(3)->runrate, 0);

    // The copy is advanced by the one draw the simulated call should make. Both run rates were
    // still 0, so the winner's sum must be exactly m and the loser's exactly -m.
    Random expected = random;
    const double m = expected.next() * 2;
    sim.updateWinLoss(5, 3, true);
    EXPECT_TRUE(samePlace(random, expected));
    // An opponent met twice is listed twice; the list is a count of meetings, not a set.
    EXPECT_EQ(r.row(3)->playedIds, "5,5");
    EXPECT_EQ(r.row(5)->playedIds, "3,3");
    EXPECT_EQ(r.row(5)->runrate, m);
    EXPECT_EQ(r.row(3)->runrate, -m);
    EXPECT_EQ(r.row(3)->played, 2);
    EXPECT_EQ(r.row(5)->points, 2);
}

TEST_F(TournamentSimulation, TheWinnerDrawLooksOnlyAtTheFirstSidesStrength) {
    auto& r = KRO19Data::key;
    Random random(4);
    PoolSimulation sim(r, random);
    r.teamPower[1] = 1;
    r.teamPower[2] = 0;
    // The second side wins only on a draw above the first side's strength. No draw exceeds 1, so
    // team 1 takes all 200 matches here; at strength 0 any draw above 0 goes to team 2.
    for (int i = 0; i < 200; ++i) EXPECT_EQ(sim.getWinnerPorbId(1, 2), 1);
    r.teamPower[1] = 0;
    r.teamPower[2] = 1;
    int bWins = 0;
    for (int i = 0; i < 200; ++i) bWins += sim.getWinnerPorbId(1, 2) == 2;
    EXPECT_EQ(bWins, 200);
    // Team 2 still has strength 1, yet the threshold is team 1's 0.8 alone. One draw settles the
    // match, and the two strengths are not weighed against each other.
    r.teamPower[1] = 0.8;
    Random expected = random;
    const int winner = sim.getWinnerPorbId(1, 2);
    EXPECT_EQ(winner, expected.next() > 0.8 ? 2 : 1);
    EXPECT_TRUE(samePlace(random, expected));
}

// --- matchdays ---------------------------------------------------------------

// The player's first match, then the matchday of the others, drawn by an oracle
// from a copy of the game's source. Returns how often the first team of a pairing won.
template <class Mode>
int checkFirstMatchday(int player, int opponent, bool won, double margin, uint64_t seed) {
    auto& r = Mode::Data::key;
    r.currentTeamId = player;
    r.selectedOver = 2;
    r.currentOppId = opponent;
    Random game(seed);
    // The copy has to be taken before the pool draws anything. From here the oracle must draw in
    // the game's own order: first the whole shuffle, then a winner and a margin for each pairing.
    // For the league's six other teams that is 6 + 3 * 2 = 12 numbers.
    Random oracle = game;
    typename Mode::Pool pool(game);
    pool.updateOtherTeamLeader(won, margin);

    const int winner = won ? player : opponent, loser = won ? opponent : player;
    EXPECT_EQ(r.completedPoolGameId, std::vector<int>{opponent});
    EXPECT_EQ(r.row(winner)->runrate, margin);
    EXPECT_EQ(r.row(loser)->runrate, -margin);
    EXPECT_EQ(r.row(player)->playedIds, std::to_string(opponent));
    std::vector<int> others;
    // The order of teamPoolA matters, because the shuffle picks by index: the same draws on a
    // differently ordered list would give other pairings.
    for (int id : r.teamPoolA) {
        if (id != player && id != opponent) others.push_back(id);
    }
    const auto order = shuffled(others, oracle);
    int firstWins = 0;
    // Neighbours in the drawn order meet, so the count of other teams must be even: 8 - 2 = 6 in
    // the league, 10 - 2 = 8 in the cup.
    for (size_t i = 0; i < order.size(); i += 2) {
        const int f = order[i], y = order[i + 1];
        // The winner is drawn before the margin. Swapping these two draws would change both the
        // results and the run rates.
        const int w = oracle.next() > r.teamPower.at(f) ? y : f;
        const int l = w == f ? y : f;
        const double m = oracle.next() * 2;
        EXPECT_EQ(r.row(w)->win, 1) << w;
        EXPECT_EQ(r.row(l)->loss, 1) << l;
        EXPECT_EQ(r.row(w)->runrate, m);
        EXPECT_EQ(r.row(l)->runrate, -m);
        EXPECT_EQ(r.row(f)->playedIds, std::to_string(y));
        firstWins += w == f;
    }
    // Also catches a surplus draw that leaves this matchday's table right but would shift the
    // results after it.
    EXPECT_TRUE(samePlace(game, oracle));
    return firstWins;
}

TEST_F(TournamentSimulation, AfterThePlayersMatchTheOtherSixTeamsPlayInTheDrawnOrder) {
    checkFirstMatchday<Kro19>(1, 2, true, 0.5, 2024);
    EXPECT_EQ(KRO19Data::key.row(1)->played + KRO19Data::key.row(2)->played, 2);
}

TEST_F(TournamentSimulation, WithEveryCupStrengthAt1TheFirstTeamOfEachPairingWins) {
    // The cup has four pairings besides the player's match, and the first side wins each of them
    // because no draw exceeds 1. The player loses here, so team 9 gets +1.25 and team 10 gets
    // -1.25.
    EXPECT_EQ(checkFirstMatchday<Qv19>(10, 9, false, 1.25, 31), 4);
}

TEST_F(TournamentSimulation, AMatchdayEndsWhenItsFirstTeamHasMetEveryLaterTeam) {
    // Teams 1, 2 and 3 are short of matches; 1 has met 2 and 3 twice, 2 and 3
    // have not met. Only a day on which 1 comes first stays empty.
    auto& r = KRO19Data::key;
    setRow(r, 1, 4, 0, 0, "2,2,3,3");
    setRow(r, 2, 0, 2, 0, "1,1");
    setRow(r, 3, 0, 2, 0, "1,1");
    for (int id = 4; id <= 8; ++id) setRow(r, id, 7, 7, 0, "");  // not eligible: at 14
    int emptyDays = 0, fullDays = 0;
    // The drawn order depends on the seed, so many seeds are tried to reach both kinds of day; the
    // two counts at the end make sure that neither branch went untested.
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        const PointsTable before = r.teamPoolA_data;
        Random game(seed);
        Random oracle = game;
        PoolSimulation sim(r, game);
        const auto order = shuffled({1, 2, 3}, oracle);
        const int played = sim.playMatchday(false);
        if (order.front() == 1) {
            EXPECT_EQ(played, 0) << seed;
            EXPECT_EQ(r.teamPoolA_data, before);
            ++emptyDays;
        } else {
            // In the order 2, 1, 3, team 2 passes over team 1, already met twice, and plays 3.
            // Team 1 is then left without a partner, so the day holds one match.
            EXPECT_EQ(played, 1) << seed;
            EXPECT_EQ(r.row(2)->playedIds, "1,1,3");
            ++fullDays;
        }
        // The matchday wrote into the shared record, so the table is put back before the next
        // seed.
        r.teamPoolA_data = before;
    }
    EXPECT_GT(emptyDays, 0);
    EXPECT_GT(fullDays, 0);
}

TEST_F(TournamentSimulation, TheClosingSweepStopsOnATableThatCannotBeCompleted) {
    // Damage that passes no check of a stored text: two teams short of matches
    // that have already met. The sweep must come back all the same.
    auto& r = QV19Data::key;
    setRow(r, 1, 1, 0, 0, "2");
    setRow(r, 2, 0, 1, 0, "1");
    for (int id = 3; id <= 10; ++id) setRow(r, id, 4, 5, 0, "");
    Random game(1);
    PoolSimulation sim(r, game);
    sim.playClosingSweep();
    // The sweep gives up on the pair; it does not force a second meeting to fill the table, as cup
    // teams meet once.
    EXPECT_EQ(r.row(1)->played, 1);
}

TEST_F(TournamentSimulation, TheClosingSweepCompletesTheStage) {
    for (uint64_t seed = 1; seed <= 50; ++seed) {
        resetAllRecords();
        // Odd seeds take the league and even ones the cup. The casts give both branches the common
        // base type, which the conditional operator needs to yield one reference.
        auto& r = seed % 2 ? static_cast<PoolRecord&>(KRO19Data::key) : static_cast<PoolRecord&>(QV19Data::key);
        Random game(seed);
        PoolSimulation sim(r, game);
        // Zero to six matchdays come first, so the sweep is tried on an untouched table as well as
        // on partly played ones.
        for (int day = 0; day < static_cast<int>(seed % 7); ++day) sim.playMatchday(false);
        sim.playClosingSweep();
        int wins = 0;
        double runrates = 0;
        for (const auto& [id, row] : r.teamPoolA_data) {
            EXPECT_EQ(row.played, r.mode().matchesEach) << id;
            wins += row.win;
            runrates += row.runrate;
        }
        // Each match has one winner and two participants: 8 * 14 / 2 = 56 wins in the league, 10 *
        // 9 / 2 = 45 in the cup.
        EXPECT_EQ(wins, r.mode().teamCount() * r.mode().matchesEach / 2);
        // Every margin is added to one row and taken from another, so the sum is zero apart from
        // floating-point rounding.
        EXPECT_NEAR(runrates, 0, 1e-9);
    }
}

// --- table order and seeding ---------------------------------------------------

TEST_F(TournamentSimulation, TheTableOrder) {
    struct Case {
        TeamPoolRow a, b;
        bool aAbove;
    };
    // Only wins and run rate are set, not points, so the cases show that the order is decided on
    // wins.
    auto row = [](int id, int win, double runrate) {
        TeamPoolRow r = TeamPoolRow::zero(id);
        r.win = win;
        r.runrate = runrate;
        return r;
    };
    const std::vector<Case> cases{
        {row(1, 5, -3), row(2, 4, 6), true},      // more wins beat a larger run-rate sum
        {row(1, 4, 0.5), row(2, 4, 0.25), true},  // equal wins: the larger sum
        {row(5, 4, -0.5), row(2, 4, 0.25), false}, {row(2, 3, 1), row(7, 3, 1), true},  // equal in both: the lower id
        {row(7, 3, 1), row(2, 3, 1), false},       {row(3, 0, 0), row(3, 0, 0), false},
    };
    // A row does not rank above an identical one. A sort needs such a strict comparison; answering
    // true both ways would break its contract.
    for (const auto& c : cases) EXPECT_EQ(ranksAbove(c.a, c.b), c.aAbove) << c.a.id << " v " << c.b.id;

    std::vector<int> ids;
    for (const auto& r : setSorting(KRO19Data::key.teamPoolA_data)) ids.push_back(r.id);
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(TournamentSimulation, TheSeedingOfBothTrees) {
    auto& league = KRO19Data::key;
    const std::vector<std::pair<int, double>> standing{{6, 1}, {2, 3}, {8, -1}, {1, 0}, {3, 2}, {4, 0}, {7, 0}, {5, 0}};
    // Teams 6 and 2 have 9 wins (2 the larger sum), 8 has 8, 1 and 3 have 7 (3 the larger sum).
    const std::vector<int> wins{9, 9, 8, 7, 7, 5, 5, 5};
    for (size_t i = 0; i < standing.size(); ++i)
        setRow(league, standing[i].first, wins[i], 14 - wins[i], standing[i].second, "");
    // The top two go to Qualifier 1 and the next two to the Eliminator, in table order: 2 and 6,
    // then 8 and 3. Team 3 gets in ahead of team 1 on run rate.
    league.selectPR1Teams();
    EXPECT_EQ(league.currentState, 2);
    EXPECT_EQ(league.q1TeamA, 2);
    EXPECT_EQ(league.q1TeamB, 6);
    EXPECT_EQ(league.eTeamA, 8);
    EXPECT_EQ(league.eTeamB, 3);

    auto& cup = QV19Data::key;
    // Wins rise with the id, so the table reads 10, 9, 8, 7 from the top. The semi-finals pair
    // first with fourth and second with third.
    for (int id = 1; id <= 10; ++id) setRow(cup, id, id - 1, 10 - id, 0, "");
    cup.selectPR1Teams();
    EXPECT_EQ(cup.currentState, 2);
    EXPECT_EQ(cup.s1TeamA, 10);
    EXPECT_EQ(cup.s1TeamB, 7);
    EXPECT_EQ(cup.s2TeamA, 9);
    EXPECT_EQ(cup.s2TeamB, 8);
}

// --- playoff hooks -------------------------------------------------------------

struct LeaguePlayoffCase {
    int player;
    bool won;
    // 1 makes the first-named side win each simulated tie, 0 the second. In the second case below,
    // 4 beats 3 in the Eliminator, then beats 2 in Qualifier 2 and meets player 1 in the final.
    double strength;  // of every team
    int q2A, q2B, finalA, finalB, stage;
    const char* state;
};

TEST_F(TournamentSimulation, TheLeagueTree) {
    const std::vector<LeaguePlayoffCase> cases{
        // Qualifier 1 won: the Eliminator and Qualifier 2 are played out at once.
        {1, true, 1, 2, 3, 1, 2, 4, "enterF"},
        {1, true, 0, 2, 4, 1, 4, 4, "enterF"},
        {2, true, 1, 1, 3, 2, 1, 4, "enterF"},
        // Qualifier 1 lost: the winner of the Eliminator waits in Qualifier 2.
        {2, false, 1, 2, 3, 1, 0, 3, "enterQ2"},
        {1, false, 0, 1, 4, 2, 0, 3, "enterQ2"},
        // Eliminator won: the loser of the simulated Qualifier 1 waits.
        {3, true, 1, 2, 3, 1, 0, 3, "enterQ2"},
        {4, true, 0, 1, 4, 2, 0, 3, "enterQ2"},
        // Eliminator lost: Qualifier 1 is still played out.
        {4, false, 1, 2, 0, 1, 0, 2, "out"},
    };
    for (const auto& c : cases) {
        KRO19Data::resetForTests();
        auto& r = KRO19Data::key;
        r.currentTeamId = c.player;
        r.currentState = 2;
        r.q1TeamA = 1, r.q1TeamB = 2, r.eTeamA = 3, r.eTeamB = 4;
        r.currentOppId = 7;  // stale: the tie names the opponent
        for (auto& [id, power] : r.teamPower) power = c.strength;
        Random game(8);
        RunDriver<Kro19> d(game);
        const std::string state = d.endMatch(c.won, 0);
        const std::string label = "player " + std::to_string(c.player) + (c.won ? " won" : " lost");
        EXPECT_EQ(state, c.state) << label;
        EXPECT_EQ(r.q2TeamA, c.q2A) << label;
        EXPECT_EQ(r.q2TeamB, c.q2B) << label;
        EXPECT_EQ(r.finalTeamA, c.finalA) << label;
        EXPECT_EQ(r.finalTeamB, c.finalB) << label;
        EXPECT_EQ(r.currentState, c.stage) << label;
        EXPECT_EQ(r.q1TeamA + r.q1TeamB + r.eTeamA + r.eTeamB, 10) << label;

        // A second call for the same stage changes nothing.
        const std::string text = r.getDynamicData();
        // The repeat reports the opposite result, so replaying the tie would send other teams on.
        // After "out" the stage is still 2, so the stage number alone cannot be what stops it.
        d.playoff.updateOtherTeamLeader(!c.won);
        EXPECT_EQ(r.getDynamicData(), text) << label;
    }
}

TEST_F(TournamentSimulation, QualifierTwoAndTheFinalAreDecidedByTheMatchScreen) {
    auto& r = KRO19Data::key;
    r.currentTeamId = 3;
    r.currentState = 3;
    r.q2TeamA = 2;
    r.q2TeamB = 3;
    r.finalTeamA = 1;
    Random game(1);
    RunDriver<Kro19> d(game);
    EXPECT_EQ(d.endMatch(true, 0), "enterF");
    EXPECT_EQ(r.finalTeamB, 3);
    EXPECT_EQ(r.currentState, 4);
    EXPECT_EQ(r.playoffOpponent(), 1);
    // The final is reported twice, with either result: deciding it leaves the stage at 4, so the
    // second call is still read as the final.
    EXPECT_EQ(d.endMatch(false, 0), "runner");
    EXPECT_EQ(d.endMatch(true, 0), "winner");
    r.currentState = 3;
    // The slot was filled by the win above; emptying it shows that a lost Qualifier 2 puts nobody
    // into the final.
    r.finalTeamB = 0;
    EXPECT_EQ(d.endMatch(false, 0), "out");
    EXPECT_EQ(r.finalTeamB, 0);
}

TEST_F(TournamentSimulation, TheCupTree) {
    struct Case {
        int player;
        bool won;
        int finalA, finalB, stage;
        const char* state;
    };
    // The first semi-final feeds finalTeamA and the second finalTeamB. When the player loses, the
    // slot of that tie stays 0 and the stage stays 2, though the other semi-final is still
    // simulated. The reset strengths of 1 let the first-named side win.
    const std::vector<Case> cases{
        {1, true, 1, 2, 3, "enterF"},                                // semi-final 1 won; semi-final 2 simulated (2 v 3)
        {4, true, 4, 2, 3, "enterF"}, {3, true, 1, 3, 3, "enterF"},  // semi-final 2 won; semi-final 1 simulated (1 v 4)
        {1, false, 0, 2, 2, "out"},   {2, false, 1, 0, 2, "out"},
    };
    for (const auto& c : cases) {
        QV19Data::resetForTests();
        auto& r = QV19Data::key;
        r.currentTeamId = c.player;
        r.currentState = 2;
        r.s1TeamA = 1, r.s1TeamB = 4, r.s2TeamA = 2, r.s2TeamB = 3;
        Random game(3);
        RunDriver<Qv19> d(game);
        const std::string label = "player " + std::to_string(c.player) + (c.won ? " won" : " lost");
        EXPECT_EQ(d.endMatch(c.won, 0), c.state) << label;
        EXPECT_EQ(r.finalTeamA, c.finalA) << label;
        EXPECT_EQ(r.finalTeamB, c.finalB) << label;
        EXPECT_EQ(r.currentState, c.stage) << label;
    }
    auto& r = QV19Data::key;
    r.currentState = 3;
    r.currentTeamId = 2;
    r.finalTeamA = 1;
    r.finalTeamB = 2;
    Random game(3);
    RunDriver<Qv19> d(game);
    EXPECT_EQ(d.endMatch(true, 0), "winner");
    EXPECT_EQ(d.endMatch(false, 0), "runner");
}

// --- calls that cannot be a match of the run ------------------------------------

TEST_F(TournamentSimulation, TheLeagueHookIgnoresMatchesThatCannotBelongToTheRun) {
    auto& r = KRO19Data::key;
    r.currentTeamId = 3;
    r.selectedOver = 2;
    Random game(6);
    kro19screen::PoolResultUpdate pool(game);
    kro19screen::QFResultUpdate playoff(game);
    // Runs a call and checks both the stored text and the place in the random sequence. A refused
    // call that still drew a number would leave the record alone but change later simulated
    // results.
    auto unchanged = [&](const char* what, auto&& call) {
        const std::string before = r.getDynamicData();
        const Random place = game;
        call();
        EXPECT_EQ(r.getDynamicData(), before) << what;
        EXPECT_TRUE(samePlace(game, place)) << what;
    };
    r.currentOppId = 3;
    unchanged("against itself", [&] { pool.updateOtherTeamLeader(true, 1); });
    r.currentOppId = 0;
    unchanged("against nobody", [&] { pool.updateOtherTeamLeader(true, 1); });
    r.currentOppId = 9;
    unchanged("against a team of no table", [&] { pool.updateOtherTeamLeader(true, 1); });
    r.currentOppId = 5;
    // Two meetings are allowed in the league, so these two calls count, whatever their results,
    // and use up opponent 5.
    pool.updateOtherTeamLeader(true, 1);
    pool.updateOtherTeamLeader(false, 1);
    unchanged("a third meeting", [&] { pool.updateOtherTeamLeader(true, 1); });
    unchanged("a playoff call in the league", [&] { playoff.updateOtherTeamLeader(true); });
    r.currentState = 2;
    // Team 6 has not been met by the player and would be a valid league opponent, so only the
    // stage can be the reason for refusing the call.
    r.currentOppId = 6;
    unchanged("a league call in the playoffs", [&] { pool.updateOtherTeamLeader(true, 1); });
    unchanged("a player in no tie", [&] { playoff.updateOtherTeamLeader(true); });
}

TEST_F(TournamentSimulation, AMarginThatIsNoNumberCountsAsNone) {
    auto& r = KRO19Data::key;
    r.currentTeamId = 3;
    r.currentOppId = 4;
    Random game(6);
    kro19screen::PoolResultUpdate pool(game);
    // A NaN added to the run rate would stay in the sum for the rest of the season, and
    // comparisons with it are false, which would upset the table order. The win itself must still
    // count.
    pool.updateOtherTeamLeader(true, std::nan(""));
    EXPECT_EQ(r.row(3)->runrate, 0);
    EXPECT_EQ(r.row(3)->win, 1);
}

// --- margins -------------------------------------------------------------------

TEST_F(TournamentSimulation, Margins) {
    struct Case {
        int balls, bowled, wicketsLost, target, score;
        double margin;
    };
    // A chase that reaches the target earns the share of balls left plus the share of wickets
    // left: 3/12 + 2/3 in the first case. A thirteenth ball makes the first share -1/12. A failed
    // chase gives twice the missing share of the target: 2 * 15/60 = 0.5 in the last case.
    const std::vector<Case> cases{
        {12, 9, 1, 30, 31, 3.0 / 12 + 2.0 / 3},   // three balls to spare, one wicket down
        {12, 12, 0, 30, 0, 2},                    // lost without a run
        {12, 12, 2, 30, 30, 1.0 / 3},             // the last ball, two wickets down
        {12, 13, 1, 30, 30, 2.0 / 3 - 1.0 / 12},  // won on the super ball
        {30, 30, 3, 60, 45, 0.5},                 // lost by a quarter of the target
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(matchMargin(c.balls, c.bowled, 3, c.wicketsLost, c.target, c.score), c.margin, 1e-12)
            << c.bowled << " balls, " << c.score << " of " << c.target;
    }
    // With no balls, wickets or target the shares would divide by zero; the result must be a plain
    // 0, not NaN.
    EXPECT_EQ(matchMargin(0, 0, 0, 0, 0, 0), 0);
}

}  // namespace
}  // namespace pv::game::tournament_testing
