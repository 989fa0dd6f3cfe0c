#include "game/custom/MultiAlign.hpp"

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
    return convertStageRadio(value);
}

Vec2 MultiAlign::getMultiPos(const std::string& type, double w, double h) {
    auto& k = StaticKeyEngine::key;
    const double W = k.STAGE_WIDTH, H = k.STAGE_HEIGHT;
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
    if (w == 0 || h == 0) return {2, 800, 480, 0};
    double sw = w, sh = h;
    if (800.0 / sw > 480.0 / sh) {
        c.alignType = 1;
        sw *= 800.0 / w;
        sh *= 800.0 / w;
    } else {
        c.alignType = 2;
        sw *= 480.0 / h;
        sh *= 480.0 / h;
    }
    // Cut to whole units; the small error of the float products must not lose a unit.
    c.width = std::floor(sw + 1e-9);
    c.height = std::floor(sh + 1e-9);
    c.rootX = c.alignType == 2 ? (c.width - 800) / 2 : 0;
    return c;
}

}  // namespace pv::game
