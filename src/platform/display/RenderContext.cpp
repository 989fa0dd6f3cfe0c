#include "platform/display/RenderContext.hpp"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <map>
#include <tuple>

namespace pv {

static_assert(sizeof(GeometryBuffer::Vertex) == sizeof(SDL_Vertex) &&
                  offsetof(GeometryBuffer::Vertex, r) == offsetof(SDL_Vertex, color) &&
                  offsetof(GeometryBuffer::Vertex, u) == offsetof(SDL_Vertex, tex_coord),
              "the batch's vertices go to SDL as they are");

namespace {
inline uint8_t channel(uint32_t v, int shift) { return static_cast<uint8_t>((v >> shift) & 0xFF); }
inline uint8_t mul(uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); }

// std::round (halves away from zero) without a library call.
inline double roundHalfAway(double x) {
    if (!(std::abs(x) < 4e15)) return std::round(x);
    double t = static_cast<double>(static_cast<int64_t>(x));
    double f = x - t;
    return f >= 0.5 ? t + 1 : f <= -0.5 ? t - 1 : t;
}

// SDL's software rasteriser works out texture coordinates in 32-bit integers:
// past about 2^29 for (texture side in pixels) x (twice the triangle's area in
// pixels) they overflow, and a large picture turned on a dense screen samples
// memory outside its texture (stripes, or a crash). Triangles are kept well
// below that by cutting them in halves.
constexpr double kMaxSoftwareTriangleLoad = double(1 << 27);

SDL_BlendMode sdlMode(BlendMode m) {
    return m == BlendMode::Normal ? SDL_BLENDMODE_BLEND : m == BlendMode::Add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_NONE;
}
}  // namespace

RenderContext::RenderContext(SDL_Renderer* r, double unitToPixelX, double unitToPixelY, GeometryBuffer* buffer)
    : renderer_(r), sx_(unitToPixelX), sy_(unitToPixelY), buf_(buffer ? buffer : &own_) {
    // SDL's software rasteriser leaves a pixel column open between triangles
    // that share an edge at a fractional position (the slices of a scale-9
    // picture); on whole pixels they meet. GPUs need no help.
    SDL_RendererInfo info;
    snap_ = r && SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    buf_->verts.clear();
    buf_->indices.clear();
}

RenderContext::~RenderContext() { flush(); }

void RenderContext::drawQuad(const Texture* tex, const Rect& src, const Rect& dst, const Matrix& m, uint32_t rgb,
                             double alpha, bool blend) {
    MeshVertex v[4];
    if (quadCorners(tex, src, dst, v)) drawCorners(tex, v, m, rgb, alpha, blend);
}

bool RenderContext::quadCorners(const Texture* tex, const Rect& src, const Rect& dst, MeshVertex (&v)[4]) {
    Rect s = src, d = dst;
    if (tex && *tex && tex->trimmed()) {
        // Only the part of the picture that has pixels is drawn.
        const Rect& in = tex->inner();
        double l = std::max(s.x, in.x), t = std::max(s.y, in.y);
        double r = std::min(s.right(), in.right()), b = std::min(s.bottom(), in.bottom());
        if (r <= l || b <= t || s.width <= 0 || s.height <= 0) return false;
        double kx = d.width / s.width, ky = d.height / s.height;
        d = {d.x + (l - s.x) * kx, d.y + (t - s.y) * ky, (r - l) * kx, (b - t) * ky};
        s = {l, t, r - l, b - t};
    }
    v[0].pos = {d.x, d.y};
    v[1].pos = {d.right(), d.y};
    v[2].pos = {d.right(), d.bottom()};
    v[3].pos = {d.x, d.bottom()};
    if (tex && *tex) {
        Vec2 a, c;
        tex->uvSpan(s, a, c);
        v[0].uv = {a.x, a.y};
        v[1].uv = {c.x, a.y};
        v[2].uv = {c.x, c.y};
        v[3].uv = {a.x, c.y};
    }
    return true;
}

void RenderContext::drawCorners(const Texture* tex, const MeshVertex (&v)[4], const Matrix& m, uint32_t rgb,
                                double alpha, bool blend) {
    static const int idx[6]{0, 1, 2, 0, 2, 3};
    // SDL copies an upright rectangle as a block, whatever its size: only a
    // turned or sheared one goes through the triangle rasteriser.
    const bool upright = m.b == 0 && m.c == 0;
    addTriangles(tex, v, 4, idx, 6, m, rgb, alpha, blend ? BlendMode::Normal : BlendMode::Opaque, !upright);
}

void RenderContext::drawMesh(const Texture* tex, const std::vector<MeshVertex>& verts, const std::vector<int>& indices,
                             const Matrix& m, uint32_t rgb, double alpha, bool blend) {
    drawMesh(tex, verts.data(), verts.size(), indices.data(), indices.size(), m, rgb, alpha,
             blend ? BlendMode::Normal : BlendMode::Opaque);
}

void RenderContext::drawMesh(const Texture* tex, const std::vector<MeshVertex>& verts, const std::vector<int>& indices,
                             const Matrix& m, uint32_t rgb, double alpha, BlendMode blendMode) {
    drawMesh(tex, verts.data(), verts.size(), indices.data(), indices.size(), m, rgb, alpha, blendMode);
}

void RenderContext::drawMesh(const Texture* tex, const MeshVertex* verts, size_t vertCount, const int* indices,
                             size_t indexCount, const Matrix& m, uint32_t rgb, double alpha, BlendMode blendMode) {
    addTriangles(tex, verts, vertCount, indices, indexCount, m, rgb, alpha, blendMode, true);
}

void RenderContext::addTriangles(const Texture* tex, const MeshVertex* verts, size_t vertCount, const int* indices,
                                 size_t indexCount, const Matrix& m, uint32_t rgb, double alpha, BlendMode blendMode,
                                 bool mayNeedCutting) {
    if (vertCount == 0 || indexCount == 0) return;
    const bool textured = tex && *tex;
    const GpuTexture* gpu = textured ? tex->gpu() : nullptr;
    if (gpu && !gpu->sdl()) return;  // a picture that could not be made draws nothing
    if (!buf_->indices.empty() && (!batching_ || gpu != batchTex_.gpu() || blendMode != batchMode_)) flush();
    if (buf_->indices.empty()) {
        batchTex_ = textured ? *tex : Texture{};
        batchMode_ = blendMode;
    }
    const int base = static_cast<int>(buf_->verts.size());
    const uint8_t tr = channel(rgb, 16), tg = channel(rgb, 8), tb = channel(rgb, 0);
    const double a = std::clamp(alpha, 0.0, 1.0);
    buf_->verts.resize(buf_->verts.size() + vertCount);
    GeometryBuffer::Vertex* out = buf_->verts.data() + base;
    // Vertices mostly share one colour: work it out once per colour.
    uint32_t lastArgb = ~verts[0].argb;
    uint8_t cr = 0, cg = 0, cb = 0, ca = 0;
    for (size_t i = 0; i < vertCount; ++i) {
        const MeshVertex& mv = verts[i];
        Vec2 p = m.apply(mv.pos);
        double px = p.x * sx_, py = p.y * sy_;
        if (snap_) {
            px = roundHalfAway(px);
            py = roundHalfAway(py);
        }
        if (mv.argb != lastArgb) {
            lastArgb = mv.argb;
            cr = mul(channel(mv.argb, 16), tr);
            cg = mul(channel(mv.argb, 8), tg);
            cb = mul(channel(mv.argb, 0), tb);
            ca = static_cast<uint8_t>(std::lround(channel(mv.argb, 24) * a));
        }
        out[i] = {static_cast<float>(px),      static_cast<float>(py),     cr, cg, cb, ca,
                  static_cast<float>(mv.uv.x), static_cast<float>(mv.uv.y)};
    }
    const size_t first = buf_->indices.size();
    buf_->indices.resize(first + indexCount);
    int* idx = buf_->indices.data() + first;
    for (size_t i = 0; i < indexCount; ++i) idx[i] = base + indices[i];
    if (snap_ && gpu && mayNeedCutting) keepTrianglesInRange(first, std::max(gpu->width(), gpu->height()));
    if (!batching_) flush();
}

void RenderContext::keepTrianglesInRange(size_t firstIndex, int textureSide) {
    auto& v = buf_->verts;
    auto& idx = buf_->indices;
    auto load = [&](int i0, int i1, int i2) {
        const auto &a = v[static_cast<size_t>(i0)], &b = v[static_cast<size_t>(i1)], &c = v[static_cast<size_t>(i2)];
        const double area2 = std::abs(double(b.x - a.x) * (c.y - a.y) - double(b.y - a.y) * (c.x - a.x));
        return area2 * textureSide;
    };
    // Most triangles are far below the limit: only look further when one is not.
    size_t t = firstIndex;
    while (t + 2 < idx.size() && load(idx[t], idx[t + 1], idx[t + 2]) < kMaxSoftwareTriangleLoad) t += 3;
    if (t + 2 >= idx.size()) return;
    std::vector<int> out(idx.begin() + static_cast<long>(t), idx.end());
    idx.resize(t);
    // Each triangle over the limit is cut at the middle of its longest side. The
    // two triangles of a quad share that side (the diagonal) and halve alike, so
    // their cuts meet without gaps.
    std::vector<std::array<int, 3>> work;
    std::map<std::pair<int, int>, int> middles;  // a side's middle vertex, made once for both its triangles
    for (size_t k = 0; k + 2 < out.size(); k += 3) {
        work.push_back({out[k], out[k + 1], out[k + 2]});
        while (!work.empty()) {
            auto [i0, i1, i2] = work.back();
            work.pop_back();
            if (load(i0, i1, i2) < kMaxSoftwareTriangleLoad) {
                // An empty triangle after each: SDL takes two triangles in a row
                // that share a side for a rectangle to copy, which the halves are not.
                idx.insert(idx.end(), {i0, i1, i2, i0, i0, i0});
                continue;
            }
            auto len = [&](int p, int q) {
                const auto &a = v[static_cast<size_t>(p)], &b = v[static_cast<size_t>(q)];
                return double(a.x - b.x) * (a.x - b.x) + double(a.y - b.y) * (a.y - b.y);
            };
            // Rotate so that i0-i1 is the longest side.
            const double l01 = len(i0, i1), l12 = len(i1, i2), l20 = len(i2, i0);
            if (l12 >= l01 && l12 >= l20) std::tie(i0, i1, i2) = std::make_tuple(i1, i2, i0);
            else if (l20 >= l01 && l20 >= l12) std::tie(i0, i1, i2) = std::make_tuple(i2, i0, i1);
            const auto key = std::minmax(i0, i1);
            auto [it, made] = middles.try_emplace(key, static_cast<int>(v.size()));
            if (made) {
                const GeometryBuffer::Vertex a = v[static_cast<size_t>(i0)], b = v[static_cast<size_t>(i1)];
                auto mid8 = [](uint8_t p, uint8_t q) { return static_cast<uint8_t>((p + q + 1) / 2); };
                float mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
                mx = static_cast<float>(roundHalfAway(mx));
                my = static_cast<float>(roundHalfAway(my));
                v.push_back({mx, my, mid8(a.r, b.r), mid8(a.g, b.g), mid8(a.b, b.b), mid8(a.a, b.a), (a.u + b.u) / 2,
                             (a.v + b.v) / 2});
            }
            const int m = it->second;
            work.push_back({i0, m, i2});
            work.push_back({m, i1, i2});
        }
    }
}

void RenderContext::flush() {
    if (buf_->indices.empty()) return;
    ++drawCalls_;
    if (renderer_) {
        SDL_Texture* t = batchTex_ ? batchTex_.gpu()->sdl() : nullptr;
        SDL_BlendMode mode = sdlMode(batchMode_);
        if (t) SDL_SetTextureBlendMode(t, mode);
        else SDL_SetRenderDrawBlendMode(renderer_, mode);
        SDL_RenderGeometry(renderer_, t, reinterpret_cast<const SDL_Vertex*>(buf_->verts.data()),
                           static_cast<int>(buf_->verts.size()), buf_->indices.data(),
                           static_cast<int>(buf_->indices.size()));
        if (t && mode != SDL_BLENDMODE_BLEND) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    }
    buf_->verts.clear();
    buf_->indices.clear();
    batchTex_ = Texture{};
}

bool RenderContext::pushClip(const Rect& rootRect) {
    Rect px{rootRect.x * sx_, rootRect.y * sy_, rootRect.width * sx_, rootRect.height * sy_};
    if (!clips_.empty()) {
        const Rect& top = clips_.back();
        double l = std::max(px.x, top.x), t = std::max(px.y, top.y);
        double r = std::min(px.right(), top.right()), b = std::min(px.bottom(), top.bottom());
        px = {l, t, std::max(0.0, r - l), std::max(0.0, b - t)};
    }
    if (px.empty()) return false;
    flush();
    clips_.push_back(px);
    applyClip();
    return true;
}

void RenderContext::popClip() {
    flush();
    if (!clips_.empty()) clips_.pop_back();
    applyClip();
}

void RenderContext::applyClip() {
    if (!renderer_) return;
    if (clips_.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const Rect& c = clips_.back();
    SDL_Rect r{static_cast<int>(std::floor(c.x)), static_cast<int>(std::floor(c.y)),
               static_cast<int>(std::ceil(c.right()) - std::floor(c.x)),
               static_cast<int>(std::ceil(c.bottom()) - std::floor(c.y))};
    SDL_RenderSetClipRect(renderer_, &r);
}

}  // namespace pv
