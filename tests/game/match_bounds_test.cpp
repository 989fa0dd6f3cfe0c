// The match screen draws the very boxes the batting core tests: each node's
// bounds in the screen are the core's box, in flight, in the swing and after.
#include <gtest/gtest.h>

#include "match_support.hpp"
#include "game/basescreen/BaseGameScreenInspect.hpp"
#include "game/util/Ball.hpp"
#include "game/util/Batsman.hpp"

using namespace pv;
using namespace pv::game;
using namespace pv::game::test;

namespace {
// Plays a match through the real screen and, step by step, holds the rectangles of the drawn nodes
// against the ones the core computes. BaseGameScreenInspect hands out both sides: pitchCore for
// the rules and geometry, the node getters for what is drawn. boundsIn(match) brings a node into
// the match's own coordinates, without which the numbers could not be compared. Each test sets up
// in the same order, shell, match, then visible, and the box tests also wait for the first ball.
// The kit test follows the same route for colours instead of boxes.
class MatchBounds : public MatchShell {};

// The trace names the box in a failure message, since the same four checks serve every kind of
// node.
void expectSameBox(const Rect& node, const Rect& core, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(node.x, core.x, 1e-9);
    EXPECT_NEAR(node.y, core.y, 1e-9);
    EXPECT_NEAR(node.width, core.width, 1e-9);
    EXPECT_NEAR(node.height, core.height, 1e-9);
}
}  // namespace

TEST_F(MatchBounds, EveryTestedBoxIsTheNodesBoundsInTheScreen) {
    startMatchShell();
    addMatch();
    match->setVisible(true);
    ASSERT_TRUE(untilBall());
    const pitch::Pitch& p = BaseGameScreenInspect::pitchCore(*match);

    // A ball in flight (turned by its spin) and the batsman in his swing.
    bool swung = false, rotated = false;
    int checked = 0, highestFrame = 0;
    // The loop ends with the delivery or after 120 steps, so a ball that never finishes cannot
    // hang the test.
    for (int i = 0; i < 120 && p.deliveryInPlay(); ++i) {
        step();
        if (!swung && p.ball().x() < 330) {
            app->pressKey(' ');
            swung = true;
        }
        // Taken before the visibility check, so swing frames count even in steps where the ball is
        // hidden and no box is compared.
        highestFrame = std::max(highestFrame, p.batsman().currentFrame());
        if (!p.ball().visible()) continue;
        rotated = rotated || std::abs(p.ball().rotation()) > 1;
        expectSameBox(BaseGameScreenInspect::ballNode(*match)->boundsIn(match), p.ball().box(), "ball");
        expectSameBox(BaseGameScreenInspect::batsmanNode(*match)->_batQuad->boundsIn(match), p.batsman().batBox(),
                      "bat");
        EXPECT_EQ(int(BaseGameScreenInspect::batsmanNode(*match)->shownFrame()), p.batsman().currentFrame());
        ++checked;
    }
    EXPECT_TRUE(swung);
    EXPECT_TRUE(rotated);
    // Guards against an empty pass: if the ball were hidden nearly all the time, no comparison
    // above would have run.
    EXPECT_GT(checked, 10);
    EXPECT_GE(highestFrame, pitch::Batsman::kHitFirst);  // Space swung the bat

    ASSERT_TRUE(p.fielder().visible());
    expectSameBox(BaseGameScreenInspect::fielderNode(*match)->boundsIn(match), p.fielder().box(), "fielder");
    expectSameBox(BaseGameScreenInspect::stumpsNode(*match)->boundsIn(match), p.stumpsBounds(), "stumps");
    for (int z = 0; z < 7; ++z) {
        expectSameBox(BaseGameScreenInspect::zoneNode(*match, z)->boundsIn(match), p.zoneBox(z), "zone");
        EXPECT_EQ(BaseGameScreenInspect::zoneNode(*match, z)->visible(), p.zoneInPlay(z));
    }
}

TEST_F(MatchBounds, TheFielderGlidesAndPulsesOnTheCoresBox) {
    startMatchShell();
    addMatch();
    match->setVisible(true);
    ASSERT_TRUE(untilBall());
    const pitch::Pitch& p = BaseGameScreenInspect::pitchCore(*match);
    for (int i = 0; i < 150; ++i) {
        step();
        expectSameBox(BaseGameScreenInspect::fielderNode(*match)->boundsIn(match), p.fielder().box(), "fielder");
    }
}

TEST_F(MatchBounds, TheKitTintsTheWhiteLayersOnly) {
    startMatchShell();
    addMatch();
    pitch::ShirtColor kit;
    kit.body = pitch::Rgb{200, 10, 30};
    kit.helmet = pitch::Rgb{0, 0, 255};
    match->core().batsman().setColor(kit);
    match->setVisible(true);
    // The colours were set on the core, not on the node, so a step runs before the node's layers
    // are read.
    step();
    Batsman* b = BaseGameScreenInspect::batsmanNode(*match);
    // Red 200, green 10 and blue 30 are C8, 0A and 1E in hex, packed as 0xC80A1E.
    EXPECT_EQ(b->part(1)->color(), 0xC80A1Eu);  // body
    EXPECT_EQ(b->part(4)->color(), 0x0000FFu);  // helmet
    EXPECT_EQ(b->part(2)->color(), 0xFFFFFFu);  // collar: no colour given
    EXPECT_EQ(b->part(3)->color(), 0xFFFFFFu);  // head keeps its own
}
