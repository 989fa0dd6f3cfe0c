/*
 * Builds a pie-shaped part of a rectangle as triangles around its centre. Setting an angle or
 * ratio rebuilds the whole mesh: rebuild cuts the angle into eighths of a turn, and pointOnBounds
 * finds where each cut meets the rectangle's edge.
 */
#include "game/custom/RadialQuad.hpp"

#include <algorithm>
#include <cmath>

namespace pv::game {

RadialQuad::RadialQuad(double width, double height, uint32_t colour, double startAngle)
    : width_(width), height_(height), startAngle_(startAngle) {
    setColor(colour);
    setFrame(Rect{0, 0, width, height});
    rebuild();
}

void RadialQuad::setAngle(double a) {
    angle_ = a;
    rebuild();
}

void RadialQuad::setRatio(double r) { setAngle(std::clamp(r, 0.0, 1.0) * 2 * kPi); }

Vec2 RadialQuad::normalizedPoint(double a) {
    double t = std::fmod(a, 2 * kPi);
    // fmod keeps the sign of its input, so a negative angle is moved up into one full turn.
    if (t < 0) t += 2 * kPi;
    int k = static_cast<int>(std::floor(t / PI4)) % 8;
    double rem = std::fmod(t, PI4);
    // Odd eighths measure back from their end, which keeps u within 0 to 1. At 60 degrees k is 1
    // and the rest is 15, so u is tan(30), about 0.577, and the point is (0.577, 1).
    double u = (k % 2 == 0) ? std::tan(rem) : std::tan(PI4 - rem);
    switch (k) {
        case 0:
            return {1, u};
        case 1:
            return {u, 1};
        case 2:
            return {-u, 1};
        case 3:
            return {-1, u};
        case 4:
            return {-1, -u};
        case 5:
            return {-u, -1};
        case 6:
            return {u, -1};
        default:
            return {1, -u};
    }
}

Vec2 RadialQuad::pointOnBounds(double t) const {
    Vec2 p = normalizedPoint(t);
    return {(p.x + 1) * width_ / 2, (p.y + 1) * height_ / 2};
}

void RadialQuad::rebuild() {
    auto& verts = vertices();
    auto& idx = indices();
    verts.clear();
    idx.clear();
    // An angle of zero or less leaves the mesh empty, so nothing is shown.
    if (angle_ <= 0) return;
    const Rect frame = texture() ? texture()->region() : Rect{};
    auto uvOf = [&](Vec2 p) -> Vec2 {
        Vec2 uv{p.x / width_, p.y / height_};
        if (!texture()) return uv;
        // Into the texture's frame on its GPU texture.
        double gw = texture()->gpu()->width(), gh = texture()->gpu()->height();
        return {(frame.x + uv.x * frame.width) / gw, (frame.y + uv.y * frame.height) / gh};
    };
    MeshVertex centre;
    centre.pos = {width_ / 2, height_ / 2};
    centre.uv = uvOf(centre.pos);
    verts.push_back(centre);
    // The small subtraction keeps rounding error from adding an empty extra segment when the angle
    // is a whole number of eighths.
    const int segments = static_cast<int>(std::ceil(angle_ / PI4 - 1e-12));
    for (int s = 0; s < segments; ++s) {
        double a = s * PI4;
        // The last segment ends at the angle itself: 100 degrees makes 3 segments, the third from
        // 90 to 100.
        double b = std::min(a + PI4, angle_);
        MeshVertex first, second;
        first.pos = pointOnBounds(b + startAngle_);
        first.uv = uvOf(first.pos);
        second.pos = pointOnBounds(a + startAngle_);
        second.uv = uvOf(second.pos);
        int i = static_cast<int>(verts.size());
        verts.push_back(first);
        verts.push_back(second);
        idx.insert(idx.end(), {0, i, i + 1});
    }
}

RadialImage::RadialImage(const Texture& texture) : RadialQuad(texture.width(), texture.height(), 0xFFFFFF) {
    setTexture(texture);
    // The base constructor built its mesh before a texture was set, so the coordinates must be
    // worked out again for the texture's region.
    rebuild();
}

}  // namespace pv::game
