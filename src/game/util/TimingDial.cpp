#include "game/util/TimingDial.hpp"

#include <cmath>

#include "game/data/StaticKeyEngine.hpp"
#include "platform/display/AssetStore.hpp"

namespace pv::game {

namespace {
// One edge of the clip box: keeps the points with inside(p) true.
template <class Inside, class Cross>
std::vector<Vec2> clipEdge(const std::vector<Vec2>& in, Inside inside, Cross cross) {
    std::vector<Vec2> out;
    for (size_t i = 0; i < in.size(); ++i) {
        const Vec2 a = in[i], b = in[(i + 1) % in.size()];
        const bool ia = inside(a), ib = inside(b);
        if (ia) out.push_back(a);
        if (ia != ib) out.push_back(cross(a, b));
    }
    return out;
}
}  // namespace

std::vector<Vec2> TimingDial::needleOutline(double degrees, double width, double height) {
    const double t = degrees * kPi / 180, c = std::cos(t), s = std::sin(t);
    // The needle's corners about its pivot, turned clockwise on screen (y down).
    const double hw = kNeedleWidth / 2;
    std::vector<Vec2> poly;
    for (Vec2 p : {Vec2{-hw, -kNeedleHeight}, Vec2{hw, -kNeedleHeight}, Vec2{hw, 0}, Vec2{-hw, 0}})
        poly.push_back({kPivotX + p.x * c - p.y * s, kPivotY + p.x * s + p.y * c});
    auto atX = [](Vec2 a, Vec2 b, double x) { return Vec2{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; };
    auto atY = [](Vec2 a, Vec2 b, double y) { return Vec2{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; };
    poly = clipEdge(
        poly, [](Vec2 p) { return p.x >= 0; }, [&](Vec2 a, Vec2 b) { return atX(a, b, 0); });
    poly = clipEdge(
        poly, [&](Vec2 p) { return p.x <= width; }, [&](Vec2 a, Vec2 b) { return atX(a, b, width); });
    poly = clipEdge(
        poly, [](Vec2 p) { return p.y >= 0; }, [&](Vec2 a, Vec2 b) { return atY(a, b, 0); });
    poly = clipEdge(
        poly, [&](Vec2 p) { return p.y <= height; }, [&](Vec2 a, Vec2 b) { return atY(a, b, height); });
    return poly;
}

TimingDial::TimingDial() {
    name = "timingDial";
    auto* assets = StaticKeyEngine::key.MAIN_ASSETMANAGER;
    bg_ = make<CustomImage>(assets ? assets->getTexture("gamescreen/timing_bg") : std::nullopt);
    bg_->name = "timingBg";
    fill_ = make<Mesh>();
    fill_->name = "timingFill";
    if (auto tex = assets ? assets->getTexture("gamescreen/timing_fill") : std::nullopt) {
        fill_->setTexture(*tex);
        width_ = tex->width();
        height_ = tex->height();
        fill_->setFrame(Rect{0, 0, width_, height_});
    }
    rebuild();
}

void TimingDial::setNeedle(double degrees) {
    if (degrees == needle_) return;
    needle_ = degrees;
    rebuild();
}

void TimingDial::rebuild() {
    auto& verts = fill_->vertices();
    auto& idx = fill_->indices();
    verts.clear();
    idx.clear();
    const auto& tex = fill_->texture();
    if (!tex || !tex->gpu() || width_ <= 0 || height_ <= 0) return;
    const Rect frame = tex->region();
    const double gw = tex->gpu()->width(), gh = tex->gpu()->height();
    // The fill holds the needle drawn pointing straight up: each revealed point
    // samples the picture turned back by the needle's angle, so the needle turns
    // with the mask instead of the mask sliding over a fixed picture.
    const double t = needle_ * kPi / 180, c = std::cos(t), s = std::sin(t);
    // A fan about the centre: a plain two-triangle rectangle (the needle lying
    // flat) would be drawn by software renderers as an unturned picture copy.
    std::vector<Vec2> outline = needleOutline(needle_, width_, height_);
    if (outline.size() < 3) return;
    Vec2 centre{0, 0};
    for (Vec2 p : outline) centre = {centre.x + p.x / outline.size(), centre.y + p.y / outline.size()};
    outline.insert(outline.begin(), centre);
    outline.push_back(outline[1]);
    for (Vec2 p : outline) {
        const double dx = p.x - kPivotX, dy = p.y - kPivotY;
        const Vec2 q{kPivotX + dx * c + dy * s, kPivotY - dx * s + dy * c};
        MeshVertex v;
        v.pos = p;
        v.uv = {(frame.x + q.x / width_ * frame.width) / gw, (frame.y + q.y / height_ * frame.height) / gh};
        verts.push_back(v);
    }
    for (int i = 1; i + 1 < int(verts.size()); ++i) idx.insert(idx.end(), {0, i, i + 1});
}

}  // namespace pv::game
