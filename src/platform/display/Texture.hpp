#pragma once
// Textures as values: a shared GPU texture, the region of it a picture uses, and
// the picture's metadata (name, scale-9 grid) shared by every copy.
#include <functional>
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
    // A texture whose pixels are made when first used: `resolve` fills it
    // (through `fill`) or leaves it empty when the picture cannot be made.
    explicit GpuTexture(std::function<void()> resolve) : resolve_(std::move(resolve)) {}
    ~GpuTexture();
    GpuTexture(const GpuTexture&) = delete;
    GpuTexture& operator=(const GpuTexture&) = delete;

    SDL_Texture* sdl() const {
        ensure();
        return real_ ? real_->sdl() : tex_;
    }
    int width() const {
        ensure();
        return real_ ? real_->width() : width_;
    }
    int height() const {
        ensure();
        return real_ ? real_->height() : height_;
    }
    bool resolved() const { return !resolve_; }

    // Where a whole picture's pixels lie: in the GPU texture, and in the picture's units.
    struct Frame {
        Rect region;
        Rect inner;
    };
    const std::optional<Frame>& frame() const {
        ensure();
        return frame_;
    }

    // Gives a waiting texture its pixels (those of `real`) and frame.
    void fill(std::shared_ptr<GpuTexture> real, Frame frame);
    // Leaves a waiting texture empty for good (its maker is gone).
    void abandon() { resolve_ = nullptr; }

private:
    void ensure() const {
        if (resolve_) {
            auto fn = std::move(resolve_);
            resolve_ = nullptr;
            fn();
        }
    }
    SDL_Texture* tex_ = nullptr;
    int width_ = 0, height_ = 0;
    mutable std::function<void()> resolve_;
    std::shared_ptr<GpuTexture> real_;
    std::optional<Frame> frame_;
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
    Texture(std::shared_ptr<GpuTexture> gpu, Rect region, std::shared_ptr<TextureMeta> meta = nullptr, double scale = 1)
        : gpu_(std::move(gpu)),
          region_(region),
          meta_(meta ? std::move(meta) : std::make_shared<TextureMeta>()),
          scale_(scale > 0 ? scale : 1),
          size_{region.width / scale_, region.height / scale_},
          inner_{0, 0, size_.x, size_.y} {}

    // The same pixels as a picture of `width` x `height` units whose region
    // covers only `inner` of it (a picture trimmed of its empty border, or one
    // rasterised at a scale that does not divide its size into whole pixels).
    Texture framed(double width, double height, const Rect& inner) const;
    // The same pixels under another name, with metadata of its own.
    Texture renamed(std::string name) const;

    // Makes a texture from a surface (which stays the caller's). When `packed16`
    // the pixels are first reduced to 4 bits per channel (RGBA4444), the format
    // phones keep their pictures in.
    static std::optional<Texture> fromSurface(SDL_Renderer* renderer, SDL_Surface* surface, bool packed16 = false,
                                              std::string name = {}, double scale = 1);
    // A whole picture `width` x `height` units whose pixels `gpu` makes when first used.
    static Texture deferred(std::shared_ptr<GpuTexture> gpu, double width, double height, std::string name,
                            double scale);
    // A texture of one solid colour (0xAARRGGBB), w by h pixels.
    static std::optional<Texture> solid(SDL_Renderer* renderer, int w, int h, uint32_t argb);

    explicit operator bool() const { return gpu_ != nullptr; }
    double width() const { return size_.x; }
    double height() const { return size_.y; }
    // Where the region lies in the picture, in its units (the whole picture unless trimmed).
    const Rect& inner() const { return deferred_ && gpu_->frame() ? gpu_->frame()->inner : inner_; }
    bool trimmed() const {
        const Rect& in = inner();
        return in.x != 0 || in.y != 0 || in.width != size_.x || in.height != size_.y;
    }
    // Texture coordinates (0..1 of the GPU texture) of a point of the picture, in its units.
    Vec2 uvAt(double x, double y) const;
    // The texture coordinates of a rectangle's top-left and bottom-right corners.
    void uvSpan(const Rect& r, Vec2& topLeft, Vec2& bottomRight) const;
    double scale() const { return scale_; }
    const Rect& region() const { return deferred_ && gpu_->frame() ? gpu_->frame()->region : region_; }
    GpuTexture* gpu() const { return gpu_.get(); }
    const std::shared_ptr<GpuTexture>& sharedGpu() const { return gpu_; }
    const std::string& name() const {
        static const std::string none;
        return meta_ ? meta_->name : none;
    }
    const std::optional<Rect>& scale9Grid() const {
        static const std::optional<Rect> none;
        return meta_ ? meta_->scale9 : none;
    }
    // Binding a grid changes it for every picture made of this texture afterwards.
    void setScale9Grid(std::optional<Rect> grid) {
        if (meta_) meta_->scale9 = grid;
    }

    // A sub-region (in this texture's units), sharing the GPU texture.
    Texture subTexture(const Rect& r) const;

    bool operator==(const Texture& o) const { return gpu_ == o.gpu_ && region_ == o.region_; }
    // The same pixels shown the same way (size, frame and grid): setting one
    // in place of the other changes nothing on screen.
    bool samePicture(const Texture& o) const {
        return *this == o && size_ == o.size_ && inner_ == o.inner_ && deferred_ == o.deferred_ &&
               scale9Grid() == o.scale9Grid();
    }

private:
    std::shared_ptr<GpuTexture> gpu_;
    Rect region_;
    std::shared_ptr<TextureMeta> meta_;
    double scale_ = 1;
    Vec2 size_;
    Rect inner_;
    bool deferred_ = false;  // region and inner come from the GPU texture once made
};

}  // namespace pv
