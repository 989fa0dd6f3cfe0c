/*
 * Uploads SDL surfaces as GPU textures and derives further pictures from them without copying
 * pixels. Each picture maps its own units to GPU pixels through two rectangles: inner in units and
 * region in pixels. Sub-pictures and texture coordinates use the ratio of the two. For a deferred
 * picture, reading either rectangle first makes the pixels, and the GPU texture's frame then
 * replaces the provisional values.
 */
#include "platform/display/Texture.hpp"

#include <SDL.h>

namespace pv {

GpuTexture::~GpuTexture() {
    if (tex_) SDL_DestroyTexture(tex_);
}

// With resolve_ cleared, later reads do not run the maker again. They go to real, which this
// object keeps alive and which frees its own SDL texture.
void GpuTexture::fill(std::shared_ptr<GpuTexture> real, Frame frame) {
    resolve_ = nullptr;
    real_ = std::move(real);
    frame_ = frame;
}

Texture Texture::deferred(std::shared_ptr<GpuTexture> gpu, double width, double height, std::string name,
                          double scale) {
    auto meta = std::make_shared<TextureMeta>();
    meta->name = std::move(name);
    Texture t(std::move(gpu), Rect{0, 0, width * scale, height * scale}, meta, scale);
    // The size is stored as given, so asking for width or height does not make the pixels.
    t.size_ = {width, height};
    t.inner_ = {0, 0, width, height};
    t.deferred_ = true;
    return t;
}

std::optional<Texture> Texture::fromSurface(SDL_Renderer* renderer, SDL_Surface* surface, bool packed16,
                                            std::string name, double scale) {
    if (!renderer || !surface) return std::nullopt;
    // RGBA32 has one byte per channel in memory on either byte order, which the loop over row
    // bytes below relies on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return std::nullopt;
    if (packed16) {
        // Keep 4 bits per channel, as the 16-bit texture format does; rounding to
        // the nearest level rather than truncating keeps white white.
        SDL_LockSurface(rgba);
        for (int yy = 0; yy < rgba->h; ++yy) {
            auto* row = static_cast<uint8_t*>(rgba->pixels) + yy * rgba->pitch;
            // The 16 levels are multiples of 17: 100 gives 108 / 17 = 6, stored as 102, and 255
            // gives 15, stored as 255.
            for (int i = 0; i < rgba->w * 4; ++i) row[i] = static_cast<uint8_t>(((row[i] + 8) / 17) * 17);
        }
        SDL_UnlockSurface(rgba);
    }
    SDL_Surface* upload = packed16 ? SDL_ConvertSurfaceFormat(rgba, SDL_PIXELFORMAT_RGBA4444, 0) : rgba;
    SDL_Texture* tex = upload ? SDL_CreateTextureFromSurface(renderer, upload) : nullptr;
    int w = rgba->w, h = rgba->h;
    // Without packing, upload is rgba itself, and the test keeps it from being freed twice. The
    // size was read before either surface goes.
    if (upload && upload != rgba) SDL_FreeSurface(upload);
    SDL_FreeSurface(rgba);
    if (!tex) return std::nullopt;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    auto meta = std::make_shared<TextureMeta>();
    meta->name = std::move(name);
    return Texture(std::make_shared<GpuTexture>(tex, w, h), Rect{0, 0, double(w), double(h)}, meta, scale);
}

std::optional<Texture> Texture::solid(SDL_Renderer* renderer, int w, int h, uint32_t argb) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return std::nullopt;
    // SDL_FillRect wants a pixel in the surface's own format, which is why the surface is ARGB8888
    // and argb needs no mapping.
    SDL_FillRect(s, nullptr, argb);
    auto t = fromSurface(renderer, s);
    SDL_FreeSurface(s);
    return t;
}

Texture Texture::subTexture(const Rect& r) const {
    Texture t = *this;
    const Rect& region = this->region();
    const Rect& inner = this->inner();
    // GPU pixels per unit, taken from the rectangles because a framed picture may differ from
    // scale_. A region 200 wide over an inner of 100 gives 2, so x 10 and width 20 become pixels
    // 20 and 40.
    const double kx = inner.width > 0 ? region.width / inner.width : scale_;
    const double ky = inner.height > 0 ? region.height / inner.height : scale_;
    t.region_ = {region.x + (r.x - inner.x) * kx, region.y + (r.y - inner.y) * ky, r.width * kx, r.height * ky};
    // The region is now worked out from the frame; left deferred, region() would return the whole
    // picture's frame instead.
    t.deferred_ = false;
    t.size_ = {r.width, r.height};
    t.inner_ = {0, 0, r.width, r.height};
    // Metadata of its own: the part starts without a name or grid, and a grid set on it does not
    // reach the parent.
    t.meta_ = std::make_shared<TextureMeta>();
    return t;
}

// The copy keeps the same metadata object, so a scale-9 grid set on either picture shows on both.
Texture Texture::framed(double width, double height, const Rect& inner) const {
    Texture t = *this;
    t.region_ = region();
    t.deferred_ = false;
    t.size_ = {width, height};
    t.inner_ = inner;
    return t;
}

Texture Texture::renamed(std::string name) const {
    Texture t = *this;
    // The grid is not carried over; only the new name is set.
    t.meta_ = std::make_shared<TextureMeta>();
    t.meta_->name = std::move(name);
    return t;
}

// Written out rather than as two uvAt calls: it runs for every sprite drawn,
// and sharing the scale between both corners keeps the draw loop lean.
void Texture::uvSpan(const Rect& r, Vec2& topLeft, Vec2& bottomRight) const {
    // Reading the width runs a waiting maker. A texture left empty has size 0, and this stops the
    // division by it.
    if (!gpu_ || gpu_->width() <= 0 || gpu_->height() <= 0) {
        topLeft = bottomRight = {0, 0};
        return;
    }
    const Rect& region = this->region();
    const Rect& inner = this->inner();
    const double kx = inner.width > 0 ? region.width / inner.width : scale_;
    const double ky = inner.height > 0 ? region.height / inner.height : scale_;
    const double gw = gpu_->width(), gh = gpu_->height();
    topLeft = {(region.x + (r.x - inner.x) * kx) / gw, (region.y + (r.y - inner.y) * ky) / gh};
    bottomRight = {(region.x + (r.right() - inner.x) * kx) / gw, (region.y + (r.bottom() - inner.y) * ky) / gh};
}

// Uses the same mapping as uvSpan, so a change to one must be made in the other, or corners and
// inner points would no longer line up.
Vec2 Texture::uvAt(double x, double y) const {
    if (!gpu_ || gpu_->width() <= 0 || gpu_->height() <= 0) return {0, 0};
    const Rect& region = this->region();
    const Rect& inner = this->inner();
    const double kx = inner.width > 0 ? region.width / inner.width : scale_;
    const double ky = inner.height > 0 ? region.height / inner.height : scale_;
    return {(region.x + (x - inner.x) * kx) / gpu_->width(), (region.y + (y - inner.y) * ky) / gpu_->height()};
}

}  // namespace pv
