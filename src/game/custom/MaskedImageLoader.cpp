#include "game/custom/MaskedImageLoader.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/display/RenderContext.hpp"

namespace pv::game {

namespace {
constexpr int kCornerSteps = 8;
}

void MaskedImageLoader::setMask(const Rect& box, double cornerRadius) {
    mask_ = box;
    radius_ = std::clamp(cornerRadius, 0.0, std::min(box.width, box.height) / 2);
    markDirty();
}

std::vector<Vec2> MaskedImageLoader::maskOutline() const {
    std::vector<Vec2> out;
    if (mask_.empty()) return out;
    const double r = radius_;
    // Corner centres clockwise from the top left, each swept over its quarter.
    const Vec2 centres[4] = {{mask_.x + r, mask_.y + r},
                             {mask_.right() - r, mask_.y + r},
                             {mask_.right() - r, mask_.bottom() - r},
                             {mask_.x + r, mask_.bottom() - r}};
    for (int c = 0; c < 4; ++c) {
        double start = std::numbers::pi * (1 + 0.5 * c);
        int steps = r > 0 ? kCornerSteps : 0;
        for (int i = 0; i <= steps; ++i) {
            double ang = start + (std::numbers::pi / 2) * (steps ? double(i) / steps : 0);
            out.push_back({centres[c].x + r * std::cos(ang), centres[c].y + r * std::sin(ang)});
        }
    }
    return out;
}

void MaskedImageLoader::draw(RenderContext& ctx, const Matrix& m, double a) {
    const auto& tex = texture();
    auto box = contentBounds();
    if (!tex || !*tex || !box || box->empty()) return;
    std::vector<Vec2> outline = maskOutline();
    if (outline.size() < 3) return;

    // The picture fills the loader's box; the outline picks the part of it drawn.
    const Rect& region = tex->region();
    const double gw = tex->gpu()->width(), gh = tex->gpu()->height();
    auto vertex = [&](Vec2 p) {
        p.x = std::clamp(p.x, box->x, box->right());
        p.y = std::clamp(p.y, box->y, box->bottom());
        double fx = (p.x - box->x) / box->width, fy = (p.y - box->y) / box->height;
        MeshVertex v;
        v.pos = p;
        v.uv = {(region.x + fx * region.width) / gw, (region.y + fy * region.height) / gh};
        return v;
    };
    std::vector<MeshVertex> verts;
    verts.reserve(outline.size() + 1);
    verts.push_back(vertex({mask_.x + mask_.width / 2, mask_.y + mask_.height / 2}));
    for (Vec2 p : outline) verts.push_back(vertex(p));
    std::vector<int> idx;
    const int n = static_cast<int>(outline.size());
    for (int i = 0; i < n; ++i) {
        idx.push_back(0);
        idx.push_back(1 + i);
        idx.push_back(1 + (i + 1) % n);
    }
    ctx.drawMesh(&*tex, verts, idx, m, color(), a, blendEnabled());
}

}  // namespace pv::game
