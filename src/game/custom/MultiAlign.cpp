/*
 * Turns screen pixels into logical units and places widgets by named anchor. Canvas::forScreen
 * picks the scale from the screen's shape; the conversions and getMultiPos work from the sizes
 * held in StaticKeyEngine::key, so a position is right only for the values set there at the time
 * of the call.
 */
#include "game/custom/MultiAlign.hpp"

#include <algorithm>
#include <cmath>

#include "game/data/StaticKeyEngine.hpp"

namespace pv::game {

double MultiAlign::convertStageRadio(double value) {
    auto& k = StaticKeyEngine::key;
    return k.STAGE_WIDTH ? static_cast<double>(k.APP_WIDTH) / k.STAGE_WIDTH * value : value;
}

double MultiAlign::convertStageHeightRadio(double value) {
    auto& k = StaticKeyEngine::key;
    if (k.ALIGN_TYPE == 2) return k.STAGE_HEIGHT ? static_cast<double>(k.APP_HEIGHT) / k.STAGE_HEIGHT * value : value;
    // The width sets the scale: the stage's height (with its side margins
    // counted) is the canvas's full height.
    if (!k.STAGE_WIDTH || !k.STAGE_HEIGHT) return convertStageRadio(value);
    // A 1024 x 768 stage has a canvas height of 624, so 384 pixels down become 312 units.
    return Canvas::forScreen(k.STAGE_WIDTH, k.STAGE_HEIGHT).height / k.STAGE_HEIGHT * value;
}

Vec2 MultiAlign::getMultiPos(const std::string& type, double w, double h) {
    auto& k = StaticKeyEngine::key;
    const double W = k.STAGE_WIDTH, H = k.STAGE_HEIGHT;
    // The object's own size is taken off so that the result is its top-left point: half of it for
    // the middle, all of it for the right.
    const double left = 0, middle = convertStageRadio(W / 2) - w / 2, right = convertStageRadio(W) - w;
    const double top = 0, centre = convertStageHeightRadio(H / 2) - h / 2, bottom = convertStageHeightRadio(H) - h;
    if (type == TOP_LEFT) return {left, top};
    if (type == TOP_MIDDLE) return {middle, top};
    if (type == TOP_RIGHT) return {right, top};
    if (type == CENTER_LEFT) return {left, centre};
    if (type == CENTER_MIDDLE) return {middle, centre};
    if (type == CENTER_RIGHT) return {right, centre};
    if (type == BOTTOM_LEFT) return {left, bottom};
    if (type == BOTTOM_MIDDLE) return {middle, bottom};
    if (type == BOTTOM_RIGHT) return {right, bottom};
    return {0, 0};
}

Canvas Canvas::forScreen(uint32_t w, uint32_t h) {
    Canvas c{};
    const double minWidth = 800 + 2 * EDGE;
    if (w == 0 || h == 0) return {2, minWidth, 480, EDGE};
    double sw = w, sh = h;
    // The larger of the two scales wins, so neither side falls below its minimum. For 1024 x 768,
    // 832 / 1024 exceeds 480 / 768 and the width decides; for 1920 x 1080 the height decides and
    // the stage is 853 x 480.
    if (minWidth / sw > 480.0 / sh) {
        c.alignType = 1;
        sw *= minWidth / w;
        sh *= minWidth / w;
    } else {
        c.alignType = 2;
        sw *= 480.0 / h;
        sh *= 480.0 / h;
    }
    // Cut to whole units; the small error of the float products must not lose a unit.
    c.width = std::floor(sw + 1e-9);
    c.height = std::floor(sh + 1e-9);
    c.rootX = (c.width - 800) / 2;
    return c;
}

}  // namespace pv::game

namespace pv::game {

Rect screenArea() {
    auto& k = StaticKeyEngine::key;
    // The minimums keep the box at least as large as the canvas, even while the stored sizes are
    // still zero.
    const double w = std::max(800.0, k.LUMO_WIDTH), h = std::max(480.0, k.LUMO_HEIGHT);
    return {(800 - w) / 2, 0, w, h};
}

}  // namespace pv::game
