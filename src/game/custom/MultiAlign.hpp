#pragma once
// The nine anchors of the 800 x 480 canvas and the arithmetic that places a
// widget at one of them. Any other name places by the offsets alone.
#include <string>

#include "platform/geom/Geom.hpp"

namespace pv::game {

struct MultiAlign {
    static constexpr const char* TOP_LEFT = "TOP_LEFT";
    static constexpr const char* TOP_MIDDLE = "TOP_MIDDLE";
    static constexpr const char* TOP_RIGHT = "TOP_RIGHT";
    static constexpr const char* CENTER_LEFT = "CENTER_LEFT";
    static constexpr const char* CENTER_MIDDLE = "CENTER_MIDDLE";
    static constexpr const char* CENTER_RIGHT = "CENTER_RIGHT";
    static constexpr const char* BOTTOM_LEFT = "BOTTOM_LEFT";
    static constexpr const char* BOTTOM_MIDDLE = "BOTTOM_MIDDLE";
    static constexpr const char* BOTTOM_RIGHT = "BOTTOM_RIGHT";

    // Top-left point at which an object of that size stands at the anchor.
    static Vec2 getMultiPos(const std::string& type, double objectWidth, double objectHeight);
    // Device pixels across to logical units.
    static double convertStageRadio(double value);
    // Device pixels down to logical units.
    static double convertStageHeightRadio(double value);
};

// The canvas rule: the display stage's size in logical units for a screen of
// w by h pixels, and the align type it implies. The stage always holds the
// 800 x 480 canvas with at least `EDGE` units beside it left and right, so
// panels laid out to the canvas's sides never touch the screen's edges (4:3
// screens get a stage 832 units wide instead of 800).
struct Canvas {
    static constexpr double EDGE = 16;
    uint32_t alignType;    // 1: the width sets the scale (taller screens), 2: the height
    double width, height;  // whole units
    double rootX;          // where the 800-unit canvas starts on the stage
    static Canvas forScreen(uint32_t w, uint32_t h);
};

// The whole display stage in the coordinates of the 800-unit canvas (the
// root's): x is negative where the stage reaches left of the canvas. What
// fills the screen (backgrounds, dark layers) covers this box.
Rect screenArea();

}  // namespace pv::game
