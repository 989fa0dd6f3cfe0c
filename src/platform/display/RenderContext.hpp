#pragma once
// Draws textured and coloured triangles through SDL_RenderGeometry, mapping
// display-stage units to device pixels. Consecutive draws with the same texture
// and blend mode are gathered into one vertex buffer and go out as one call.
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
    Vec2 pos;  // node space
    Vec2 uv;   // texture units of the whole GPU texture, 0..1 (ignored without texture)
    uint32_t argb = 0xFFFFFFFF;
};

// The vertices and indices of the batch being gathered. Kept by whoever renders
// frame after frame, so the buffers grow once and are reused.
struct GeometryBuffer {
    struct Vertex {
        float x, y;
        uint8_t r, g, b, a;
        float u, v;
    };  // the layout of SDL_Vertex
    std::vector<Vertex> verts;
    std::vector<int> indices;
};

class RenderContext {
public:
    // Without a renderer nothing is drawn, but everything else runs (draw calls
    // are still counted): the tree's own cost, measured alone.
    RenderContext(SDL_Renderer* r, double unitToPixelX, double unitToPixelY, GeometryBuffer* buffer = nullptr);
    ~RenderContext();
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    SDL_Renderer* renderer() const { return renderer_; }

    // A rectangle of `tex` (region `src` in the texture's own units) drawn over
    // `dst` in node space. Without a texture, a solid rectangle of `rgb`.
    void drawQuad(const Texture* tex, const Rect& src, const Rect& dst, const Matrix& m, uint32_t rgb, double alpha,
                  bool blend);
    // The corners of such a rectangle in node space with their texture
    // coordinates, clockwise from the top left; false when nothing of it shows.
    // A picture that stays the same can keep them and draw them again and again.
    static bool quadCorners(const Texture* tex, const Rect& src, const Rect& dst, MeshVertex (&corners)[4]);
    void drawCorners(const Texture* tex, const MeshVertex (&corners)[4], const Matrix& m, uint32_t rgb, double alpha,
                     bool blend);
    void drawMesh(const Texture* tex, const std::vector<MeshVertex>& verts, const std::vector<int>& indices,
                  const Matrix& m, uint32_t rgb, double alpha, bool blend);
    void drawMesh(const Texture* tex, const std::vector<MeshVertex>& verts, const std::vector<int>& indices,
                  const Matrix& m, uint32_t rgb, double alpha, BlendMode mode);
    void drawMesh(const Texture* tex, const MeshVertex* verts, size_t vertCount, const int* indices, size_t indexCount,
                  const Matrix& m, uint32_t rgb, double alpha, BlendMode mode);

    // Clipping in root space; returns false when nothing is left to draw.
    bool pushClip(const Rect& rootRect);
    void popClip();

    // Sends the gathered batch (done by itself before anything that would
    // change how it draws, and at the end).
    void flush();
    // Off: every quad and mesh is its own call, as simple drawing does.
    void setBatching(bool on) { batching_ = on; }

    int drawCalls() const { return drawCalls_; }

private:
    void applyClip();
    void addTriangles(const Texture* tex, const MeshVertex* verts, size_t vertCount, const int* indices,
                      size_t indexCount, const Matrix& m, uint32_t rgb, double alpha, BlendMode mode,
                      bool mayNeedCutting);
    // Software rendering: cuts the batch's triangles from `firstIndex` on until
    // each is small enough for the rasteriser to sample a texture that large.
    void keepTrianglesInRange(size_t firstIndex, int textureSide);
    SDL_Renderer* renderer_;
    double sx_, sy_;
    bool snap_ = false;
    bool batching_ = true;
    std::vector<Rect> clips_;
    int drawCalls_ = 0;
    GeometryBuffer own_;
    GeometryBuffer* buf_;
    Texture batchTex_;  // keeps the batch's texture alive until it is sent
    BlendMode batchMode_ = BlendMode::Normal;
};

}  // namespace pv
