// The league and cup match screens on a headless game, in a small container:
// what a match shows from the mode's record, the replay of a match left
// half-way (hidden, or the game closed), and whole seasons played ball by ball
// with the screens' own rules up to "out", "runner" or "winner".
#include <gtest/gtest.h>

#include <algorithm>

#include "game/basescreen/BaseGameScreenInspect.hpp"
#include "game/basescreen/TournamentGameScreen.hpp"
#include "game/data/UserData.hpp"
#include "game/kro18screen/GameScreen.hpp"
#include "game/kro19screen/GameScreen.hpp"
#include "game/qv19screen/GameScreen.hpp"
#include "match_support.hpp"
#include "tournament_support.hpp"

using namespace pv;
using namespace pv::game;
using namespace pv::game::test;
using namespace pv::game::tournament_testing;
using kro19screen::KRO19Data;
using nlohmann::json;
using qv19screen::QV19Data;

namespace {

// A mode's screen with its batting core in reach, so a test can place the ball.
template <class S>
class Played : public S {
public:
    pitch::Pitch& core() { return this->pitch(); }
};

class TournamentScreen : public MatchShell {
protected:
    void SetUp() override {
        resetAllRecords();
        startMatchShell();
    }
    void TearDown() override {
        MatchShell::TearDown();
        resetAllRecords();
        UserData::resetForTests();
    }

    template <class S>
    TournamentGameScreen* addScreen() {
        auto* s = host->addChild(std::make_unique<Played<S>>());
        screen = s;
        core_ = [s]() -> pitch::Pitch& { return s->core(); };
        return s;
    }
    BaseGameScreen& liveScreen() override { return *screen; }
    pitch::Pitch& livePitch() override { return core_(); }

    // The fixtures page's choice: the match left half-way, the player's playoff
    // tie, or the first side in id order not yet met as often as allowed.
    static void chooseOpponent(PoolRecord& r) {
        if (r.interruptOppId != 0) return void(r.currentOppId = r.interruptOppId);
        if (r.currentState != 1) return void(r.currentOppId = r.playoffOpponent());
        for (int id : r.teamPoolA) {
            const auto met = std::count(r.completedPoolGameId.begin(), r.completedPoolGameId.end(), id);
            if (id != r.currentTeamId && met < r.mode().meetings) return void(r.currentOppId = id);
        }
    }

    // The last record the screen stored under `key`.
    json lastStored(const std::string& key) const {
        for (auto it = host->stored.rbegin(); it != host->stored.rend(); ++it)
            if (it->first == key) return json::parse(it->second.get<std::string>());
        return json();
    }

    // Shows the screen, taps the target card, bats (sixes to win, the ball
    // missed three times to lose) and presses Next on the result screen.
    // Returns the result state, or what went wrong.
    std::string playMatch(bool win) {
        screen->setVisible(true);
        if (!BaseGameScreenInspect::chaseScreen(*screen)->visible()) return "no target card";
        tap(*app, *BaseGameScreenInspect::chaseScreen(*screen));
        while (screen->state() != BaseGameScreen::MatchState::Result) {
            if (!untilBall(40)) {
                if (screen->state() == BaseGameScreen::MatchState::Result) break;
                if (!untilState(BaseGameScreen::MatchState::Result, 10)) return "stuck";
                break;
            }
            force(win ? Outcome::Six : Outcome::Bowled);
            if (!until([&] { return !livePitch().deliveryInPlay(); }, 10)) return "ball stuck";
        }
        const std::string state = screen->tournamentState();
        seconds(1.5);
        tap(*app, *BaseGameScreenInspect::endScreen(*screen)->button("nextBtn"));
        if (host->events.empty() || host->events.back() != "level_page") return "no Next";
        screen->setVisible(false);
        return state;
    }

    // Plays a run from the first match to its end; `win` decides each match.
    std::vector<std::string> playRun(PoolRecord& r, const std::function<bool(int)>& win) {
        std::vector<std::string> states;
        for (int played = 0; played < 20; ++played) {
            chooseOpponent(r);
            const std::string state = playMatch(win(played));
            states.push_back(state);
            const json stored = lastStored(std::string(r.mode().storeKey));
            EXPECT_EQ(stored.value("interruptTargetScore", -1), 0) << state;
            EXPECT_EQ(stored.value("interruptOppId", -1), 0) << state;
            if (endsRun(state) || state.empty() || state.find(' ') != std::string::npos) break;
        }
        return states;
    }

    void signIn() {
        UserData::key.FB_ID = "fb_season";
        UserData::key.FB_NAME = "Season Player";
    }

    TournamentGameScreen* screen = nullptr;
    std::function<pitch::Pitch&()> core_;
};

TEST_F(TournamentScreen, AMatchShowsTheRunOfTheModeRecord) {
    auto& r = KRO19Data::key;
    r.currentTeamId = 1;
    r.currentOppId = 2;
    r.selectedOver = 2;
    r.selectedLevel = 2;
    addScreen<kro19screen::GameScreen>();
    screen->setVisible(true);

    EXPECT_EQ(screen->stageText(), "League M-1");
    EXPECT_EQ(screen->team1Logo(), "kro_teams/team_logo_10");
    EXPECT_EQ(screen->team2Logo(), "kro_teams/team_logo_12");
    EXPECT_EQ(screen->tournamentName(), "kro19_2over_e");
    EXPECT_EQ(screen->shirtColor().body->r, 250);
    // The first three league matches draw from [B, 3B], times 0.8 for team 2.
    EXPECT_GE(screen->targetScore(), 9);
    EXPECT_LE(screen->targetScore(), 28);
    EXPECT_TRUE(eventLogged("view KRO19_ChaseScreen_2-E-1-0"));

    const BaseChaseScreen& card = *BaseGameScreenInspect::chaseScreen(*screen);
    EXPECT_TRUE(card.visible());
    EXPECT_EQ(card.team1Text(), r.teamNames[0]);
    EXPECT_EQ(card.team2Text(), r.teamNames[1]);
    EXPECT_EQ(card.targetText(), std::to_string(screen->targetScore()));
    EXPECT_EQ(card.ballText(), "12");
    EXPECT_EQ(card.wicketText(), "3");

    // The start is stored at once, with the match noted as not finished.
    const json stored = lastStored("kro19Data");
    EXPECT_EQ(stored["interruptTargetScore"], screen->targetScore());
    EXPECT_EQ(stored["interruptOppId"], 2);
    EXPECT_EQ(stored["currentTeamId"], 1);
}

TEST_F(TournamentScreen, AMatchLeftHalfWayIsPlayedAgainAfterBackAndAfterARestart) {
    auto& r = QV19Data::key;
    r.currentTeamId = 5;
    r.currentOppId = 7;
    r.selectedOver = 5;
    r.selectedLevel = 1;
    addScreen<qv19screen::GameScreen>();
    screen->setVisible(true);
    const int target = screen->targetScore();
    EXPECT_GE(target, 60);
    EXPECT_LE(target, 150);
    tap(*app, *BaseGameScreenInspect::chaseScreen(*screen));
    ASSERT_TRUE(play(Outcome::Four));

    // Back to the menu in the middle; the ranking board rewrites the strengths.
    screen->setVisible(false);
    rankStrengths(r, {7, 1, 2, 3, 4, 5, 6, 8, 9, 10});
    r.teamPower[7] = 0.5;
    r.currentOppId = 7;
    screen->setVisible(true);
    EXPECT_EQ(screen->targetScore(), target);
    EXPECT_EQ(screen->team2Logo(), "national_teams/team_logo_7");
    EXPECT_EQ(screen->stageText(), "League M-1");
    EXPECT_EQ(BaseGameScreenInspect::chaseScreen(*screen)->targetText(), std::to_string(target));

    // The game closed in the middle: the stored record is all that is left.
    const std::string stored = lastStored("qv19Data").dump();
    screen->setVisible(false);
    host->removeChildren();
    QV19Data::resetForTests();
    ASSERT_TRUE(r.setDynamicData(stored));
    EXPECT_EQ(r.interruptOppId, 7);
    r.currentOppId = 7;
    addScreen<qv19screen::GameScreen>();
    screen->setVisible(true);
    EXPECT_EQ(screen->targetScore(), target);

    // A finished match clears it; the next match draws a new target.
    screen->setVisible(false);
    EXPECT_EQ(playMatch(false), "nextPool");
    EXPECT_EQ(r.interruptTargetScore, 0u);
    EXPECT_EQ(r.interruptOppId, 0);
    EXPECT_EQ(r.completedPoolGameId, std::vector<int>{7});
    EXPECT_EQ(screen->tournamentMessage(), "Play & Win The Next Group Match.\nAll the best!");
}

TEST_F(TournamentScreen, AGameClosedInTheMiddleOfAMatchOpensOnTheSameMatch) {
    auto& r = KRO19Data::key;
    r.currentTeamId = 6;
    r.currentOppId = 3;
    r.selectedOver = 10;
    r.selectedLevel = 2;
    host->forwardStores = true;
    addScreen<kro19screen::GameScreen>();
    screen->setVisible(true);
    const int target = screen->targetScore();
    tap(*app, *BaseGameScreenInspect::chaseScreen(*screen));
    ASSERT_TRUE(play(Outcome::Two));

    // Nothing of the run survives in memory: the local store brings it back at start-up.
    KRO19Data::resetForTests();
    restart();
    attachMatchServices();
    EXPECT_EQ(r.currentTeamId, 6);
    EXPECT_EQ(r.interruptOppId, 3);
    EXPECT_EQ(r.interruptTargetScore, uint32_t(target));
    chooseOpponent(r);
    addScreen<kro19screen::GameScreen>();
    screen->setVisible(true);
    EXPECT_EQ(screen->targetScore(), target);
    EXPECT_EQ(screen->team2Logo(), "kro_teams/team_logo_3");
    EXPECT_EQ(screen->stageText(), "League M-1");
}

TEST_F(TournamentScreen, HidingOrShowingWithoutATeamKeepsTheKit) {
    addScreen<kro19screen::GameScreen>();
    auto& r = KRO19Data::key;
    r.currentTeamId = 3;
    r.currentOppId = 1;
    r.selectedOver = 2;
    screen->setVisible(true);
    EXPECT_EQ(screen->shirtColor().body->r, 254);
    r.resetAllData();  // the menu's reset while the screen is up
    screen->setVisible(false);
    EXPECT_EQ(screen->shirtColor().body->r, 254);
    screen->setVisible(true);
    EXPECT_EQ(screen->shirtColor().body->r, 254);
}

TEST_F(TournamentScreen, AnUnbeatenLeagueRunWinsTheTrophyAndEndsTheRun) {
    signIn();
    auto& r = KRO19Data::key;
    r.currentTeamId = 8;
    r.selectedOver = 2;
    r.selectedLevel = 2;
    addScreen<kro19screen::GameScreen>();
    const auto states = playRun(r, [](int) { return true; });
    ASSERT_EQ(states.size(), 16u);
    EXPECT_EQ(states[0], "nextPool");
    EXPECT_EQ(states[13], "enterQ1");
    EXPECT_EQ(states[14], "enterF");
    EXPECT_EQ(states[15], "winner");
    EXPECT_EQ(screen->tournamentMessage(),
              "Congratulation! Your team won kro series.\nTry again & stay with your kro cup.");
    EXPECT_TRUE(UserData::key.TROPHY_DATA.count("kro19_2over_e"));
    EXPECT_EQ(UserData::key.TOTAL_MATCH, 16);
    EXPECT_EQ(UserData::key.TOTAL_MATCHWON, 16);
    EXPECT_GE(UserData::key.TOTAL_BALL, 16 * 2);
    EXPECT_EQ(BaseGameScreenInspect::cupAnimation(*screen)->cupImage()->texture().name(), "kro19_2over");
    // The run is over: the next visit opens the select page.
    const json stored = lastStored("kro19Data");
    EXPECT_EQ(stored["currentTeamId"], 0);
    EXPECT_EQ(stored["currentState"], 1);
    EXPECT_EQ(stored["selectedOver"], 2);
    EXPECT_TRUE(eventLogged("view KRO19_ChaseScreen_2-E-4-14"));
}

TEST_F(TournamentScreen, CupRunsEndOutRunnerOrWinner) {
    auto& r = QV19Data::key;
    r.currentTeamId = 2;
    r.selectedOver = 2;
    r.selectedLevel = 1;
    addScreen<qv19screen::GameScreen>();
    // Won, won, lost, ...: a run that reaches the playoffs in most seasons.
    const auto states = playRun(r, [](int m) { return m % 3 != 2; });
    ASSERT_FALSE(states.empty());
    EXPECT_TRUE(endsRun(states.back())) << states.back();
    for (size_t i = 0; i + 1 < states.size(); ++i) EXPECT_FALSE(endsRun(states[i]));
    EXPECT_EQ(r.currentTeamId, 0);
    EXPECT_TRUE(UserData::key.TROPHY_DATA.empty());  // not signed in
}

}  // namespace
