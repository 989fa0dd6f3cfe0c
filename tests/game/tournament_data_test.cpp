// The mode records: their team tables, stored texts, restore and reset, and the
// records that a stored text must not be taken as.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/basescreen/sub/StoredNumbers.hpp"
#include "game/testscreen/data/TestMatchData.hpp"
#include "tournament_support.hpp"

namespace pv::game::tournament_testing {
namespace {

using kro18screen::KRO18Data;
using kro19screen::KRO19Data;
using nlohmann::json;
using qv19screen::QV19Data;
using testscreen::TestMatchData;

// Checks the global mode records: their fixed team tables, the exact JSON they write, and what
// they accept when reading it back. getDynamicData produces the text and setDynamicData applies
// it, returning false and resetting the record when the text is unsound; for the league record,
// the chosen overs and level survive that reset. Realistic league texts come from a RunDriver that
// plays matches on KRO19Data::key, and the refusal tests then damage such a text. Because the
// records are shared, the fixture resets them both before and after a test.
class TournamentData : public ::testing::Test {
protected:
    void SetUp() override {
        resetAllRecords();
        TestMatchData::resetForTests();
    }
    void TearDown() override { SetUp(); }
};

std::vector<std::string> keysOf(const std::string& text) {
    std::vector<std::string> keys;
    // ordered_json keeps the keys in the order of the text; plain json would sort them and hide a
    // changed order.
    const auto parsed = nlohmann::ordered_json::parse(text);
    for (const auto& [k, v] : parsed.items()) keys.push_back(k);
    return keys;
}

// A KRO19 run of `matches` league matches by team 3, 5 overs, expert.
std::string midLeagueText(int matches, uint64_t seed = 11) {
    // Starting from a reset record with a fixed seed makes the text depend on the arguments alone.
    KRO19Data::resetForTests();
    Random game(seed);
    RunDriver<Kro19> d(game);
    d.startRun(3, 5, 2);
    for (int i = 0; i < matches; ++i) {
        d.startMatch(40);
        // i % 3 != 0 is false for i = 0, 3 and 6, so a run of nine passes false three times and
        // true six times.
        d.closeMatch(d.endMatch(i % 3 != 0, 0.75), 30);
    }
    // The played run also stays in KRO19Data::key, and a caller may ignore the text and go on from
    // the record itself.
    return KRO19Data::key.getDynamicData();
}

// --- team tables -------------------------------------------------------------

TEST_F(TournamentData, LeagueTablesOfBothSeasons) {
    // The position is the team id minus 1: team 2 has logo 12 in the first list and 2 in the
    // second, while the other teams keep theirs.
    const std::vector<int> logos2019{10, 12, 3, 4, 5, 11, 7, 8};
    const std::vector<int> logos2018{10, 2, 3, 4, 5, 11, 7, 8};
    const std::map<int, double> strengths{{1, 0.9},  {2, 0.8}, {3, 0.85}, {4, 0.88},
                                          {5, 0.85}, {6, 0.8}, {7, 0.9},  {8, 1}};
    EXPECT_EQ(KRO19Data::key.teamFlagIds, logos2019);
    EXPECT_EQ(KRO18Data::key.teamFlagIds, logos2018);
    // The casts give both pointers the common base type, since a braced list needs a single
    // element type.
    for (const PoolRecord* r :
         {static_cast<const PoolRecord*>(&KRO19Data::key), static_cast<const PoolRecord*>(&KRO18Data::key)}) {
        EXPECT_EQ(r->teamPower, strengths);
        EXPECT_EQ(r->teamPoolA, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
        ASSERT_EQ(r->teamNames.size(), 8u);
        for (const auto& name : r->teamNames) EXPECT_FALSE(name.empty());
        EXPECT_EQ(r->mode().logoFolder, "kro_teams");
        // Seven opponents met twice make 14 matches, so this number and the meetings below have to
        // change together.
        EXPECT_EQ(r->mode().matchesEach, 14);
        EXPECT_EQ(r->mode().meetings, 2);
    }
    EXPECT_EQ(KRO19Data::key.teamNames, KRO18Data::key.teamNames);
    // teamColor is looked up by team id, from 1 to 8, unlike teamNames and teamFlagIds, which are
    // indexed from 0.
    const auto& kit2 = KRO19Data::key.teamColor.at(2);
    EXPECT_EQ(*kit2.body, (pitch::Rgb{23, 72, 153}));
    EXPECT_EQ(*kit2.helmet, (pitch::Rgb{175, 16, 0}));
    EXPECT_EQ(*kit2.calor, (pitch::Rgb{175, 16, 0}));
    EXPECT_EQ(*KRO18Data::key.teamColor.at(8).calor, (pitch::Rgb{2, 12, 21}));
    // Index 5 is team 6, whose logo number is 11, hence team_logo_11.
    EXPECT_EQ(teamLogoName(KRO19Data::key.mode().logoFolder, KRO19Data::key.teamFlagIds[5]), "kro_teams/team_logo_11");
}

TEST_F(TournamentData, CupAndTestTables) {
    const auto& cup = QV19Data::key;
    // These are numbers from the 14-team test table, with 8 and 10 left out. Position and logo
    // number therefore drift apart: "Bangaladesh" is at index 7 with logo 9, and "West Indies" at
    // index 9 with logo 12.
    EXPECT_EQ(cup.teamFlagIds, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 9, 11, 12}));
    EXPECT_EQ(cup.teamNames[7], "Bangaladesh");
    EXPECT_EQ(cup.teamNames[9], "West Indies");
    for (const auto& [id, power] : cup.teamPower) EXPECT_EQ(power, 1) << id;
    EXPECT_EQ(*cup.teamColor.at(6).body, (pitch::Rgb{234, 234, 27}));
    EXPECT_EQ(cup.mode().logoFolder, "national_teams");
    // Nine opponents met once each.
    EXPECT_EQ(cup.mode().matchesEach, 9);
    EXPECT_EQ(cup.mode().meetings, 1);

    const auto& test = TestMatchData::key;
    EXPECT_EQ(test.teamNames, (std::vector<std::string>{"New Zealand", "South Africa", "Sri Lanka", "Pakistan", "India",
                                                        "Australia", "England", "Zimbabwe", "Bangaladesh", "Ireland",
                                                        "Afganistan", "West Indies", "Scotland", "UAE"}));
    EXPECT_EQ(test.teamFlagIds, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
}

TEST_F(TournamentData, TheModeTableNamesTheStoreKeysAndServerTables) {
    // Store keys are part of the saved data: a record saved under the old key would not be found
    // after a rename.
    EXPECT_EQ(kro19Mode().storeKey, "kro19Data");
    EXPECT_EQ(kro18Mode().storeKey, "kro18Data");
    EXPECT_EQ(qv19Mode().storeKey, "qv19Data");
    EXPECT_EQ(testMode().storeKey, "testMatchData");
    EXPECT_EQ(kro19Mode().tableName, "kro_2019");
    EXPECT_EQ(kro18Mode().tableName, "kro_2018");
    EXPECT_EQ(qv19Mode().tableName, "qv_2019");
    EXPECT_EQ(testMode().tableName, "test_match");
    EXPECT_EQ(qv19Mode().trophyPrefix, "qv19");
}

// --- stored shapes -----------------------------------------------------------

TEST_F(TournamentData, AFreshLeagueRecordIsStoredInTheOrderOfItsShape) {
    std::string rows;
    for (int id = 1; id <= 8; ++id) {
        if (id > 1) rows += ",";
        // The run rate is written as 0.0, not 0. The whole text is compared as a string, so number
        // format and member order both count.
        rows += "\"" + std::to_string(id) + "\":{\"id\":" + std::to_string(id) +
                ",\"win\":0,\"points\":0,\"loss\":0,\"runrate\":0.0,\"played\":0,\"playedIds\":\"\"}";
    }
    const std::string expected =
        "{\"currentTeamId\":0,\"currentState\":1,\"currentOppId\":1,\"completedPoolGameId\":[],\"selectedOver\":0,"
        "\"selectedLevel\":1,\"teamPoolA_data\":{" +
        rows +
        "},\"q1TeamA\":0,\"q1TeamB\":0,\"q2TeamA\":0,\"q2TeamB\":0,\"eTeamA\":0,\"eTeamB\":0,\"finalTeamA\":0,"
        "\"finalTeamB\":0,\"totalScores\":0,\"interruptTargetScore\":0,\"interruptOppId\":0}";
    EXPECT_EQ(KRO19Data::key.getDynamicData(), expected);
    EXPECT_EQ(KRO18Data::key.getDynamicData(), expected);
}

TEST_F(TournamentData, TheCupAndTestShapes) {
    // Where the league stores the q1, q2 and e pairs, the cup has s1 and s2; the other members are
    // the same and in the same order.
    EXPECT_EQ(keysOf(QV19Data::key.getDynamicData()),
              (std::vector<std::string>{"currentTeamId", "currentState", "currentOppId", "completedPoolGameId",
                                        "selectedOver", "selectedLevel", "teamPoolA_data", "s1TeamA", "s1TeamB",
                                        "s2TeamA", "s2TeamB", "finalTeamA", "finalTeamB", "totalScores",
                                        "interruptTargetScore", "interruptOppId"}));
    EXPECT_EQ(keysOf(json::parse(QV19Data::key.getDynamicData())["teamPoolA_data"].dump()).size(), 10u);
    EXPECT_EQ(TestMatchData::key.getDynamicData(), "{\"currentTeamId\":0,\"totalScores\":0}");
    TestMatchData::key.currentTeamId = 12;
    TestMatchData::key.totalScores = 340;
    EXPECT_EQ(TestMatchData::key.getDynamicData(), "{\"currentTeamId\":12,\"totalScores\":340}");
    TestMatchData::key.resetAllData();
    EXPECT_EQ(TestMatchData::key.getDynamicData(), "{\"currentTeamId\":0,\"totalScores\":0}");
}

TEST_F(TournamentData, RunRatesKeepTheirFractionAndPlayedIdsTheirCommas) {
    const std::string text = midLeagueText(3);
    const json stored = json::parse(text);
    for (const auto& [key, row] : stored["teamPoolA_data"].items()) {
        // A rate of exactly zero must still be written with its fraction, because 0 would be
        // parsed as an integer and fail here.
        EXPECT_TRUE(row["runrate"].is_number_float()) << key;
        const std::string ids = row["playedIds"];
        const int played = row["played"];
        if (played == 0) { EXPECT_EQ(ids, ""); }
        if (played == 1) { EXPECT_EQ(ids.find(','), std::string::npos); }
        // n ids are joined by n - 1 commas, so three matches give two. The max keeps an unplayed
        // team at 0 instead of -1.
        EXPECT_EQ(std::count(ids.begin(), ids.end(), ','), std::max(0, played - 1)) << key;
    }
    EXPECT_TRUE(stored["totalScores"].is_number_integer());
    EXPECT_EQ(stored["completedPoolGameId"].size(), 3u);
}

// --- restore and reset ---------------------------------------------------------

TEST_F(TournamentData, AMidLeagueRecordComesBackWholeAfterARestart) {
    auto& r = KRO19Data::key;
    midLeagueText(5);
    Random game(5);
    RunDriver<Kro19> d(game);
    d.startMatch(77);      // the match screen stores the record here
    r.teamPower[4] = 0.5;  // as a ranking board would
    const std::string text = r.getDynamicData();
    const PointsTable table = r.teamPoolA_data;
    const auto finished = r.completedPoolGameId;
    const int opponent = r.interruptOppId;
    // A reset record holds 0 here, so with a 0 the comparison after the restore would prove
    // nothing.
    ASSERT_NE(opponent, 0);

    // Clears the record in memory, so the values compared below can only come from the text or the
    // fixed tables.
    KRO19Data::resetForTests();  // the next start of the game
    ASSERT_TRUE(r.setDynamicData(text));
    EXPECT_EQ(r.getDynamicData(), text);
    EXPECT_EQ(r.teamPoolA_data, table);
    EXPECT_EQ(r.completedPoolGameId, finished);
    EXPECT_EQ(r.currentTeamId, 3);
    EXPECT_EQ(r.interruptTargetScore, 77u);
    EXPECT_EQ(r.interruptOppId, opponent);
    // The 0.5 set above is gone and the table value is back, since the reset restores strengths
    // and the text does not carry them.
    EXPECT_EQ(r.teamPower.at(4), 0.88);  // strengths are not stored
}

TEST_F(TournamentData, AWonFinalLeavesAResetRecordWithTheRunsChoices) {
    auto& r = KRO19Data::key;
    r.currentTeamId = 4;
    r.selectedOver = 10;
    r.selectedLevel = 2;
    r.currentState = 4;
    r.finalTeamA = 4;
    r.totalScores = 800;
    // Team, stage, finalist and score are cleared, but the overs and level stay at 10 and 2 as the
    // choices for the next run.
    r.resetAllData();
    const json stored = json::parse(r.getDynamicData());
    EXPECT_EQ(stored["currentTeamId"], 0);
    EXPECT_EQ(stored["currentState"], 1);
    // The opponent goes back to 1, not 0, as in a fresh record.
    EXPECT_EQ(stored["currentOppId"], 1);
    EXPECT_EQ(stored["selectedOver"], 10);
    EXPECT_EQ(stored["selectedLevel"], 2);
    EXPECT_EQ(stored["finalTeamA"], 0);
    EXPECT_EQ(stored["totalScores"], 0);
    for (const auto& [key, row] : stored["teamPoolA_data"].items()) {
        EXPECT_EQ(row["played"], 0);
        EXPECT_EQ(row["playedIds"], "");
    }
}

TEST_F(TournamentData, UnknownKeysAndKeysOfOtherShapesAreIgnored) {
    auto& r = KRO19Data::key;
    const std::string before = r.getDynamicData();
    // Only currentOppId is taken. s1TeamA belongs to the cup's shape, and teamPower is a fixed
    // table that stored text must not change.
    EXPECT_TRUE(r.setDynamicData(R"({"s1TeamA":3,"teamPower":{"1":0.1},"colour":"red","currentOppId":5})"));
    EXPECT_EQ(r.currentOppId, 5);
    EXPECT_EQ(r.teamPower.at(1), 0.9);
    // Undoes the one member that was taken, so any other change would show up in the comparison
    // with the earlier text.
    r.currentOppId = 1;
    EXPECT_EQ(r.getDynamicData(), before);

    EXPECT_TRUE(QV19Data::key.setDynamicData(R"({"q1TeamA":2,"totalScores":12})"));
    EXPECT_EQ(QV19Data::key.totalScores, 12);
    // 14 is the highest team id a test record accepts; 15 is refused further down.
    EXPECT_TRUE(TestMatchData::key.setDynamicData(R"({"currentTeamId":14,"currentState":3})"));
    EXPECT_EQ(TestMatchData::key.currentTeamId, 14);
}

TEST_F(TournamentData, AbsentMembersKeepTheirValues) {
    auto& r = QV19Data::key;
    r.selectedOver = 5;
    r.selectedLevel = 2;
    // A text is merged into the record, so a member it lacks keeps its present value and is not
    // set back to a default.
    EXPECT_TRUE(r.setDynamicData(R"({"totalScores":45})"));
    EXPECT_EQ(r.selectedOver, 5);
    EXPECT_EQ(r.selectedLevel, 2u);
    EXPECT_EQ(r.totalScores, 45);
    TestMatchData::key.currentTeamId = 6;
    EXPECT_TRUE(TestMatchData::key.setDynamicData(R"({"totalScores":99})"));
    EXPECT_EQ(TestMatchData::key.currentTeamId, 6);
    EXPECT_EQ(TestMatchData::key.totalScores, 99);
}

TEST_F(TournamentData, CountsTakeTheWholePartAndUnsignedsClampInsteadOfWrapping) {
    auto& r = KRO19Data::key;
    // Fractions are cut, not rounded, so 3.9 gives 3. Negative values become 0 for the unsigned
    // members, where a plain conversion of -1 would give 4294967295.
    EXPECT_TRUE(r.setDynamicData(R"({"currentOppId":3.9,"selectedLevel":-1,"interruptTargetScore":-5})"));
    EXPECT_EQ(r.currentOppId, 3);
    EXPECT_EQ(r.selectedLevel, 0u);
    EXPECT_EQ(r.interruptTargetScore, 0u);
    // 1e20 does not fit in 32 bits and stops at the largest value, 4294967295.
    EXPECT_TRUE(r.setDynamicData(R"({"selectedLevel":2.7,"interruptTargetScore":1e20})"));
    EXPECT_EQ(r.selectedLevel, 2u);
    EXPECT_EQ(r.interruptTargetScore, 4294967295u);
    // -4294967297 is one below -2^32, so keeping its low 32 bits would give 4294967295; clamping
    // gives 0.
    EXPECT_TRUE(r.setDynamicData(R"({"interruptTargetScore":-4294967297})"));
    EXPECT_EQ(r.interruptTargetScore, 0u);
}

TEST_F(TournamentData, ATeamIdAsTextNamesTheSameTeam) {
    EXPECT_EQ(jsonToTeamId(json(3)), 3);
    EXPECT_EQ(jsonToTeamId(json("3")), 3);
    EXPECT_EQ(jsonToTeamId(json(3.0)), 3);
    // Text counts as an id only when all of it is the number: a trailing letter or a leading space
    // makes it no id, and so does an empty text.
    for (const json& other : {json("3a"), json(""), json(" 3"), json(nullptr), json::array({3})}) {
        EXPECT_FALSE(jsonToTeamId(other).has_value()) << other;
    }
}

// --- records that are not taken ----------------------------------------------------

struct BadRecord {
    const char* what;
    // Changes the parsed text in place; the test then writes it out again and offers it to the
    // record.
    std::function<void(json&)> damage;
};

// Each damages a sound mid-league text (team 3, nine matches played).
const std::vector<BadRecord> kBadRecords{
    {"a row missing", [](json& j) { j["teamPoolA_data"].erase("8"); }},
    {"a row too many", [](json& j) { j["teamPoolA_data"]["9"] = j["teamPoolA_data"]["8"]; }},
    {"a row under a padded key",
     [](json& j) {
         // The row keeps its id 8 and the table still has eight rows, so it is the spelling of the
         // key that must be caught.
         j["teamPoolA_data"]["08"] = j["teamPoolA_data"]["8"];
         j["teamPoolA_data"].erase("8");
     }},
    {"played is not win + loss", [](json& j) { j["teamPoolA_data"]["3"]["played"] = 6; }},
    {"points are not 2 per win", [](json& j) { j["teamPoolA_data"]["3"]["points"] = 1; }},
    {"negative wins",
     [](json& j) {
         j["teamPoolA_data"]["5"]["win"] = -1;
         // Points follow the wins to -2, so the rule of 2 points per win still holds and cannot be
         // what refuses this row.
         j["teamPoolA_data"]["5"]["points"] = -2;
     }},
    {"a row's id is not its key", [](json& j) { j["teamPoolA_data"]["4"]["id"] = 5; }},
    {"an opponent id out of range",
     [](json& j) {
         std::string ids = j["teamPoolA_data"]["3"]["playedIds"];
         // Swaps only the first id for 9, beyond the eight teams. The number of ids stays the same
         // and still fits the matches played. The cut at the first comma needs at least two ids,
         // which nine matches give.
         j["teamPoolA_data"]["3"]["playedIds"] = "9" + ids.substr(ids.find(','));
     }},
    {"playedIds not numbers", [](json& j) { j["teamPoolA_data"]["3"]["playedIds"] = "a,b,c,d,e"; }},
    {"playedIds one-sided",
     [](json& j) {
         // The row is made sound in itself: one match, one win, no loss, 2 points and one id. Only
         // a comparison with the other teams' rows can show that it is wrong.
         j["teamPoolA_data"]["1"]["playedIds"] = "2";
         j["teamPoolA_data"]["1"]["played"] = 1;
         j["teamPoolA_data"]["1"]["win"] = 1;
         j["teamPoolA_data"]["1"]["loss"] = 0;
         j["teamPoolA_data"]["1"]["points"] = 2;
     }},
    {"a row member of the wrong kind", [](json& j) { j["teamPoolA_data"]["2"]["runrate"] = "0.5"; }},
    {"a row member missing", [](json& j) { j["teamPoolA_data"]["2"].erase("playedIds"); }},
    {"a team id out of range", [](json& j) { j["currentTeamId"] = 9; }},
    {"a negative team id", [](json& j) { j["currentTeamId"] = -3; }},
    {"the next opponent out of range", [](json& j) { j["currentOppId"] = 12; }},
    {"overs not 2, 5 or 10 during a run", [](json& j) { j["selectedOver"] = 3; }},
    {"no overs during a run", [](json& j) { j["selectedOver"] = 0; }},
    {"a stage beyond the Final", [](json& j) { j["currentState"] = 5; }},
    {"stage 0", [](json& j) { j["currentState"] = 0; }},
    {"the playoffs without the league played", [](json& j) { j["currentState"] = 2; }},
    {"a tie during the league", [](json& j) { j["q1TeamA"] = 3; }},
    {"finished matches that the table does not show", [](json& j) { j["completedPoolGameId"].push_back(1); }},
    {"the player's own id among the opponents", [](json& j) { j["completedPoolGameId"][0] = 3; }},
    {"a member of the wrong kind", [](json& j) { j["currentState"] = "1"; }},
    {"a list that is no list", [](json& j) { j["completedPoolGameId"] = 5; }},
    {"a table that is no object", [](json& j) { j["teamPoolA_data"] = json::array(); }},
    {"an interrupted match against the player's own team", [](json& j) { j["interruptOppId"] = 3; }},
    {"an interrupted match beyond the meetings",
     [](json& j) {
         // Nine matches against seven teams: one of them was met twice.
         const std::vector<int> met = j["completedPoolGameId"];
         for (int id : met) {
             // Naming a team already met twice as the interrupted opponent would mean a third
             // match, while the mode allows two meetings.
             if (std::count(met.begin(), met.end(), id) == 2) j["interruptOppId"] = id;
         }
         // Guards against a text in which no team was met twice, which would leave the record
         // undamaged. A failure here returns from this lambda only, not from the test that calls
         // it.
         ASSERT_NE(j["interruptOppId"], 0);
     }},
    {"no team but a played table", [](json& j) { j["currentTeamId"] = 0; }},
};

TEST_F(TournamentData, UnsoundRecordsGiveAResetRecord) {
    const std::string sound = midLeagueText(9);
    // The undamaged text has to be accepted first; otherwise the refusals below would say nothing
    // about the damage.
    ASSERT_TRUE(KRO19Data::key.setDynamicData(sound));
    for (const auto& bad : kBadRecords) {
        json j = json::parse(sound);
        bad.damage(j);
        KRO19Data::resetForTests();
        auto& r = KRO19Data::key;
        // The text carries 5 overs and a fresh record has 0, so finding 2 afterwards shows that
        // the choice was kept and that nothing leaked in from the refused text. Level 2 likewise
        // differs from the fresh record's 1.
        r.selectedOver = 2;
        r.selectedLevel = 2;
        // Makes sure the damage really changed the text.
        ASSERT_NE(j.dump(), sound) << bad.what;
        EXPECT_FALSE(r.setDynamicData(j.dump())) << bad.what;
        // A separate record, not the shared one, gives the expected state: everything fresh except
        // the two choices.
        KRO19Data reset;
        reset.selectedOver = 2;
        reset.selectedLevel = 2;
        EXPECT_EQ(r.getDynamicData(), reset.getDynamicData()) << bad.what;
        EXPECT_TRUE(r.isConsistent()) << bad.what;
    }
}

TEST_F(TournamentData, TextThatIsNoRecordGivesAResetRecord) {
    const std::string sound = midLeagueText(4);
    // The cases cover empty text, valid JSON that is no object, and text cut off midway. "{}"
    // after 100000 spaces is valid JSON and still refused, and 70000 nested brackets must be
    // turned away without exhausting the stack.
    for (const std::string& text :
         {std::string(""), std::string("null"), std::string("[1,2]"), std::string("\"kro\""), std::string("{"),
          sound.substr(0, sound.size() / 2), std::string(100000, ' ') + "{}",
          std::string(70000, '[') + std::string(70000, ']')}) {
        KRO19Data::resetForTests();
        // Loading a sound text first puts team 3 and four finished matches into the record, so the
        // zero and the empty list below prove a reset.
        EXPECT_TRUE(KRO19Data::key.setDynamicData(sound));
        EXPECT_FALSE(KRO19Data::key.setDynamicData(text)) << text.substr(0, 40);
        EXPECT_EQ(KRO19Data::key.currentTeamId, 0);
        EXPECT_TRUE(KRO19Data::key.completedPoolGameId.empty());
        EXPECT_EQ(KRO19Data::key.selectedOver, 5);  // the choices of the run before stay
    }
}

TEST_F(TournamentData, ATestRecordThatIsNotSoundIsReset) {
    auto& t = TestMatchData::key;
    // A team id given as text is refused here, although jsonToTeamId reads "3" as 3. The last text
    // breaks off after a good member, and that member must not be kept either.
    for (const char* text : {"{\"currentTeamId\":15}", "{\"currentTeamId\":-1}", "{\"currentTeamId\":\"3\"}",
                             "{\"totalScores\":[1]}", "[]", "{\"currentTeamId\":3,"}) {
        // Nonzero values before each attempt make the zeros below show a reset and not an
        // untouched record.
        t.currentTeamId = 5;
        t.totalScores = 60;
        EXPECT_FALSE(t.setDynamicData(text)) << text;
        EXPECT_EQ(t.currentTeamId, 0) << text;
        EXPECT_EQ(t.totalScores, 0) << text;
    }
    // 7.6 is cut to 7, and the record then writes the whole number, so the fraction does not come
    // back on the next save.
    EXPECT_TRUE(t.setDynamicData("{\"currentTeamId\":7.6,\"totalScores\":1234}"));
    EXPECT_EQ(t.currentTeamId, 7);
    EXPECT_EQ(t.getDynamicData(), "{\"currentTeamId\":7,\"totalScores\":1234}");
}

}  // namespace
}  // namespace pv::game::tournament_testing
