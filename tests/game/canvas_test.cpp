/*
 * Checks the arithmetic that places things on screen: the stage size derived from a screen, the
 * anchors and visible area computed from it, and the geometry of the radial fill. The anchor and
 * area tests work through the process-wide StaticKeyEngine record, which setScreen fills and the
 * tests reset when done. The remaining tests need no shared state.
 */
#include <gtest/gtest.h>

#include "game/custom/MultiAlign.hpp"
#include "game/custom/RadialQuad.hpp"
#include "game/data/StaticKeyEngine.hpp"

using namespace pv;
using namespace pv::game;

namespace {
// The reset has to come first, since it would wipe the values set below it. The canvas stays 800
// by 480 while the LUMO sizes take the stage computed for this screen.
void setScreen(uint32_t w, uint32_t h) {
    StaticKeyEngine::resetForTests();
    auto& k = StaticKeyEngine::key;
    k.STAGE_WIDTH = w;
    k.STAGE_HEIGHT = h;
    k.APP_WIDTH = 800;
    k.APP_HEIGHT = 480;
    Canvas c = Canvas::forScreen(w, h);
    k.ALIGN_TYPE = c.alignType;
    k.LUMO_WIDTH = c.width;
    k.LUMO_HEIGHT = c.height;
}
}  // namespace

// The stage holds the 800-unit canvas with at least 16 units beside it on
// each side: 4:3 and 5:3 screens get 832 units across, centred.
TEST(CanvasRule, StageSizeAlignTypeAndRootFromTheScreen) {
    struct Case {
        uint32_t w, h, align;
        double width, height, rootX;
    };
    // For 960x540 the height is 480, the width 960 * 480 / 540 = 853.3, cut to 853, and the root
    // sits at (853 - 800) / 2 = 26.5. For 800x480 that would leave no margin, so the width is 832
    // and the height 832 * 480 / 800 = 499.2, cut to 499.
    for (Case c :
         {Case{1280, 960, 1, 832, 624, 16}, Case{960, 540, 2, 853, 480, 26.5}, Case{800, 480, 1, 832, 499, 16},
          Case{2400, 1080, 2, 1066, 480, 133}, Case{1024, 768, 1, 832, 624, 16}, Case{1200, 720, 1, 832, 499, 16},
          Case{2340, 1080, 2, 1040, 480, 120}, Case{1248, 720, 2, 832, 480, 16}}) {
        Canvas k = Canvas::forScreen(c.w, c.h);
        EXPECT_EQ(k.alignType, c.align) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(k.width, c.width) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(k.height, c.height) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(k.rootX, c.rootX) << c.w << "x" << c.h;
    }
}

TEST(MultiAlign, AnchorPointsOnBothAlignTypes) {
    // A 4:3 screen: 832 x 624 units, the bottom anchors on the stage's bottom.
    setScreen(1280, 960);
    // Across, anchors use the 800-unit canvas: (800 - 100) / 2 = 350. Down, they use the stage:
    // 624 - 50 = 574.
    EXPECT_EQ(MultiAlign::getMultiPos("BOTTOM_MIDDLE", 100, 50), (Vec2{350, 574}));
    EXPECT_EQ(MultiAlign::getMultiPos("CENTER_RIGHT", 100, 50), (Vec2{700, 287}));
    setScreen(960, 540);
    EXPECT_EQ(MultiAlign::getMultiPos("BOTTOM_RIGHT", 100, 50), (Vec2{700, 430}));
    EXPECT_EQ(MultiAlign::getMultiPos("TOP_MIDDLE", 100, 50), (Vec2{350, 0}));
    EXPECT_EQ(MultiAlign::getMultiPos("CENTER_MIDDLE", 100, 50), (Vec2{350, 215}));
    // Names match in exact case, and an unknown one gives the origin.
    for (const char* other : {"", "bottom_right", "NOWHERE"})
        EXPECT_EQ(MultiAlign::getMultiPos(other, 100, 50), (Vec2{0, 0}));
    StaticKeyEngine::resetForTests();
}

TEST(ScreenArea, TheWholeStageInCanvasUnits) {
    struct Case {
        uint32_t w, h;
        Rect area;
    };
    // The area starts at minus the root's offset, because canvas x = 0 lies that far inside the
    // stage.
    for (Case c : {Case{960, 540, {-26.5, 0, 853, 480}}, Case{1280, 960, {-16, 0, 832, 624}},
                   Case{2340, 1080, {-120, 0, 1040, 480}}}) {
        setScreen(c.w, c.h);
        EXPECT_EQ(screenArea(), c.area) << c.w << "x" << c.h;
    }
    StaticKeyEngine::resetForTests();
}

TEST(RadialQuad, RatioClampsAndTrianglesGrowPerSegment) {
    RadialQuad q(100, 100);
    EXPECT_TRUE(q.indices().empty());
    q.setRatio(1.5);
    EXPECT_DOUBLE_EQ(q.ratio(), 1);
    // A full quad has eight segments: one centre vertex plus two for each makes 17, and three
    // indices for each makes 24.
    EXPECT_EQ(q.vertices().size(), 17u);
    EXPECT_EQ(q.indices().size(), 24u);
    q.setRatio(-0.2);
    EXPECT_DOUBLE_EQ(q.ratio(), 0);
    EXPECT_TRUE(q.indices().empty());

    // One eighth: from the bottom centre to the bottom-left corner, clockwise.
    q.setRatio(0.125);
    ASSERT_EQ(q.vertices().size(), 3u);
    EXPECT_EQ(q.vertices()[0].pos, (Vec2{50, 50}));
    Vec2 first = q.vertices()[1].pos, second = q.vertices()[2].pos;
    EXPECT_NEAR(first.x, 0, 1e-9);
    EXPECT_NEAR(first.y, 100, 1e-9);
    EXPECT_NEAR(second.x, 50, 1e-9);
    EXPECT_NEAR(second.y, 100, 1e-9);
}

TEST(RadialQuad, EdgePointsOfEachOctant) {
    struct Case {
        double deg;
        Vec2 p;
    };
    // The points lie on a square of half-width 1, not on a circle, so 45 degrees gives (1, 1) and
    // 22.5 gives (1, 0.414). Negative angles are accepted: -90 equals 270.
    for (Case c : {Case{0, {1, 0}}, Case{45, {1, 1}}, Case{90, {0, 1}}, Case{135, {-1, 1}}, Case{180, {-1, 0}},
                   Case{225, {-1, -1}}, Case{270, {0, -1}}, Case{315, {1, -1}}, Case{360, {1, 0}}, Case{-90, {0, -1}},
                   Case{22.5, {1, std::tan(kPi / 8)}}}) {
        Vec2 p = RadialQuad::normalizedPoint(degToRad(c.deg));
        EXPECT_NEAR(p.x, c.p.x, 1e-9) << c.deg;
        EXPECT_NEAR(p.y, c.p.y, 1e-9) << c.deg;
    }
}
