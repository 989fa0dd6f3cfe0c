#pragma once
// Draws textured and coloured triangles through SDL_RenderGeometry, mapping
// display-stage units to device pixels.
#include <cstdint>
#include <vector>

#include "platform/display/Texture.hpp"
#include "platform/geom/Geom.hpp"

struct SDL_Renderer;

namespace pv {

// How drawn pixels combine with what is below: replace, cover by alpha, or add
// light (glows, sparks).
enum class BlendMode { Opaque, Normal, Add };

struct MeshVertex {
    Vec2 pos;     // node space
    Vec2 uv;      // texture units of the whole GPU texture, 0..1 (ignored without texture)
    uint32_t argb = 0xFFFFFFFF;
};

class RenderContext {
public:
    RenderContext(SDL_Renderer* r, double unitToPixelX, double unitToPixelY);

    SDL_Renderer* renderer() const { return renderer_; }

    // A rectangle of `tex` (region `src` in the texture's own units) drawn over
    // `dst` in node space. Without a texture, a solid rectangle of `rgb`.
    void drawQuad(const Texture* tex, const Rect& src, const Rect& dst, const Matrix& m, uint32_t rgb,
                  double alpha, bool blend);
    void drawMesh(const Texture* tex, const std::vector<MeshVertex>& verts, const std::vector<int>& indices,
                  const Matrix& m, uint32_t rgb, double alpha, bool blend);
    void drawMesh(const Texture* tex, const std::vector<MeshVertex>& verts, const std::vector<int>& indices,
                  const Matrix& m, uint32_t rgb, double alpha, BlendMode mode);

    // Clipping in root space; returns false when nothing is left to draw.
    bool pushClip(const Rect& rootRect);
    void popClip();

    int drawCalls() const { return drawCalls_; }

private:
    void applyClip();
    SDL_Renderer* renderer_;
    double sx_, sy_;
    bool snap_ = false;
    std::vector<Rect> clips_;
    int drawCalls_ = 0;
};

}  // namespace pv
