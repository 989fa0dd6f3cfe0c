// Whole league and cup runs from the menu of a headless game, as the player
// taps them: the selection page, the fixtures page's Play, the target card,
// a swing at every ball and the result's Next, until the run ends; and a game
// closed in the middle of a league match, opened again on the same match.
#include "menu_support.hpp"

#include <nlohmann/json.hpp>

#include "game/basescreen/BaseChaseScreen.hpp"
#include "game/basescreen/BaseGameScreenInspect.hpp"
#include "game/basescreen/BaseEndScreen.hpp"
#include "game/basescreen/BaseLevelScreen.hpp"
#include "game/basescreen/BaseMainScreen.hpp"
#include "game/basescreen/BaseSelectScreen.hpp"
#include "game/basescreen/TournamentGameScreen.hpp"
#include "game/basescreen/gameflow/StageRules.hpp"

using namespace pv;
using namespace pv::game;
using namespace pv::game::test;
using nlohmann::json;

namespace {

class SeasonFromMenu : public MenuRun {
protected:
    void TearDown() override {
        MenuRun::TearDown();
        kro19screen::KRO19Data::resetForTests();
        qv19screen::QV19Data::resetForTests();
    }
    void startSkipped() {
        start([] { UserData::key.SKIP_TRAIN = 1; });
        dismissPromotion();
    }
    void signIn() {
        UserData::key.FB_ID = "fb_season";
        UserData::key.FB_NAME = "Season Player";
    }
    // Game time without drawing: the runtime's timers, then the display clock.
    bool framesUntil(const std::function<bool()>& done, double seconds = 30) {
        for (int i = 0; i < int(seconds * 60) && !done(); ++i) {
            app->timers().advance(1.0 / 60);
            app->stage().advanceTime(1.0 / 60);
        }
        return done();
    }
    static TournamentGameScreen* match(BaseMainScreen* box) {
        return dynamic_cast<TournamentGameScreen*>(box->gameScreen());
    }
    static BaseLevelScreen* fixtures(BaseMainScreen* box) { return dynamic_cast<BaseLevelScreen*>(box->levelScreen()); }

    // The menu's sub-tab and Play, then on the selection page the first tile,
    // the overs, the skill and Play: the fixtures page shows.
    void chooseRun(const std::string& subTab, BaseMainScreen* box, size_t tile, bool expert) {
        tap(subTab);
        tap("playBtn");
        ASSERT_TRUE(box->selectScreen()->visible());
        BaseSelectScreen* p = box->selectScreen();
        tap(p->tiles().at(tile));
        tap(p->overButton("over2"));
        if (expert) tap(p->skillToggle());
        tap(p->playButton());
        ASSERT_TRUE(fixtures(box)->visible());
    }

    // Fixtures Play, the target card, every ball (a swing when it comes in, or
    // a placed six when `sixes`), and the result's Next. Returns the result state.
    std::string playMatch(BaseMainScreen* box, bool sixes) {
        tap(fixtures(box)->playButton());
        TournamentGameScreen* m = match(box);
        if (!m->visible() || !BaseGameScreenInspect::chaseScreen(*m)->visible()) return "no match";
        tap(BaseGameScreenInspect::chaseScreen(*m));
        int swungAt = -1;
        const bool done = framesUntil(
            [&] {
                if (m->state() == BaseGameScreen::MatchState::Result) return true;
                const pitch::Pitch& p = BaseGameScreenInspect::pitchCore(*m);
                const int ball = p.scorecard()._ballsCnt * 10 + p.scorecard()._wicketCnt;
                if (!p.deliveryInPlay() || !p.ball().visible() || p.ball().hit || p.ball().x() > 330 || ball == swungAt)
                    return false;
                swungAt = ball;
                if (sixes) placeSix(const_cast<pitch::Pitch&>(p));  // the test's hand on the ball
                else tap(BaseGameScreenInspect::tapArea(*m));
                return false;
            },
            120);
        if (!done) return "stuck";
        const std::string state = m->tournamentState();
        framesUntil([] { return false; }, 1.5);
        tap(BaseGameScreenInspect::endScreen(*m)->button("nextBtn"));
        return state;
    }
    // The ball leaves the bat towards the six zone on the next tick.
    static void placeSix(pitch::Pitch& p) {
        pitch::BallFlight& b = p.ball();
        b.gravity = 0;
        b.ySpeed = 0;
        b.hit = true;
        b.xSpeed = 20;
        b.setPosition(760, p.config().stageHeight - 420);
    }

    // Matches until the run ends; the states in order.
    std::vector<std::string> playRun(BaseMainScreen* box, bool sixes) {
        std::vector<std::string> states;
        while (states.size() < 20) {
            states.push_back(playMatch(box, sixes));
            const std::string& s = states.back();
            if (endsRun(s) || s == "stuck" || s == "no match") break;
            EXPECT_TRUE(fixtures(box)->visible()) << s;
        }
        return states;
    }
};

TEST_F(SeasonFromMenu, ASignedInUnbeatenLeagueRunWinsTheTrophyAndTheNextVisitOpensTheSelection) {
    startSkipped();
    signIn();
    BaseMainScreen* box = root()->kro19();
    chooseRun("kro19Btn", box, 0, true);
    const auto states = playRun(box, true);
    ASSERT_EQ(states.size(), 16u);
    EXPECT_EQ(states[13], "enterQ1");
    EXPECT_EQ(states[14], "enterF");
    EXPECT_EQ(states[15], "winner");
    EXPECT_TRUE(UserData::key.TROPHY_DATA.count("kro19_2over_e"));
    const json record = json::parse(stored("kro19Data").value_or("{}"));
    EXPECT_EQ(record["currentTeamId"], 0);
    EXPECT_EQ(record["interruptTargetScore"], 0);
    EXPECT_TRUE(box->selectScreen()->visible());
    const json user = json::parse(stored("userData").value_or("{}"), nullptr, false);
    EXPECT_NE(user.dump().find("kro19_2over_e"), std::string::npos);
}

TEST_F(SeasonFromMenu, ACupRunBattedBallByBallEndsOutRunnerOrWinner) {
    startSkipped();
    BaseMainScreen* box = root()->qv19();
    chooseRun("qv19Btn", box, 3, false);
    const auto states = playRun(box, false);
    ASSERT_FALSE(states.empty());
    EXPECT_TRUE(endsRun(states.back())) << states.back();
    EXPECT_GE(states.size(), 9u);
    EXPECT_TRUE(box->selectScreen()->visible());
    EXPECT_EQ(json::parse(stored("qv19Data").value_or("{}"))["currentTeamId"], 0);
}

TEST_F(SeasonFromMenu, AGameClosedInTheMiddleOfALeagueMatchComesBackToTheSameMatch) {
    startSkipped();
    BaseMainScreen* box = root()->kro19();
    chooseRun("kro19Btn", box, 2, true);
    ASSERT_EQ(playMatch(box, true), "nextPool");  // the second match is the one broken off
    tap(fixtures(box)->playButton());
    TournamentGameScreen* m = match(box);
    const int target = m->targetScore();
    const int opponent = kro19screen::KRO19Data::key.currentOppId;
    const std::string logo = m->team2Logo();
    tap(BaseGameScreenInspect::chaseScreen(*m));
    ASSERT_TRUE(framesUntil([&] { return BaseGameScreenInspect::pitchCore(*m).deliveryInPlay(); }, 10));

    // The process ends; the next start reads the store.
    game.reset();
    app.reset();
    startSkipped();
    EXPECT_EQ(kro19screen::KRO19Data::key.interruptOppId, opponent);
    box = root()->kro19();
    tap("kro19Btn");
    tap("playBtn");
    ASSERT_TRUE(fixtures(box)->visible());
    tap(fixtures(box)->playButton());
    m = match(box);
    ASSERT_TRUE(m->visible());
    EXPECT_EQ(kro19screen::KRO19Data::key.currentOppId, opponent);
    EXPECT_EQ(m->targetScore(), target);
    EXPECT_EQ(m->team2Logo(), logo);
    EXPECT_EQ(m->stageText(), "League M-2");
}

}  // namespace
