/*
 * Draws a picture through a mask, as a mesh whose texture coordinates follow the loader's box.
 * setAlphaMask turns a mask picture into horizontal runs of shown pixels; setMask gives a rounded
 * rectangle instead. draw uses the runs when there are some and otherwise fans triangles over
 * maskOutline. The mask and the box share the loader's units, so the mask selects a part of the
 * picture without scaling it.
 */
#include "game/custom/MaskedImageLoader.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/display/RenderContext.hpp"

#include <SDL_image.h>

namespace pv::game {

namespace {
// Steps per quarter circle, so a rounded corner has 9 points and the whole outline 36.
constexpr int kCornerSteps = 8;

// Where a point of the stretched picture (0..out) falls in the picture
// (0..in), through a scale-9 slice [lo, lo + mid) that takes up the stretch.
double unstretch(double p, double out, double in, double lo, double mid) {
    const double hi = in - lo - mid;
    // Without a middle slice, or with no room beyond the two fixed ends, the whole length is
    // scaled evenly. This also keeps the division below from reaching zero.
    if (mid <= 0 || out <= lo + hi) return p * in / out;
    if (p < lo) return p;
    if (p >= out - hi) return in - (out - p);
    // The ends keep their size and the middle takes the stretch. With in 40, lo 10, mid 20 and out
    // 100, p 5 stays 5, p 95 gives 35, and p 50 gives 10 + 40 * 20 / 80 = 20.
    return lo + (p - lo) * mid / (out - lo - hi);
}
}  // namespace

std::optional<AlphaPixels> readAlphaPixels(const std::string& file) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) return std::nullopt;
    // RGBA32 fixes the byte order as R, G, B, A on every platform, so the alpha is byte 3 of each
    // pixel.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return std::nullopt;
    AlphaPixels out;
    out.width = rgba->w;
    out.height = rgba->h;
    out.alpha.resize(size_t(out.width) * size_t(out.height));
    SDL_LockSurface(rgba);
    for (int y = 0; y < out.height; ++y) {
        // Rows are stepped by pitch because a surface row may be padded beyond width * 4 bytes.
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch);
        for (int x = 0; x < out.width; ++x) out.alpha[size_t(y) * size_t(out.width) + size_t(x)] = row[x * 4 + 3];
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return out;
}

void MaskedImageLoader::setAlphaMask(const AlphaPixels& pic, const Rect& grid, const Rect& box, double threshold) {
    runs_.clear();
    mask_ = box;
    radius_ = 0;
    markDirty();
    // The old runs are already gone here, so an unusable picture leaves the plain rectangle of box
    // as the mask.
    if (pic.width <= 0 || pic.height <= 0 || pic.alpha.size() < size_t(pic.width) * size_t(pic.height)) return;
    const int rows = int(std::ceil(box.height)), cols = int(std::ceil(box.width));
    // The threshold becomes a rounded byte: 0.5 gives 128, and 0 lets every pixel pass.
    const auto pass = uint8_t(std::clamp(threshold, 0.0, 1.0) * 255 + 0.5);
    for (int y = 0; y < rows; ++y) {
        // Sampling at the centre of each unit, hence the 0.5, avoids a bias towards the top left.
        const double sy = unstretch(y + 0.5, box.height, pic.height, grid.y, grid.height);
        const int py = std::clamp(int(sy), 0, pic.height - 1);
        int start = -1;
        // One step past the last column, always off, closes a run that reaches the right edge.
        for (int x = 0; x <= cols; ++x) {
            bool on = false;
            if (x < cols) {
                const double sx = unstretch(x + 0.5, box.width, pic.width, grid.x, grid.width);
                const int px = std::clamp(int(sx), 0, pic.width - 1);
                on = pic.alpha[size_t(py) * size_t(pic.width) + size_t(px)] >= pass;
            }
            if (on && start < 0) start = x;
            if (!on && start >= 0) {
                runs_.push_back({box.x + start, box.y + y, double(x - start), 1});
                start = -1;
            }
        }
    }
}

void MaskedImageLoader::setPlaceholder(std::optional<Texture> tex) {
    placeholder_ = std::move(tex);
    markDirty();
}

void MaskedImageLoader::setMask(const Rect& box, double cornerRadius) {
    mask_ = box;
    // Half the shorter side is the largest radius at which the corner arcs do not overlap: a 100 x
    // 40 box cuts 30 down to 20.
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
        // y grows downwards, so angle pi points left and rising angles turn clockwise. Corner 0
        // sweeps from left to up, and each next corner starts a quarter turn later.
        double start = std::numbers::pi * (1 + 0.5 * c);
        // A zero radius needs one point per corner, giving 4 points instead of 36 with repeats.
        int steps = r > 0 ? kCornerSteps : 0;
        for (int i = 0; i <= steps; ++i) {
            double ang = start + (std::numbers::pi / 2) * (steps ? double(i) / steps : 0);
            out.push_back({centres[c].x + r * std::cos(ang), centres[c].y + r * std::sin(ang)});
        }
    }
    return out;
}

void MaskedImageLoader::draw(RenderContext& ctx, const Matrix& m, double a) {
    const auto& tex = texture() ? texture() : placeholder_;
    auto box = contentBounds();
    if (!tex || !*tex || !box || box->empty()) return;
    std::vector<Vec2> outline = runs_.empty() ? maskOutline() : std::vector<Vec2>{};
    if (runs_.empty() && outline.size() < 3) return;

    // The picture fills the loader's box; the outline picks the part of it drawn.
    const Rect& region = tex->region();
    const double gw = tex->gpu()->width(), gh = tex->gpu()->height();
    // Points outside the loader's box are pulled to its edge, so the texture coordinates never
    // leave the picture's region and cannot pick up other pixels of a shared GPU texture.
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
    std::vector<int> idx;
    if (!runs_.empty()) {
        // One quad per run of shown pixels.
        for (const Rect& r : runs_) {
            const int first = int(verts.size());
            for (Vec2 p : {Vec2{r.x, r.y}, Vec2{r.right(), r.y}, Vec2{r.right(), r.bottom()}, Vec2{r.x, r.bottom()}})
                verts.push_back(vertex(p));
            for (int i : {0, 1, 2, 0, 2, 3}) idx.push_back(first + i);
        }
        ctx.drawMesh(&*tex, verts, idx, m, color(), a, blendEnabled());
        return;
    }
    verts.reserve(outline.size() + 1);
    // The fan starts at the mask's centre. The outline is convex, so the triangles cover it
    // without overlap.
    verts.push_back(vertex({mask_.x + mask_.width / 2, mask_.y + mask_.height / 2}));
    for (Vec2 p : outline) verts.push_back(vertex(p));
    const int n = static_cast<int>(outline.size());
    for (int i = 0; i < n; ++i) {
        idx.push_back(0);
        idx.push_back(1 + i);
        // The modulo joins the last outline point to the first: with 4 points the final triangle
        // is 0, 4, 1.
        idx.push_back(1 + (i + 1) % n);
    }
    ctx.drawMesh(&*tex, verts, idx, m, color(), a, blendEnabled());
}

}  // namespace pv::game
