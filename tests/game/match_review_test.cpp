// The review of the last wicket, paid by a rewarded video: it gives the ball
// and the wicket back exactly once, acts only on the status of the video it
// asked for, and never ends an innings (or counts a career) twice.
#include <gtest/gtest.h>

#include "layout_support.hpp"
#include "match_support.hpp"
#include "game/basescreen/BaseGameScreenInspect.hpp"
#include "game/util/ToastLumo.hpp"
#include "game/data/UserData.hpp"

using namespace pv;
using namespace pv::game;
using namespace pv::game::test;
using O = Outcome;
using S = BaseGameScreen::MatchState;

namespace {
class MatchReview : public MatchShell {
protected:
    void status(const char* result) { app->stage().broadcast("VIDEO_REWARD_STATUS", {{"result", result}}); }
    // A one-wicket chase that loses its wicket on the first ball, with a video ready.
    void toTheOffer(int careerBest = 0, int batsmanScore = 0, PhoneScreen screen = kPhoneScreens[0]) {
        startMatchShell(screen.width, screen.height);
        UserData::key.HIGH_SCORE = careerBest;
        videoReady();
        MatchSetup s;
        s.balls = 6, s.target = 100, s.wickets = 1;
        addMatch(s);
        root()->setStarHudVisible(false);
        match->setVisible(true);
        ASSERT_TRUE(BaseGameScreenInspect::videoAvailable(*match));
        ASSERT_TRUE(untilBall());
        pitch::Scorecard& card = match->core().scorecard();
        card._cBatsmanScore = card._pBatsmanScore = batsmanScore;
        force(O::Bowled);
        ASSERT_TRUE(untilState(S::ReviewOffered, 5));
    }
};
}  // namespace

TEST_F(MatchReview, ANoBallGivesBackTheWicketAndTheNotOutBestExactlyOnce) {
    toTheOffer(-40, 40);
    const pitch::Scorecard& card = BaseGameScreenInspect::scorecard(*match);
    EXPECT_EQ(card._highScore, 40);  // out for 40: his best is now an out score
    EXPECT_EQ(BaseGameScreenInspect::text(*match, BaseGameScreenInspect::batsmanTextField(*match)), "C.Batsman: 40");
    EXPECT_TRUE(BaseGameScreenInspect::reviewPanel(*match)->visible());
    EXPECT_TRUE(BaseGameScreenInspect::darkLayer(*match)->visible());
    EXPECT_TRUE(root()->starHud()->visible());
    EXPECT_EQ(BaseGameScreenInspect::finalUpdates(*match), 0);

    tap(*app, *BaseGameScreenInspect::reviewButton(*match, "tContinueBtn"));
    EXPECT_EQ(match->state(), S::ReviewPending);
    EXPECT_EQ(ads.shows, 1);
    EXPECT_FALSE(BaseGameScreenInspect::reviewPanel(*match)->visible());
    EXPECT_FALSE(BaseGameScreenInspect::darkLayer(*match)->visible());
    EXPECT_FALSE(root()->starHud()->visible());
    EXPECT_TRUE(eventLogged("event ThirdUmpirePage.tContinueBtn|Button"));

    ads.emit(services::AdResult::ClosedAfterEnd);  // "success"
    EXPECT_EQ(match->state(), S::Countdown);
    EXPECT_EQ(card._ballsCnt, 0);
    EXPECT_EQ(card._wicketCnt, 0);
    EXPECT_EQ(card._highScore, -40);  // not out after all
    EXPECT_EQ(BaseGameScreenInspect::text(*match, BaseGameScreenInspect::batsmanTextField(*match)), "C.Batsman: 40*");
    EXPECT_EQ(BaseGameScreenInspect::text(*match, BaseGameScreenInspect::runsTextField(*match)), "0/0");
    EXPECT_EQ(lastToast(), "Umpire Decision: it's is NO BALL");
    EXPECT_TRUE(BaseGameScreenInspect::ticking(*match));

    // A second "success" gives nothing more back.
    status("success");
    EXPECT_EQ(card._ballsCnt, 0);
    EXPECT_EQ(card._wicketCnt, 0);

    // The ball is bowled again after the countdown; out again, there is no
    // second review (the video was spent) and the innings ends once.
    ASSERT_TRUE(untilBall(5));
    EXPECT_EQ(card._ballsCnt, 1);
    force(O::Bowled);
    ASSERT_TRUE(untilState(S::Result, 5));
    EXPECT_EQ(BaseGameScreenInspect::finalUpdates(*match), 1);
    status("success");
    status("failed");
    seconds(3);
    EXPECT_EQ(card._wicketCnt, 1);
    EXPECT_EQ(BaseGameScreenInspect::finalUpdates(*match), 1);
    EXPECT_EQ(match->state(), S::Result);
}

// The verdict's toast and the countdown that follows it show side by side.
class MatchReviewOnPhones : public MatchReview, public ::testing::WithParamInterface<PhoneScreen> {};

TEST_P(MatchReviewOnPhones, TheNoBallToastLiesClearOfTheCountdownNumber) {
    toTheOffer(0, 0, GetParam());
    tap(*app, *BaseGameScreenInspect::reviewButton(*match, "tContinueBtn"));
    ads.emit(services::AdResult::ClosedAfterEnd);  // "success"
    ASSERT_EQ(lastToast(), "Umpire Decision: it's is NO BALL");
    const Node* toast = ToastLumo::instance.layer();
    const Node* number = BaseGameScreenInspect::countdownClip(*match);
    int checked = 0;
    for (int i = 0; i < 4 * 60 && match->state() == S::Countdown; i += 10, step(10)) {
        if (!shownOnStage(*number) || toast->alpha() <= 0) continue;
        EXPECT_TRUE(apart(*toast, *number)) << i;
        EXPECT_TRUE(insideStage(app->stage(), *toast)) << i;
        ++checked;
    }
    EXPECT_GT(checked, 10);
}

INSTANTIATE_TEST_SUITE_P(Review, MatchReviewOnPhones, ::testing::ValuesIn(kPhoneScreens), phoneScreenName);

TEST_F(MatchReview, AStatusBeforeTheVideoIsAskedForIsIgnored) {
    toTheOffer();
    status("success");
    status("failed");
    EXPECT_EQ(match->state(), S::ReviewOffered);
    EXPECT_EQ(BaseGameScreenInspect::scorecard(*match)._wicketCnt, 1);
    EXPECT_EQ(BaseGameScreenInspect::finalUpdates(*match), 0);
}

TEST_F(MatchReview, AVideoClosedEarlyLosesTheReview) {
    toTheOffer();
    tap(*app, *BaseGameScreenInspect::reviewButton(*match, "tContinueBtn"));
    ads.emit(services::AdResult::ClosedBeforeEnd);
    EXPECT_EQ(lastToast(), "Umpire Decision: it's is OUT");
    EXPECT_EQ(match->state(), S::Ending);
    EXPECT_EQ(BaseGameScreenInspect::finalUpdates(*match), 1);
    ads.emit(services::AdResult::ClosedAfterEnd);  // too late, and not pending any more
    ASSERT_TRUE(untilState(S::Result, 2));
    EXPECT_EQ(BaseGameScreenInspect::scorecard(*match)._wicketCnt, 1);
    EXPECT_EQ(BaseGameScreenInspect::finalUpdates(*match), 1);
}

TEST_F(MatchReview, AVideoDroppedSinceTheStartEndsTheInningsAtOnce) {
    toTheOffer();
    ads.emit(services::AdResult::VideoNotAvailable);
    tap(*app, *BaseGameScreenInspect::reviewButton(*match, "tContinueBtn"));
    EXPECT_EQ(lastToast(), "Umpire Decision: it's is OUT");
    EXPECT_EQ(match->state(), S::Ending);
}

TEST_F(MatchReview, AReviewNobodyAnswersIsLostRatherThanWaitingForEver) {
    toTheOffer();
    tap(*app, *BaseGameScreenInspect::reviewButton(*match, "tContinueBtn"));
    // The service goes away while the video is on: no status ever comes.
    services::AdLeader::ad.release();
    seconds(BaseGameScreen::kReviewCheck + 0.1);
    EXPECT_EQ(lastToast(), "Umpire Decision: it's is OUT");
    ASSERT_TRUE(untilState(S::Result, 2));
    EXPECT_EQ(BaseGameScreenInspect::finalUpdates(*match), 1);
}

TEST_F(MatchReview, SkipGoesToTheEnd) {
    toTheOffer();
    tap(*app, *BaseGameScreenInspect::reviewButton(*match, "tSkipBtn"));
    EXPECT_TRUE(eventLogged("event ThirdUmpirePage.tSkipBtn|Button"));
    EXPECT_EQ(ads.shows, 0);
    ASSERT_TRUE(untilState(S::Result, 2));
    EXPECT_EQ(BaseGameScreenInspect::endScreen(*match)->resultText(), "LOSS");
}

TEST_F(MatchReview, NoOfferWithoutAVideoOrWhenTheInningsEndsOtherwise) {
    startMatchShell();
    MatchSetup s;
    s.balls = 1, s.target = 100, s.wickets = 3;
    videoReady();
    addMatch(s);
    match->setVisible(true);
    ASSERT_TRUE(play(O::Bowled));  // balls run out with wickets left
    ASSERT_TRUE(untilState(S::Result, 5));
    EXPECT_FALSE(BaseGameScreenInspect::reviewPanel(*match)->visible());

    // The next match: no video announced this time, last wicket: no offer.
    match->setVisible(false);
    ads.emit(services::AdResult::VideoNotAvailable);
    match->setup.wickets = 1;
    match->setVisible(true);
    EXPECT_FALSE(BaseGameScreenInspect::videoAvailable(*match));
    ASSERT_TRUE(play(O::Bowled));
    ASSERT_TRUE(untilState(S::Result, 5));
}

TEST_F(MatchReview, TheTwoPlayerScreenNeverOffersTheReview) {
    startMatchShell();
    MatchSetup s;
    s.balls = 1, s.target = 0, s.wickets = 1;
    videoReady();
    addMatch(s, true);
    match->setVisible(true);
    ASSERT_TRUE(BaseGameScreenInspect::videoAvailable(*match));
    ASSERT_TRUE(play(O::Bowled));
    ASSERT_TRUE(untilState(S::Result, 5));
}
