// The career update of an innings: totals, rates, high score, stars and trophies.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/basescreen/CareerUpdate.hpp"
#include "game/data/UserData.hpp"

using namespace pv::game;

namespace {

// Checks the arithmetic that adds one innings to a player's career, with no server or screen
// involved. The tests build a user and the facts of an innings, change the fields in question and
// call addInningsToCareer, which updates the user in place and returns the stars, the win and the
// trophy flag, or nothing when the user is not signed in. Repeated calls on one user build on each
// other, so their order matters. The rates, the innings count and the report's arguments are also
// checked through their own functions.
UserData signedIn() {
    UserData u;
    u.FB_ID = "fb_42";
    u.FB_NAME = "Asha";
    u.EMAIL_ID = "asha@example.com";
    u.COUNTRY = "IN";
    return u;
}

// A lost chase of 6 balls with 3 wickets down: earns nothing by itself.
InningsFacts plainInnings() {
    // Each value avoids a star: wickets have fallen, 4 is short of the target of 20, and no
    // boundaries or milestones are set. A star in a test therefore comes from what that test
    // changed.
    InningsFacts f;
    f._score = 4;
    f._ballsCnt = 6;
    f._wicketCnt = 3;
    f._totalWicket = 3;
    f._targetScore = 20;
    return f;
}

}  // namespace

TEST(CareerStars, TableOfTheInnings) {
    struct Case {
        const char* what;
        InningsFacts f;
        uint32_t preset;
        uint32_t stars;
    };
    // Applies one change to a fresh plain innings and returns the copy, so no case can affect
    // another.
    auto with = [](auto change) {
        InningsFacts f = plainInnings();
        change(f);
        return f;
    };
    const Case cases[] = {
        {"nothing earned", plainInnings(), 0, 0},
        {"no wicket lost", with([](InningsFacts& f) { f._wicketCnt = 0; }), 0, 1},
        {"9 sixes", with([](InningsFacts& f) { f._total6s = 9; }), 0, 0},
        {"10 sixes", with([](InningsFacts& f) { f._total6s = 10; }), 0, 1},
        {"10 fours", with([](InningsFacts& f) { f._total4s = 10; }), 0, 1},
        {"a hundred", with([](InningsFacts& f) { f._total100s = 1; }), 0, 1},
        {"two fifties", with([](InningsFacts& f) { f._total50s = 2; }), 0, 1},
        {"199 runs", with([](InningsFacts& f) {
             // The target is raised out of reach so that the chase is not won as well; the one
             // star comes from the runs alone.
             f._score = 199;
             f._targetScore = 500;
         }),
         0, 1},
        {"chase won", with([](InningsFacts& f) { f._score = 20; }), 0, 1},
        {"super-ball win by 1 run", with([](InningsFacts& f) { f._targetScore = 4; }), 0, 1},
        {"test innings reaching its mark", with([](InningsFacts& f) {
             // The score equals the target of 20, which wins a star in an ordinary chase but none
             // in a test match.
             f._score = 20;
             f.isTestMatch = true;
         }),
         0, 0},
        {"preset 5 plus a win", with([](InningsFacts& f) { f._score = 20; }), 5, 6},
        {"preset above the cap", plainInnings(), 12, 10},
        {"12 sixes, 10 fours, a hundred, not out, 250 runs, chase won", with([](InningsFacts& f) {
             // Sixes, fours, the hundred, not out and the win give one star each, and 250 runs
             // give two: 5 + 2 = 7.
             f._total6s = 12, f._total4s = 10, f._total100s = 1, f._wicketCnt = 0, f._score = 250, f._targetScore = 240;
         }),
         0, 7},
        {"13 stars capped to 10", with([](InningsFacts& f) {
             // The 13 adds up as one star for each of six marks (sixes, fours, hundred, fifty, not
             // out, win) plus seven for the full hundreds in 720 runs.
             f._total6s = 30, f._total4s = 30, f._total100s = 1, f._total50s = 1, f._wicketCnt = 0, f._score = 720,
             f._targetScore = 700;
         }),
         0, 10},
    };
    for (const Case& c : cases) {
        // A new user for each case starts with no stars, so the balance afterwards must equal the
        // stars of this innings.
        UserData u = signedIn();
        auto out = addInningsToCareer(u, c.f, c.preset);
        ASSERT_TRUE(out) << c.what;
        EXPECT_EQ(out->stars, c.stars) << c.what;
        EXPECT_EQ(u.AVAILABLE_STARS, c.stars) << c.what;
    }
}

TEST(CareerStars, FirstTrophyBringsTheBonusOnceAfterTheCap) {
    InningsFacts f = plainInnings();
    // 13 stars' worth: capped to 10, then the trophy's 100.
    f._total6s = 30, f._total4s = 30, f._total100s = 1, f._total50s = 1, f._wicketCnt = 0, f._score = 720;
    f._targetScore = 700;
    f._tournamentState = "winner";
    f._tournamentName = "kro19_5over_e";

    UserData u = signedIn();
    // A balance of 7 shows that stars are added, not overwritten: 7 + 110 = 117, and the repeat
    // below brings it to 127.
    u.AVAILABLE_STARS = 7;
    auto first = addInningsToCareer(u, f, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->stars, 110u);
    EXPECT_TRUE(first->trophyNow);
    EXPECT_EQ(u.AVAILABLE_STARS, 117u);
    EXPECT_EQ(u.TOTAL_TROPHY, 1u);
    EXPECT_TRUE(u.TROPHY_DATA.at("kro19_5over_e"));

    // The same facts again: the trophy is already held, so only the capped 10 remain and the
    // trophy count stays at 1.
    auto again = addInningsToCareer(u, f, 0);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->stars, 10u);
    EXPECT_FALSE(again->trophyNow);
    EXPECT_EQ(u.TOTAL_TROPHY, 1u);
    EXPECT_EQ(u.AVAILABLE_STARS, 127u);

    // The beginner level is a trophy of its own; a key held as false counts as not won.
    f._tournamentName = "kro19_5over";
    u.TROPHY_DATA["kro19_5over"] = false;
    EXPECT_EQ(addInningsToCareer(u, f, 0)->stars, 110u);
    EXPECT_EQ(u.TOTAL_TROPHY, 2u);

    // Only "winner" earns it.
    f._tournamentName = "qv19_2over";
    f._tournamentState = "runner";
    EXPECT_EQ(addInningsToCareer(u, f, 0)->stars, 10u);
    // Looks the key up with count because operator[] would insert it, and the test is that a lost
    // final leaves no entry at all.
    EXPECT_FALSE(u.TROPHY_DATA.count("qv19_2over"));
}

TEST(CareerStats, FirstInningsAverageAndStrikeRate) {
    UserData u = signedIn();
    InningsFacts f;
    f._score = 30;
    f._ballsCnt = 20;
    f._cBatsmanBalls = 20;
    f._wicketCnt = 0;
    f._totalWicket = 3;
    f._targetScore = 60;
    // Negative because the 30 was made not out.
    f._highScore = -30;
    ASSERT_TRUE(addInningsToCareer(u, f, 0));
    EXPECT_EQ(u.AVERAGE, 30);  // no dismissal yet: the runs themselves
    EXPECT_EQ(u.STRIKE_RATE, 150);
    EXPECT_EQ(u.TOTAL_RUNS, 30);
    EXPECT_EQ(u.TOTAL_BALL, 20);
    EXPECT_EQ(u.TOTAL_MATCH, 1);
    EXPECT_EQ(u.TOTAL_INNINGS, 1);
    EXPECT_EQ(u.TOTAL_WICKET, 0);
    EXPECT_EQ(u.TOTAL_MATCHWON, 0);
    EXPECT_EQ(u.HIGH_SCORE, -30);

    // Then out for 20 off 9: 50 runs, 1 dismissal, 29 balls.
    f._score = 20, f._ballsCnt = 9, f._cBatsmanBalls = 9, f._wicketCnt = 1, f._totalWicket = 1, f._highScore = -30;
    ASSERT_TRUE(addInningsToCareer(u, f, 0));
    EXPECT_EQ(u.AVERAGE, 50);
    EXPECT_DOUBLE_EQ(u.STRIKE_RATE, 172.41);  // 5000 / 29 = 172.413...
}

// Rates are rounded to two decimals: 10 runs for 3 wickets is 3.33, and 10 off 7 balls is 142.857,
// kept as 142.86. With no wickets the average is the runs themselves, and with no balls the strike
// rate is 0, so neither divides by zero.
TEST(CareerStats, RatesToTwoDecimals) {
    struct Case {
        double runs, wickets, balls, average, strikeRate;
    };
    const Case cases[] = {
        {25, 2, 8, 12.5, 312.5},
        {10, 3, 7, 3.33, 142.86},
        {0, 2, 5, 0, 0},
        {7, 0, 0, 7, 0},
    };
    for (const Case& c : cases) {
        UserData u;
        u.TOTAL_RUNS = c.runs, u.TOTAL_WICKET = c.wickets, u.TOTAL_BALL = c.balls;
        deriveCareerRates(u);
        EXPECT_DOUBLE_EQ(u.AVERAGE, c.average) << c.runs << "/" << c.wickets;
        EXPECT_DOUBLE_EQ(u.STRIKE_RATE, c.strikeRate) << c.runs << "/" << c.balls;
    }
}

// The size of the number is the runs and a minus sign means not out, so plain comparison does not
// work: -41 replaces 40 although it is the smaller number.
TEST(CareerStats, HighScoreSignRules) {
    struct Case {
        double career;
        int innings;
        double after;
    };
    const Case cases[] = {
        {-40, 40, -40},  // 40 not out stays when the best of this innings is 40 out
        {-40, 41, 41},   // out for 41 beats it
        {40, -41, -41},  // 41 not out beats 40 out
        {-40, -40, -40}, {0, 0, 0}, {57, 12, 57},
    };
    for (const Case& c : cases) {
        UserData u = signedIn();
        u.HIGH_SCORE = c.career;
        InningsFacts f = plainInnings();
        // The best score of the innings is a field of its own; the side's score stays at 4 here
        // and has no part in the result.
        f._highScore = c.innings;
        ASSERT_TRUE(addInningsToCareer(u, f, 0));
        EXPECT_EQ(u.HIGH_SCORE, c.after) << c.career << " then " << c.innings;
    }
}

TEST(CareerStats, InningsBatted) {
    struct Case {
        const char* what;
        int wickets, totalWicket, facedByTheOneIn, innings;
    };
    const Case cases[] = {
        {"on 0 not out without a ball faced", 1, 3, 0, 1},
        {"not out after facing a ball", 1, 3, 1, 2},
        {"all out", 3, 3, 4, 3},
        {"test: out at once", 1, 1, 1, 1},
        {"no wicket, faced balls", 0, 3, 12, 1},
    };
    for (const Case& c : cases) {
        InningsFacts f = plainInnings();
        f._wicketCnt = c.wickets, f._totalWicket = c.totalWicket, f._cBatsmanBalls = c.facedByTheOneIn;
        // The count is checked directly and again through the career total, which starts at 0 and
        // so must come out the same.
        EXPECT_EQ(inningsBatted(f), c.innings) << c.what;
        UserData u = signedIn();
        addInningsToCareer(u, f, 0);
        EXPECT_EQ(u.TOTAL_INNINGS, c.innings) << c.what;
        EXPECT_EQ(u.TOTAL_WICKET, c.wickets) << c.what;
    }
}

TEST(CareerStats, TotalsAddUp) {
    UserData u = signedIn();
    // Totals start above zero so that adding can be told from overwriting, as in 100 + 130 = 230
    // runs. The fifties stay at 1 because this innings brings none.
    u.TOTAL_RUNS = 100, u.TOTAL_SIXES = 3, u.TOTAL_FOURS = 8, u.TOTAL_FIFTIES = 1, u.TOTAL_HUNDRED = 0;
    InningsFacts f = plainInnings();
    f._score = 130, f._total6s = 5, f._total4s = 9, f._total50s = 0, f._total100s = 1, f._targetScore = 120;
    auto out = addInningsToCareer(u, f, 0);
    ASSERT_TRUE(out);
    EXPECT_EQ(u.TOTAL_RUNS, 230);
    EXPECT_EQ(u.TOTAL_SIXES, 8);
    EXPECT_EQ(u.TOTAL_FOURS, 17);
    EXPECT_EQ(u.TOTAL_FIFTIES, 1);
    EXPECT_EQ(u.TOTAL_HUNDRED, 1);
    EXPECT_EQ(u.TOTAL_MATCHWON, 1);
    EXPECT_TRUE(out->won);
}

TEST(CareerStats, NotSignedInChangesNothing) {
    UserData u;
    u.AVAILABLE_STARS = 9;
    u.TOTAL_RUNS = 5;
    // The whole user as text, so a change to any field it contains would show. The innings would
    // earn stars and a trophy if it were counted.
    const std::string before = u.getDynamicData();
    InningsFacts f = plainInnings();
    f._score = 300, f._wicketCnt = 0, f._tournamentState = "winner", f._tournamentName = "kro19_2over";
    EXPECT_FALSE(addInningsToCareer(u, f, 5));
    EXPECT_EQ(u.getDynamicData(), before);
}

TEST(CareerReportArguments, EighteenInOrder) {
    UserData u = signedIn();
    u.HIGH_SCORE = 12;
    u.TROPHY_DATA["training"] = true;
    InningsFacts f;
    // Two wickets plus a batsman still in who has faced balls make the 3 innings expected in the
    // report.
    f._score = 64, f._ballsCnt = 30, f._wicketCnt = 2, f._totalWicket = 3, f._cBatsmanBalls = 5;
    f._targetScore = 60, f._total4s = 6, f._total6s = 3, f._total50s = 1, f._total100s = 0, f._highScore = -52;
    f._tournamentState = "winner", f._tournamentName = "qv19_10over";
    auto out = addInningsToCareer(u, f, 0);
    ASSERT_TRUE(out);
    // Must follow the update, since the arguments carry the new high score, -52 in place of 12,
    // and the trophy just won beside the older one.
    const auto args = userScoreArguments(u, f, *out);
    ASSERT_EQ(args.size(), 18u);
    nlohmann::json got = nlohmann::json::array();
    for (const auto& a : args) got.push_back(pv::amf::toJson(a));
    // Stars: a fifty, the win, the first trophy.
    const auto want = nlohmann::json::parse(R"([
        "fb_42", "Asha", "asha@example.com", "IN", 64, 30, 3, 2, 1, 1, -52.0, 1, 6, 3, 1, 0, 102,
        "{\"qv19_10over\":true,\"training\":true}"])");
    EXPECT_EQ(got, want);
    // Checked on the argument itself, because the JSON comparison above would accept an integer
    // -52 as equal to -52.0.
    EXPECT_TRUE(args[10].isDouble());  // the high score goes as a Number
    EXPECT_TRUE(args[4].isInteger());
}
