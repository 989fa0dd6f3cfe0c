#pragma once
// Where the fixed boxes of the pitch lie in the match screen: the stumps box,
// the batsman's entry point and the seven run zones. Each is a transform plus a
// local rectangle, so the screen's invisible quads get the very same bounds.
#include <algorithm>
#include <array>
#include <string_view>

#include "game/pitch/Types.hpp"
#include "platform/geom/Geom.hpp"

namespace pv::game::pitch {

// `RunZone`: sized, turned about its top-left corner, then placed from the
// bottom-right anchor by its turned bounding box plus the offset.
struct RunZone {
    std::string_view name;
    double width, height, rotation;
    Vec2 offset;
    int runs;
};

namespace zone {
inline constexpr int six = 0, four = 1, three = 2, two = 3, one = 4, win = 5, loss = 6;
}

inline constexpr std::array<RunZone, 7> kRunZones{{
    {"six", 50, 421, -25, {-10, -375}, 6},
    {"four", 50, 80, -10, {7, -305}, 4},
    {"three", 50, 70, 0, {20, -244}, 3},
    {"two", 50, 75, 0, {19, -168}, 2},
    {"one", 50, 160, 0, {15, 0}, 1},
    {"win", 50, 500, -10, {5, -283}, 1},
    {"loss", 50, 290, 4, {30, 2}, 0},
}};

Transform2D runZoneTransform(const RunZone& zone, double stageHeight);
inline Rect runZoneRect(const RunZone& zone) { return {0, 0, zone.width, zone.height}; }

inline constexpr double kStumpsBoxWidth = 6, kStumpsBoxHeight = 50;
// The stumps box from its bottom-left offset.
Transform2D stumpsBoxTransform(Vec2 bottomLeftOffset, double stageHeight);
inline Rect stumpsBoxRect() { return {0, 0, kStumpsBoxWidth, kStumpsBoxHeight}; }

// The batsman is placed while still empty, so no size is taken off the anchor.
inline Vec2 batsmanEntry(double stageHeight) { return {110, stageHeight - 245}; }

// Boxes meet when they overlap with a positive area; touching is not meeting,
// and an empty box meets nothing.
inline bool boxesMeet(const Rect& a, const Rect& b) {
    return std::min(a.right(), b.right()) > std::max(a.x, b.x) && std::min(a.bottom(), b.bottom()) > std::max(a.y, b.y);
}

}  // namespace pv::game::pitch
