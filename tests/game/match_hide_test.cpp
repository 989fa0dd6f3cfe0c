// Hiding the match screen in any state leaves nothing of it running: after a
// minute of game time no tick, ball, innings step, review, result or message
// has come, and the next showing starts clean.
#include <gtest/gtest.h>

#include "match_support.hpp"
#include "game/basescreen/BaseGameScreenInspect.hpp"
#include "game/data/StaticKeyEngine.hpp"

using namespace pv;
using namespace pv::game;
using namespace pv::game::test;
using O = Outcome;
using S = BaseGameScreen::MatchState;

namespace {

// Brings a match into one state after another, hides it there and proves that nothing of it goes
// on. Each row of the table pairs a name with a function that plays the fixture up to the wanted
// moment. The test then hides the match, takes a snapshot of its counters, lets a minute of game
// time pass and compares a second snapshot with the first. Last it shows the same match object
// again with a default setup, where a timer left from the first showing would come out as an extra
// ball or a wrong state.
struct HideCase {
    const char* name;
    std::function<void(class MatchHide&)> reach;
};

// The table's functions are not members and reach the match only through this class, which is why
// its helpers are public.
class MatchHide : public MatchShell, public ::testing::WithParamInterface<HideCase> {
public:
    // The video is made ready before the match is added, and only for the review cases that ask
    // for it.
    void open(MatchSetup s = {}, bool video = false) {
        if (video) videoReady();
        addMatch(std::move(s));
        match->setVisible(true);
    }
    // One ball against a target of 100 cannot be won, so the innings is over after a single
    // delivery. With wickets set to 1, a Bowled also takes the last wicket.
    MatchSetup oneBall(int wickets = 3) {
        MatchSetup s;
        s.balls = 1, s.target = 100, s.wickets = wickets;
        return s;
    }
    // Public faces of the fixture's helpers, for the cases below.
    bool toBall() { return untilBall(); }
    bool waitFor(const std::function<bool()>& done) { return until(done, 10); }
    bool toState(S s) { return untilState(s, 10); }
    void wait(double s) { seconds(s); }
    bool deliver(O o) { return play(o); }
    void put(O o) { force(o); }
    void tapContinue() { tap(*app, *BaseGameScreenInspect::reviewButton(*match, "tContinueBtn")); }
    void pause() { app->stage().broadcast("GAME_PAUSE"); }
    TestMatch* screen() { return match; }
};

// Everything a forgotten timer or listener could move: the score, the core's clock, the ball, and
// the counts of what went out to the host, the analytics and the player.
struct Snapshot {
    pitch::Scorecard card;
    long long ticks;
    double ballX, ballY;
    int finalUpdates;
    size_t hostEvents, analytics, toasts, results;
};

// The table is a local static, built at the first call and kept, so the returned reference stays
// valid.
const std::vector<HideCase>& cases() {
    static const std::vector<HideCase> table{
        {"WaitingForTheCard",
         [](MatchHide& t) {
             MatchSetup s;
             s.start = MatchSetup::Start::Card;
             t.open(s);
         }},
        {"Countdown",
         [](MatchHide& t) {
             t.open();
             t.wait(1.5);
         }},
        {"BallInFlight",
         [](MatchHide& t) {
             t.open();
             // ASSERT leaves only this function, not the test; the test body checks for the
             // failure itself before it goes on.
             ASSERT_TRUE(t.toBall());
             t.wait(0.3);
         }},
        {"CatchBeingTaken",
         [](MatchHide& t) {
             t.open();
             ASSERT_TRUE(t.toBall());
             // The outcome is forced while the ball is already on its way, and half a second later
             // the catch is still going on.
             t.put(O::Caught);
             t.wait(0.5);
         }},
        {"GapBeforeTheNextBall",
         [](MatchHide& t) {
             t.open();
             ASSERT_TRUE(t.deliver(O::Dot));
             t.wait(1);
         }},
        {"MilestonePause",
         [](MatchHide& t) {
             MatchSetup s;
             s.target = 100;
             t.open(s);
             ASSERT_TRUE(t.toBall());
             // With 49 on the batsman's score the forced single makes 50, which brings up the
             // milestone clip. The target of 100 keeps that run from ending the match.
             t.screen()->core().scorecard()._cBatsmanScore = 49;
             t.put(O::One);
             ASSERT_TRUE(t.waitFor([&] { return BaseGameScreenInspect::milestoneClip(*t.screen())->visible(); }));
             t.wait(0.3);
         }},
        {"InningsOver",
         [](MatchHide& t) {
             t.open(t.oneBall());
             ASSERT_TRUE(t.deliver(O::Dot));
             ASSERT_EQ(t.screen()->state(), S::InningsOver);
         }},
        {"SuperBallAnnounced",
         [](MatchHide& t) {
             MatchSetup s;
             // One run from the only ball against a target of 2 leaves the chase one short, which
             // is a level score and leads to the super ball.
             s.balls = 1, s.target = 2, s.wickets = 3;
             t.open(s);
             ASSERT_TRUE(t.deliver(O::One));
             ASSERT_TRUE(t.toState(S::SuperBall));
         }},
        {"SuperBallCountdown",
         [](MatchHide& t) {
             MatchSetup s;
             s.balls = 1, s.target = 2, s.wickets = 3;
             t.open(s);
             ASSERT_TRUE(t.deliver(O::One));
             // The first countdown ended before the ball was delivered, so the one reached here
             // belongs to the super ball.
             ASSERT_TRUE(t.toState(S::Countdown));
         }},
        {"ReviewOffered",
         [](MatchHide& t) {
             // The only wicket falls to the only ball while a video is ready, and the review is
             // offered.
             t.open(t.oneBall(1), true);
             ASSERT_TRUE(t.deliver(O::Bowled));
             ASSERT_TRUE(t.toState(S::ReviewOffered));
         }},
        {"ReviewPending",
         [](MatchHide& t) {
             t.open(t.oneBall(1), true);
             ASSERT_TRUE(t.deliver(O::Bowled));
             ASSERT_TRUE(t.toState(S::ReviewOffered));
             t.tapContinue();
             ASSERT_EQ(t.screen()->state(), S::ReviewPending);
         }},
        {"SecondBeforeTheResult",
         [](MatchHide& t) {
             t.open(t.oneBall());
             ASSERT_TRUE(t.deliver(O::Dot));
             ASSERT_TRUE(t.toState(S::Ending));
         }},
        {"TrophyAnimation",
         [](MatchHide& t) {
             MatchSetup s;
             // A four passes the target of 1 at once, and the tournament state "winner" makes this
             // win one that earns the trophy.
             s.balls = 1, s.target = 1, s.wickets = 1;
             s.tournamentState = "winner";
             t.open(s);
             ASSERT_TRUE(t.deliver(O::Four));
             ASSERT_TRUE(t.toState(S::Ending));
             t.wait(0.5);
         }},
        {"ResultScreen",
         [](MatchHide& t) {
             t.open(t.oneBall());
             ASSERT_TRUE(t.deliver(O::Dot));
             ASSERT_TRUE(t.toState(S::Result));
         }},
        {"PausedInFlight",
         [](MatchHide& t) {
             t.open();
             ASSERT_TRUE(t.toBall());
             // Hidden while paused, the match must also give up its pause, which the checks after
             // the minute look at.
             t.pause();
         }},
    };
    return table;
}

}  // namespace

TEST_P(MatchHide, NothingOfAHiddenMatchRunsOn) {
    startMatchShell();
    GetParam().reach(*this);
    // A case that failed to reach its state would make the checks below meaningless, so the test
    // stops here.
    if (HasFatalFailure()) return;

    match->setVisible(false);
    EXPECT_EQ(match->state(), S::Hidden);
    EXPECT_FALSE(StaticKeyEngine::key.isGameRunning);
    EXPECT_FALSE(BaseGameScreenInspect::ticking(*match));
    // The lambda reads the match anew at each call, so both snapshots are taken in exactly the
    // same way.
    auto snap = [&] {
        const pitch::Pitch& p = BaseGameScreenInspect::pitchCore(*match);
        return Snapshot{p.scorecard(),
                        p.tickCount(),
                        p.ball().x(),
                        p.ball().y(),
                        BaseGameScreenInspect::finalUpdates(*match),
                        host->events.size(),
                        analytics.size(),
                        toasts(),
                        match->results.size()};
    };
    // Taken after hiding, so whatever the hiding itself reports is in both snapshots and does not
    // count as a difference.
    const Snapshot before = snap();
    // A video status and a pause that arrive now are not for it either.
    app->stage().broadcast("VIDEO_REWARD_STATUS", {{"result", "success"}});
    app->stage().broadcast("GAME_PAUSE");
    seconds(60);
    const Snapshot after = snap();
    EXPECT_EQ(after.ticks, before.ticks);
    EXPECT_EQ(after.card._ballsCnt, before.card._ballsCnt);
    EXPECT_EQ(after.card._wicketCnt, before.card._wicketCnt);
    EXPECT_EQ(after.card._score, before.card._score);
    // Compared exactly, without a tolerance: a ball that nothing moves keeps the very same value.
    EXPECT_EQ(after.ballX, before.ballX);
    EXPECT_EQ(after.ballY, before.ballY);
    EXPECT_EQ(after.finalUpdates, before.finalUpdates);
    EXPECT_EQ(after.hostEvents, before.hostEvents);
    EXPECT_EQ(after.analytics, before.analytics);
    EXPECT_EQ(after.toasts, before.toasts);
    EXPECT_EQ(after.results, before.results);
    EXPECT_EQ(match->state(), S::Hidden);
    // The pause broadcast above reached a hidden match and must not have left it paused for its
    // next showing.
    EXPECT_FALSE(BaseGameScreenInspect::paused(*match));
    EXPECT_FALSE(BaseGameScreenInspect::pitchCore(*match).ball().visible());
    EXPECT_FALSE(BaseGameScreenInspect::endScreen(*match)->visible());
    EXPECT_FALSE(BaseGameScreenInspect::cupAnimation(*match)->visible());
    EXPECT_FALSE(BaseGameScreenInspect::reviewPanel(*match)->visible());
    EXPECT_FALSE(BaseGameScreenInspect::darkLayer(*match)->visible());
    EXPECT_FALSE(BaseGameScreenInspect::chaseScreen(*match)->visible());

    // The next showing starts clean.
    match->setup = MatchSetup{};
    // The case may have left a one-ball innings or a start on the card in the setup. With the
    // defaults put back, every case has to open in the countdown.
    match->setVisible(true);
    EXPECT_EQ(match->state(), S::Countdown);
    EXPECT_EQ(BaseGameScreenInspect::scorecard(*match)._ballsCnt, 0);
    EXPECT_EQ(BaseGameScreenInspect::scorecard(*match)._wicketCnt, 0);
    EXPECT_FALSE(BaseGameScreenInspect::superBallStarted(*match));
    EXPECT_FALSE(BaseGameScreenInspect::paused(*match));
    EXPECT_FALSE(BaseGameScreenInspect::pauseText(*match)->visible());
    EXPECT_FALSE(BaseGameScreenInspect::milestoneClip(*match)->visible());
    ASSERT_TRUE(untilBall(5));
    EXPECT_EQ(BaseGameScreenInspect::scorecard(*match)._ballsCnt, 1);
    // One more second gives a release timer left over from the first showing time to fire.
    seconds(1);
    EXPECT_EQ(BaseGameScreenInspect::scorecard(*match)._ballsCnt, 1);  // one ball, not two
}

// The case names become the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(States, MatchHide, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<HideCase>& i) { return std::string(i.param.name); });
