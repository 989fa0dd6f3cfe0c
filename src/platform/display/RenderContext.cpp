#include "platform/display/RenderContext.hpp"

#include <SDL.h>

#include <cmath>

namespace pv {

namespace {
uint8_t channel(uint32_t v, int shift) { return static_cast<uint8_t>((v >> shift) & 0xFF); }

SDL_Color modulate(uint32_t argb, uint32_t tint, double alpha) {
    auto mul = [](uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); };
    return SDL_Color{mul(channel(argb, 16), channel(tint, 16)), mul(channel(argb, 8), channel(tint, 8)),
                     mul(channel(argb, 0), channel(tint, 0)),
                     static_cast<uint8_t>(std::lround(channel(argb, 24) * std::clamp(alpha, 0.0, 1.0)))};
}
}  // namespace

RenderContext::RenderContext(SDL_Renderer* r, double unitToPixelX, double unitToPixelY)
    : renderer_(r), sx_(unitToPixelX), sy_(unitToPixelY) {
    // SDL's software rasteriser leaves a pixel column open between triangles
    // that share an edge at a fractional position (the slices of a scale-9
    // picture); on whole pixels they meet. GPUs need no help.
    SDL_RendererInfo info;
    snap_ = r && SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

void RenderContext::drawQuad(const Texture* tex, const Rect& src, const Rect& dst, const Matrix& m,
                             uint32_t rgb, double alpha, bool blend) {
    std::vector<MeshVertex> v(4);
    v[0].pos = {dst.x, dst.y};
    v[1].pos = {dst.right(), dst.y};
    v[2].pos = {dst.right(), dst.bottom()};
    v[3].pos = {dst.x, dst.bottom()};
    if (tex && *tex) {
        double tw = tex->gpu()->width(), th = tex->gpu()->height();
        double k = tex->scale();
        double u0 = (tex->region().x + src.x * k) / tw, v0 = (tex->region().y + src.y * k) / th;
        double u1 = (tex->region().x + src.right() * k) / tw, v1 = (tex->region().y + src.bottom() * k) / th;
        v[0].uv = {u0, v0};
        v[1].uv = {u1, v0};
        v[2].uv = {u1, v1};
        v[3].uv = {u0, v1};
    }
    static const std::vector<int> idx{0, 1, 2, 0, 2, 3};
    drawMesh(tex, v, idx, m, rgb, alpha, blend);
}

void RenderContext::drawMesh(const Texture* tex, const std::vector<MeshVertex>& verts,
                             const std::vector<int>& indices, const Matrix& m, uint32_t rgb, double alpha,
                             bool blend) {
    drawMesh(tex, verts, indices, m, rgb, alpha, blend ? BlendMode::Normal : BlendMode::Opaque);
}

void RenderContext::drawMesh(const Texture* tex, const std::vector<MeshVertex>& verts,
                             const std::vector<int>& indices, const Matrix& m, uint32_t rgb, double alpha,
                             BlendMode blendMode) {
    if (verts.empty() || indices.empty()) return;
    std::vector<SDL_Vertex> out(verts.size());
    for (size_t i = 0; i < verts.size(); ++i) {
        Vec2 p = m.apply(verts[i].pos);
        double px = p.x * sx_, py = p.y * sy_;
        if (snap_) {
            px = std::round(px);
            py = std::round(py);
        }
        out[i].position = {static_cast<float>(px), static_cast<float>(py)};
        out[i].color = modulate(verts[i].argb, rgb, alpha);
        out[i].tex_coord = {static_cast<float>(verts[i].uv.x), static_cast<float>(verts[i].uv.y)};
    }
    SDL_Texture* t = (tex && *tex) ? tex->gpu()->sdl() : nullptr;
    SDL_BlendMode mode = blendMode == BlendMode::Normal ? SDL_BLENDMODE_BLEND
                         : blendMode == BlendMode::Add  ? SDL_BLENDMODE_ADD
                                                        : SDL_BLENDMODE_NONE;
    if (t) SDL_SetTextureBlendMode(t, mode);
    else SDL_SetRenderDrawBlendMode(renderer_, mode);
    SDL_RenderGeometry(renderer_, t, out.data(), static_cast<int>(out.size()), indices.data(),
                       static_cast<int>(indices.size()));
    if (t && mode != SDL_BLENDMODE_BLEND) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    ++drawCalls_;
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
    clips_.push_back(px);
    applyClip();
    return true;
}

void RenderContext::popClip() {
    if (!clips_.empty()) clips_.pop_back();
    applyClip();
}

void RenderContext::applyClip() {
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
