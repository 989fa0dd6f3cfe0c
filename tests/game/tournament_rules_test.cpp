// The rules of a league or cup match without a screen: target ranges by stage,
// overs and skill, the opponent's strength, the replay of a match left
// half-way, stage texts, messages, tournament keys and analytics pages, and
// whole seasons played with these rules and the modes' own stage hooks.
#include <gtest/gtest.h>

#include <set>

#include "game/basescreen/gameflow/MatchRules.hpp"
#include "tournament_support.hpp"

using namespace pv;
using namespace pv::game;
using namespace pv::game::tournament_testing;
using kro18screen::KRO18Data;
using kro19screen::KRO19Data;
using qv19screen::QV19Data;

namespace {

// The references and the rules objects work on the same shared records, so a field set through
// league or cup is what the rules read.
class TournamentMatchRules : public ::testing::Test {
protected:
    void SetUp() override { resetAllRecords(); }
    void TearDown() override { resetAllRecords(); }
    KRO19Data& league = KRO19Data::key;
    QV19Data& cup = QV19Data::key;
    LeagueMatchRules leagueRules{KRO19Data::key};
    CupMatchRules cupRules{QV19Data::key};
};

// ---------------------------------------------------------------- target ranges

struct RangeCase {
    // Also becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    bool cupMode;
    int overs;
    uint32_t level;
    int stage;
    int finished;  // league or group matches finished before this one
    TargetRange range;
};

// The ranges are runs per ball times balls. The first three league matches ask for 1 to 3 a ball,
// so 12 to 36 for 2 overs. Later league matches, playoffs and every cup match ask for 3 to 5 for
// an expert and 2 to 5 for a beginner: 10 overs give 180 to 300 or 120 to 300.
const RangeCase kRanges[] = {
    {"League1st2Overs", false, 2, 2, 1, 0, {12, 36}},
    {"League3rd2OversBeginner", false, 2, 1, 1, 2, {12, 36}},
    {"League4th2OversExpert", false, 2, 2, 1, 3, {36, 60}},
    {"League4th2OversBeginner", false, 2, 1, 1, 3, {24, 60}},
    {"League14th5OversExpert", false, 5, 2, 1, 13, {90, 150}},
    {"League2nd5Overs", false, 5, 1, 1, 1, {30, 90}},
    {"League1st10Overs", false, 10, 2, 1, 0, {60, 180}},
    {"League5th10OversBeginner", false, 10, 1, 1, 4, {120, 300}},
    {"Qualifier1Expert", false, 2, 2, 2, 14, {36, 60}},
    {"EliminatorBeginner", false, 5, 1, 2, 14, {60, 150}},
    {"Qualifier2Expert", false, 10, 2, 3, 14, {180, 300}},
    {"FinalBeginner", false, 2, 1, 4, 14, {24, 60}},
    {"Cup1st2OversExpert", true, 2, 2, 1, 0, {36, 60}},
    {"Cup1st2OversBeginner", true, 2, 1, 1, 0, {24, 60}},
    {"Cup3rd5OversExpert", true, 5, 2, 1, 2, {90, 150}},
    {"CupSemiFinal10OversBeginner", true, 10, 1, 2, 9, {120, 300}},
    {"CupFinal10OversExpert", true, 10, 2, 3, 9, {180, 300}},
};

class TargetRangeTest : public TournamentMatchRules, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(TargetRangeTest, FollowsStageOversAndSkill) {
    const RangeCase& c = GetParam();
    // The two records have different types, so one side is cast to the base to give the
    // conditional a common type; the same goes for the rules.
    PoolRecord& r = c.cupMode ? static_cast<PoolRecord&>(cup) : league;
    MatchRules& rules = c.cupMode ? static_cast<MatchRules&>(cupRules) : leagueRules;
    r.currentTeamId = 1;
    r.selectedOver = c.overs;
    r.selectedLevel = c.level;
    r.currentState = c.stage;
    // What counts here is the number of entries; the same opponent is repeated although no real
    // league would look like that.
    r.completedPoolGameId.assign(static_cast<size_t>(c.finished), 2);
    EXPECT_EQ(rules.totalBalls(), c.overs * 6);
    const TargetRange got = rules.targetRange();
    EXPECT_EQ(got.low, c.range.low);
    EXPECT_EQ(got.high, c.range.high);
}

// The cases are named after their name field, so a failure shows the stage and overs instead of an
// index.
INSTANTIATE_TEST_SUITE_P(Modes, TargetRangeTest, ::testing::ValuesIn(kRanges),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(TournamentMatchRules, TargetIsTheDrawTimesStrengthWithTheFractionDropped) {
    league.currentTeamId = 1;
    league.currentOppId = 2;  // strength 0.8
    league.selectedOver = 2;
    league.selectedLevel = 2;
    // Three finished matches make this the fourth, so an expert's draw over 2 overs runs from 36
    // to 60.
    league.completedPoolGameId = {3, 4, 5};
    EXPECT_EQ(leagueRules.targetFor(36), 28u);  // 28.8
    EXPECT_EQ(leagueRules.targetFor(60), 48u);

    // The set is sorted, so its ends are the smallest and largest target drawn. 28 and 48 come
    // from draws of 36 and 60, which shows that both limits can be drawn.
    Random random(7);
    std::set<uint32_t> seen;
    for (int i = 0; i < 20000; ++i) seen.insert(leagueRules.drawTarget(random));
    EXPECT_EQ(*seen.begin(), 28u);
    EXPECT_EQ(*seen.rbegin(), 48u);

    // Every cup strength is 1 until a ranking arrives: the target is the draw itself.
    cup.currentTeamId = 1;
    cup.currentOppId = 9;
    // The skill level is left as the reset set it; the 60 to 150 expected below is the beginner's
    // range for 30 balls.
    cup.selectedOver = 5;
    for (int v : {60, 97, 150}) EXPECT_EQ(cupRules.targetFor(v), uint32_t(v));
    std::set<uint32_t> cupSeen;
    for (int i = 0; i < 20000; ++i) cupSeen.insert(cupRules.drawTarget(random));
    EXPECT_EQ(*cupSeen.begin(), 60u);
    EXPECT_EQ(*cupSeen.rbegin(), 150u);
    // From 60 to 150 there are 91 whole numbers, so no value is left out.
    EXPECT_EQ(cupSeen.size(), 91u);
}

// ---------------------------------------------------------------- the replay of a match left half-way

TEST_F(TournamentMatchRules, MatchLeftHalfWayComesBackWithItsOpponentAndTarget) {
    league.currentTeamId = 4;
    league.currentOppId = 6;
    league.selectedOver = 5;
    league.selectedLevel = 2;
    Random random(11);
    // The first start draws a target and writes it to the record together with the opponent; those
    // two fields are what a later start looks at.
    const auto first = leagueRules.startMatch(random);
    EXPECT_TRUE(first.drawn);
    EXPECT_EQ(league.interruptTargetScore, first.target);
    EXPECT_EQ(league.interruptOppId, 6);

    // The ranking board rewrites the strengths and the record goes through the store.
    rankStrengths(league, {6, 1, 2, 3, 4, 5, 7, 8});
    const std::string stored = league.getDynamicData();
    // Wipes the shared record, so everything checked after this can have come only from the stored
    // text.
    KRO19Data::resetForTests();
    ASSERT_TRUE(league.setDynamicData(stored));
    league.currentOppId = 1;  // a page that forgot the interrupted match

    // Two visits show that taking the match back does not use it up: it stays pending until
    // closeMatch. The target stays the one first drawn, though the strengths have changed since.
    for (int visit = 0; visit < 2; ++visit) {
        const auto again = leagueRules.startMatch(random);
        EXPECT_FALSE(again.drawn);
        EXPECT_EQ(again.target, first.target);
        EXPECT_EQ(league.currentOppId, 6);
    }

    // A finished match clears both, and the next start draws afresh.
    leagueRules.closeMatch("nextPool", 40);
    EXPECT_EQ(league.interruptTargetScore, 0u);
    EXPECT_EQ(league.interruptOppId, 0);
    // The score of the finished match is added to a total that was still 0.
    EXPECT_EQ(league.totalScores, 40);
    EXPECT_TRUE(leagueRules.startMatch(random).drawn);
}

// ---------------------------------------------------------------- texts

TEST_F(TournamentMatchRules, StageTexts) {
    league.currentTeamId = 3;
    for (int finished = 0; finished < 14; ++finished) {
        // The number shown is the match about to be played: none finished gives M-1, thirteen
        // finished give M-14.
        league.completedPoolGameId.assign(static_cast<size_t>(finished), 1);
        EXPECT_EQ(leagueRules.stageText(), "League M-" + std::to_string(finished + 1));
    }
    league.currentState = 2;
    // In stage 2 the text depends on which tie holds the player's team. Team 3 starts in Qualifier
    // 1, and the swap below moves it to the Eliminator.
    league.q1TeamA = 3, league.q1TeamB = 5, league.eTeamA = 1, league.eTeamB = 2;
    EXPECT_EQ(leagueRules.stageText(), "Qualifier 1");
    league.q1TeamA = 1, league.eTeamA = 3;
    EXPECT_EQ(leagueRules.stageText(), "Eliminator");
    league.currentState = 3;
    EXPECT_EQ(leagueRules.stageText(), "Qualifier 2");
    league.currentState = 4;
    EXPECT_EQ(leagueRules.stageText(), "Final");

    cup.currentTeamId = 2;
    // Nine group matches, one against each of the other teams in a cup of ten.
    for (int finished = 0; finished < 9; ++finished) {
        cup.completedPoolGameId.assign(static_cast<size_t>(finished), 1);
        EXPECT_EQ(cupRules.stageText(), "League M-" + std::to_string(finished + 1));
    }
    cup.currentState = 2;
    // Unlike the league's stage 2, both semi-finals share one text, so no tie needs to be filled
    // in here.
    EXPECT_EQ(cupRules.stageText(), "Semi Final");
    cup.currentState = 3;
    EXPECT_EQ(cupRules.stageText(), "Final");
}

TEST_F(TournamentMatchRules, MessagePerResultState) {
    // Each row holds the state, the league text and the cup text. An empty text marks a state that
    // the mode does not have, such as "semifinal" in a league. The last two rows show that an
    // empty state and one in the wrong case give no message.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"nextPool", "Play & Win The Next League Match.\nAll the best!",
         "Play & Win The Next Group Match.\nAll the best!"},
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
        {"", "", ""},
        {"Winner", "", ""},
    };
    for (const auto& [state, leagueText, cupText] : cases) {
        EXPECT_EQ(leagueRules.message(state), leagueText) << state;
        EXPECT_EQ(cupRules.message(state), cupText) << state;
    }
}

TEST_F(TournamentMatchRules, EighteenTournamentKeys) {
    EXPECT_EQ(tournamentKey("kro19", 5, true), "kro19_5over_e");
    EXPECT_EQ(tournamentKey("qv19", 2, false), "qv19_2over");
    // Three modes, three lengths and two skills give 18 keys. The set drops duplicates, so a count
    // of 18 proves that no two combinations share a key.
    std::set<std::string> keys;
    for (const char* prefix : {"kro19", "kro18", "qv19"})
        for (int overs : {2, 5, 10})
            for (bool expert : {false, true}) keys.insert(tournamentKey(prefix, overs, expert));
    EXPECT_EQ(keys.size(), 18u);
    EXPECT_TRUE(keys.count("kro18_10over_e"));
    EXPECT_TRUE(keys.count("qv19_10over"));

    // The run's own key, from its overs and skill.
    KRO18Data::key.selectedOver = 10;
    KRO18Data::key.selectedLevel = 1;
    // Level 1 is the beginner, whose key has no suffix; level 2 adds "_e".
    EXPECT_EQ(LeagueMatchRules(KRO18Data::key).tournamentKey(), "kro18_10over");
    cup.selectedOver = 2;
    cup.selectedLevel = 2;
    EXPECT_EQ(cupRules.tournamentKey(), "qv19_2over_e");
}

TEST_F(TournamentMatchRules, AnalyticsPageOfTheMatchStart) {
    league.currentTeamId = 1;
    league.selectedOver = 2;
    league.selectedLevel = 2;
    // The parts after the prefix are overs, skill letter, stage and finished league matches; after
    // a reset the stage is 1 and none are finished.
    EXPECT_EQ(leagueRules.pageView("KRO19_ChaseScreen_"), "KRO19_ChaseScreen_2-E-1-0");
    cup.selectedOver = 10;
    cup.selectedLevel = 1;
    cup.currentState = 2;
    cup.completedPoolGameId.assign(9, 1);
    EXPECT_EQ(cupRules.pageView("QV19_ChaseScreen_"), "QV19_ChaseScreen_10-B-2-9");
}

// Logo numbers do not follow team ids and differ between modes: team 2 has logo 12 in one league
// and logo 2 in the other. A logo name must therefore come from the rules, not be built from the
// id.
TEST_F(TournamentMatchRules, TeamNamesLogosAndKits) {
    EXPECT_EQ(leagueRules.logoName(1), "kro_teams/team_logo_10");
    EXPECT_EQ(leagueRules.logoName(2), "kro_teams/team_logo_12");
    EXPECT_EQ(LeagueMatchRules(KRO18Data::key).logoName(2), "kro_teams/team_logo_2");
    EXPECT_EQ(cupRules.logoName(8), "national_teams/team_logo_9");
    EXPECT_EQ(cupRules.teamName(10), "West Indies");
    EXPECT_FALSE(leagueRules.teamName(1).empty());
    // Just below the range, just past the league's eight teams, and negative. Each must give an
    // empty result rather than read outside the team list.
    for (int bad : {0, 9, -1}) {
        EXPECT_EQ(leagueRules.teamName(bad), "");
        EXPECT_EQ(leagueRules.logoName(bad), "");
        EXPECT_FALSE(leagueRules.kit(bad).has_value());
    }
    // An assertion that stops the test, because the next check dereferences the optional.
    ASSERT_TRUE(leagueRules.kit(3).has_value());
    EXPECT_EQ(leagueRules.kit(3)->body->r, 254);
}

// ---------------------------------------------------------------- whole seasons with these rules

template <class Mode, class Rules>
std::string playSeason(Random& random, int team, bool alwaysWin, std::vector<std::string>& states) {
    // The driver supplies the opponent choice and the mode's stage hooks, while the rules do the
    // rest of the match on the same record. Returns the final state of the run, or a fault text
    // that endsRun does not accept.
    RunDriver<Mode> run(random);
    auto& r = run.record();
    Rules rules(r);
    run.startRun(team, 2, 2);
    for (int match = 0; match < 30; ++match) {
        // A pending match keeps its stored opponent, so a new one is chosen only when none is
        // pending.
        if (r.interruptOppId == 0) r.currentOppId = run.chooseOpponent();
        const auto start = rules.startMatch(random);
        // closeMatch cleared the previous match, so each start here must draw afresh; a target
        // taken back would mean that an old match had leaked through.
        if (!start.drawn || start.target == 0) return "no target";
        const bool won = alwaysWin || random.next() < 0.5;
        // A win scores exactly the target, a loss half of it rounded down: a target of 37 gives
        // 18.
        const int runs = won ? int(start.target) : int(start.target) / 2;
        const double margin = matchMargin(12, 12, 3, won ? 1 : 3, int(start.target), runs);
        // The stage rule has to run before closeMatch, which needs its state to know whether the
        // run ends and must be reset.
        const std::string state = rules.applyStageRule(run.pool, run.playoff, won, margin);
        states.push_back(state);
        if (rules.message(state).empty()) return "no message for " + state;
        rules.closeMatch(state, runs);
        if (r.interruptTargetScore != 0 || r.interruptOppId != 0) return "interrupt kept";
        // The reset is checked before the end state is returned, so a run that ended without being
        // cleared counts as a fault.
        if (endsRun(state)) return r.currentTeamId == 0 ? state : "not reset";
    }
    return "no end";
}

TEST_F(TournamentMatchRules, WholeSeasonsEndOutRunnerOrWinner) {
    // Sixty seeds go through all eight league teams and all ten cup teams several times. The cup
    // season goes on with the generator the league season has already used.
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        Random random(seed);
        std::vector<std::string> states;
        const std::string end = playSeason<Kro19, LeagueMatchRules>(random, int(seed % 8) + 1, false, states);
        EXPECT_TRUE(endsRun(end)) << "seed " << seed << ": " << end;
        std::vector<std::string> cupStates;
        const std::string cupEnd = playSeason<Qv19, CupMatchRules>(random, int(seed % 10) + 1, false, cupStates);
        EXPECT_TRUE(endsRun(cupEnd)) << "seed " << seed << ": " << cupEnd;
        // Clears the records of all modes, so that the next seed starts from the created state.
        resetAllRecords();
    }
}

TEST_F(TournamentMatchRules, AnUnbeatenRunWinsTheTrophy) {
    Random random(3);
    std::vector<std::string> states;
    // The extra parentheses are needed: the comma between the template arguments would otherwise
    // split the macro's argument in two.
    EXPECT_EQ((playSeason<Kro18, LeagueMatchRules>(random, 8, true, states)), "winner");
    // Fourteen league wins top the table: Qualifier 1 won goes straight to the Final.
    ASSERT_EQ(states.size(), 16u);
    // Index 12 is the thirteenth league match, the last one with another league match after it;
    // the fourteenth brings the playoff state.
    EXPECT_EQ(states[12], "nextPool");
    EXPECT_EQ(states[13], "enterQ1");
    EXPECT_EQ(states[14], "enterF");

    std::vector<std::string> cupStates;
    EXPECT_EQ((playSeason<Qv19, CupMatchRules>(random, 5, true, cupStates)), "winner");
    // Nine group matches, the semi-final and the final make 11. An assertion that stops the test
    // guards the indexing below.
    ASSERT_EQ(cupStates.size(), 11u);
    EXPECT_EQ(cupStates[8], "semifinal");
    EXPECT_EQ(cupStates[9], "enterF");
}

}  // namespace
