// The same seed and the same player give the same innings through the match
// screen: the same balls, the same flight frame by frame, the same results.
#include <gtest/gtest.h>
#include "game/basescreen/BaseGameScreenInspect.hpp"

#include <SDL_keycode.h>

#include "match_support.hpp"

using namespace pv;
using namespace pv::game;
using namespace pv::game::test;

namespace {

struct Record {
    std::vector<int> results;
    std::vector<double> trace;  // ball x, y, rotation, batsman frame, power, per frame
    pitch::Scorecard card;
    long long ticks = 0;
};

class MatchDeterminism : public MatchShell {
protected:
    // A scripted player: holds the power for a while after each release and
    // swings with Space as the ball comes in to `swingAt`.
    Record innings(uint64_t seed) {
        if (game) {
            services::AdLeader::ad.release();
            services::GAtrack::track.release();
            game.reset();
            app.reset();
        }
        startMatchShell();
        app->random().reseed(seed);
        MatchSetup s;
        s.balls = 12, s.target = 200, s.wickets = 3;
        addMatch(s);
        match->setVisible(true);
        Record r;
        const double swingAt[] = {330, 300, 360, 280, 345};
        const double holdFor[] = {0.9, 0.3, 1.4, 0.0, 0.6};
        size_t ball = 0;
        bool swung = false, holding = false;
        double released = 0, now = 0;
        int lastBalls = 0;
        while (match->state() != BaseGameScreen::MatchState::Result && now < 120) {
            const pitch::Pitch& p = BaseGameScreenInspect::pitchCore(*match);
            if (p.scorecard()._ballsCnt != lastBalls) {
                lastBalls = p.scorecard()._ballsCnt;
                ball = size_t(lastBalls - 1);
                swung = false;
                released = now;
                if (holdFor[ball % 5] > 0) {
                    app->pressKey(SDLK_LSHIFT);
                    holding = true;
                }
            }
            if (holding && now - released >= holdFor[ball % 5]) {
                Event up("keyUp");
                up.keyCode = SDLK_LSHIFT;
                app->stage().invokeListeners(up);
                holding = false;
            }
            if (!swung && p.deliveryInPlay() && !p.ball().hit && p.ball().x() <= swingAt[ball % 5]) {
                app->pressKey(SDLK_SPACE);
                swung = true;
            }
            step();
            now += 1.0 / 60;
            r.trace.insert(r.trace.end(), {p.ball().x(), p.ball().y(), p.ball().rotation(),
                                           double(p.batsman().currentFrame()), p.power().ratio()});
        }
        r.results = match->results;
        r.card = BaseGameScreenInspect::scorecard(*match);
        r.ticks = BaseGameScreenInspect::pitchCore(*match).tickCount();
        return r;
    }
};

}  // namespace

TEST_F(MatchDeterminism, SameSeedAndPlayerGiveTheSameInnings) {
    const Record a = innings(2024);
    ASSERT_EQ(match->state(), BaseGameScreen::MatchState::Result);
    const Record b = innings(2024);
    EXPECT_EQ(a.results, b.results);
    EXPECT_EQ(a.trace, b.trace);
    EXPECT_EQ(a.ticks, b.ticks);
    EXPECT_EQ(a.card._score, b.card._score);
    EXPECT_EQ(a.card._wicketCnt, b.card._wicketCnt);
    EXPECT_EQ(a.card._ballsCnt, b.card._ballsCnt);
    EXPECT_EQ(a.card._highScore, b.card._highScore);
    // The player did hit the ball now and then.
    EXPECT_GT(std::count_if(a.results.begin(), a.results.end(), [](int v) { return v > 0; }), 0);

    const Record c = innings(7);
    EXPECT_NE(a.trace, c.trace);
}
