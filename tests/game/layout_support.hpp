#pragma once
// Where widgets land on the phones the game is looked at on: inside the
// screen, and clear of each other.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

#include "platform/display/Node.hpp"
#include "platform/display/Stage.hpp"

namespace pv::game::test {

struct PhoneScreen {
    int width, height;
    std::string name() const { return std::to_string(width) + "x" + std::to_string(height); }
};
inline void PrintTo(const PhoneScreen& s, std::ostream* os) { *os << s.name(); }

// A wide phone, an almost square tablet and a very wide phone at device scale 2.
inline constexpr std::array<PhoneScreen, 3> kPhoneScreens{{{960, 540}, {1280, 960}, {2340, 1080}}};

inline std::string phoneScreenName(const ::testing::TestParamInfo<PhoneScreen>& i) { return "Screen" + i.param.name(); }

inline std::string boxText(const Rect& r) {
    return "[" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + " x " +
           std::to_string(r.height) + "]";
}

// The node and every parent up to the stage are visible and not transparent.
inline bool shownOnStage(const Node& n) {
    for (const Node* p = &n; p; p = p->parent())
        if (!p->visible() || p->alpha() <= 0) return false;
    return true;
}

// The node's bounds lie wholly inside the stage.
inline ::testing::AssertionResult insideStage(const Stage& stage, const Node& n) {
    const Rect b = n.boundsIn(nullptr);
    const double eps = 1e-6;
    if (b.left() >= -eps && b.top() >= -eps && b.right() <= stage.stageWidth() + eps &&
        b.bottom() <= stage.stageHeight() + eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << n.name << " at " << boxText(b) << " leaves the stage of "
                                         << stage.stageWidth() << " x " << stage.stageHeight();
}

// The two nodes' bounds do not overlap (touching edges do not count).
inline ::testing::AssertionResult apart(const Node& a, const Node& b) {
    const Rect ra = a.boundsIn(nullptr), rb = b.boundsIn(nullptr);
    if (!ra.intersects(rb)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a.name << " at " << boxText(ra) << " overlaps " << b.name << " at "
                                         << boxText(rb);
}

}  // namespace pv::game::test
