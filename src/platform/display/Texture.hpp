#pragma once
// Textures as values: a shared GPU texture, the region of it a picture uses, and
// the picture's metadata (name, scale-9 grid) shared by every copy.
#include <memory>
#include <optional>
#include <string>

#include "platform/geom/Geom.hpp"

struct SDL_Texture;
struct SDL_Renderer;
struct SDL_Surface;

namespace pv {

class GpuTexture {
public:
    GpuTexture(SDL_Texture* tex, int width, int height) : tex_(tex), width_(width), height_(height) {}
    ~GpuTexture();
    GpuTexture(const GpuTexture&) = delete;
    GpuTexture& operator=(const GpuTexture&) = delete;

    SDL_Texture* sdl() const { return tex_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    SDL_Texture* tex_;
    int width_, height_;
};

struct TextureMeta {
    std::string name;
    std::optional<Rect> scale9;  // in the picture's own units
};

class Texture {
public:
    Texture() = default;
    // `region` is in GPU pixels; `scale` is GPU pixels per picture unit (a picture
    // rasterised at twice the size for a dense screen keeps its size in units).
    Texture(std::shared_ptr<GpuTexture> gpu, Rect region, std::shared_ptr<TextureMeta> meta = nullptr,
            double scale = 1)
        : gpu_(std::move(gpu)), region_(region), meta_(meta ? std::move(meta) : std::make_shared<TextureMeta>()),
          scale_(scale > 0 ? scale : 1) {}

    // Makes a texture from a surface (which stays the caller's). When `packed16`
    // the pixels are first reduced to 4 bits per channel (RGBA4444), the format
    // phones keep their pictures in.
    static std::optional<Texture> fromSurface(SDL_Renderer* renderer, SDL_Surface* surface,
                                              bool packed16 = false, std::string name = {}, double scale = 1);
    // A texture of one solid colour (0xAARRGGBB), w by h pixels.
    static std::optional<Texture> solid(SDL_Renderer* renderer, int w, int h, uint32_t argb);

    explicit operator bool() const { return gpu_ != nullptr; }
    double width() const { return region_.width / scale_; }
    double height() const { return region_.height / scale_; }
    double scale() const { return scale_; }
    const Rect& region() const { return region_; }
    GpuTexture* gpu() const { return gpu_.get(); }
    const std::string& name() const { static const std::string none; return meta_ ? meta_->name : none; }
    const std::optional<Rect>& scale9Grid() const { static const std::optional<Rect> none; return meta_ ? meta_->scale9 : none; }
    // Binding a grid changes it for every picture made of this texture afterwards.
    void setScale9Grid(std::optional<Rect> grid) { if (meta_) meta_->scale9 = grid; }

    // A sub-region (in this texture's units), sharing the GPU texture.
    Texture subTexture(const Rect& r) const;

    bool operator==(const Texture& o) const { return gpu_ == o.gpu_ && region_ == o.region_; }

private:
    std::shared_ptr<GpuTexture> gpu_;
    Rect region_;
    std::shared_ptr<TextureMeta> meta_;
    double scale_ = 1;
};

}  // namespace pv
