/*
 * Turns picture URLs into textures and shows them. ImageLoader::setSource asks the cache, which
 * answers at once from its entries or starts one fetch per URL and lines up the callers. When the
 * bytes come, arrived has them checked and decoded, stores the texture and answers each waiter,
 * which brings the loader to loaded and its event. Replies can come during the call or long after
 * it, so callbacks test a life token before they touch their object, and the loader also compares
 * request numbers.
 */
#include "platform/ui/ImageLoader.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "platform/display/RenderContext.hpp"

namespace pv {

namespace {
int be16(const uint8_t* p) { return (p[0] << 8) | p[1]; }
int le16(const uint8_t* p) { return p[0] | (p[1] << 8); }
// Widened before shifting, since a first byte of 0x80 or more would not fit a signed int once
// shifted by 24.
uint32_t be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// Walks the segments up to the first frame header, which holds the size. The caller has already
// matched the two opening bytes, so the walk starts at 2.
std::optional<ImageInfo> sniffJpeg(const uint8_t* d, size_t n) {
    size_t i = 2;
    while (i < n) {
        if (d[i] != 0xFF) return std::nullopt;
        while (i < n && d[i] == 0xFF) ++i;  // fill bytes
        if (i >= n) return std::nullopt;
        uint8_t m = d[i];
        if (m == 0x01 || (m >= 0xD0 && m <= 0xD8)) {  // markers without a length
            ++i;
            continue;
        }
        if (m == 0xD9 || m == 0xDA) return std::nullopt;  // image data before any frame header
        if (i + 2 >= n) return std::nullopt;
        size_t len = static_cast<size_t>(be16(d + i + 1));
        if (len < 2) return std::nullopt;
        // C4, C8 and CC lie within the frame range but are not frame headers.
        bool frame = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
        if (frame) {
            if (len < 7 || i + 7 >= n) return std::nullopt;
            // From the marker at i come two length bytes, one precision byte, the height at i + 4
            // and the width at i + 6, hence the swapped order.
            return ImageInfo{ImageFormat::Jpeg, be16(d + i + 6), be16(d + i + 4)};
        }
        // The length counts its own two bytes but not the marker: a marker at 3 with length 16
        // leads to 20.
        i += 1 + len;
    }
    return std::nullopt;
}
}  // namespace

std::optional<ImageInfo> sniffImage(const uint8_t* d, size_t n) {
    if (!d) return std::nullopt;
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::optional<ImageInfo> info;
    if (n >= 24 && std::memcmp(d, png, 8) == 0 && std::memcmp(d + 12, "IHDR", 4) == 0) {
        uint32_t w = be32(d + 16), h = be32(d + 20);
        // Compared while still unsigned, because a huge value could turn negative as an int.
        if (w > uint32_t(kMaxImageSide) || h > uint32_t(kMaxImageSide)) return std::nullopt;
        info = ImageInfo{ImageFormat::Png, int(w), int(h)};
    } else if (n >= 10 && (std::memcmp(d, "GIF87a", 6) == 0 || std::memcmp(d, "GIF89a", 6) == 0)) {
        info = ImageInfo{ImageFormat::Gif, le16(d + 6), le16(d + 8)};
    } else if (n >= 4 && d[0] == 0xFF && d[1] == 0xD8) {
        info = sniffJpeg(d, n);
    }
    if (!info || info->width <= 0 || info->height <= 0 || info->width > kMaxImageSide || info->height > kMaxImageSide)
        return std::nullopt;
    return info;
}

std::optional<Texture> decodeImage(SDL_Renderer* renderer, const std::vector<uint8_t>& bytes, const std::string& name) {
    if (!renderer || bytes.empty() || bytes.size() > kMaxImageBytes) return std::nullopt;
    auto info = sniffImage(bytes.data(), bytes.size());
    if (!info) return std::nullopt;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return std::nullopt;
    const char* type = info->format == ImageFormat::Png ? "PNG" : info->format == ImageFormat::Jpeg ? "JPG" : "GIF";
    // The 1 makes SDL_image close rw, on failure too. The sniffed type picks the decoder.
    SDL_Surface* s = IMG_LoadTyped_RW(rw, 1, type);
    if (!s) return std::nullopt;
    std::optional<Texture> tex;
    // The decoded surface is measured again, as its size need not match what the header scan read.
    if (s->w > 0 && s->h > 0 && s->w <= kMaxImageSide && s->h <= kMaxImageSide)
        tex = Texture::fromSurface(renderer, s, false, name);
    SDL_FreeSurface(s);
    return tex;
}

// ---- ImageCache ----

ImageCache::ImageCache(SDL_Renderer* renderer, std::shared_ptr<ImageFetcher> fetcher, size_t capacity)
    : renderer_(renderer), fetcher_(std::move(fetcher)), capacity_(capacity) {}

std::optional<Texture> ImageCache::find(const std::string& url) {
    auto it = index_.find(url);
    if (it == index_.end()) return std::nullopt;
    // splice relinks the entry without invalidating iterators, so index_ stays right.
    entries_.splice(entries_.begin(), entries_, it->second);
    return it->second->second;
}

void ImageCache::put(const std::string& url, Texture tex) {
    if (capacity_ == 0) return;
    if (auto it = index_.find(url); it != index_.end()) {
        it->second->second = std::move(tex);
        entries_.splice(entries_.begin(), entries_, it->second);
        return;
    }
    entries_.emplace_front(url, std::move(tex));
    index_[url] = entries_.begin();
    // The new entry is at the front and capacity is at least 1 here, so it is never the one
    // dropped. With capacity 2, putting A and B, finding A and putting C drops B.
    while (entries_.size() > capacity_) {
        index_.erase(entries_.back().first);
        entries_.pop_back();
    }
}

// Requests on their way are left alone; their replies still reach the waiters and fill the cache
// again.
void ImageCache::clear() {
    entries_.clear();
    index_.clear();
}

void ImageCache::request(const std::string& url, Done done) {
    if (auto t = find(url)) {
        done(std::move(t));
        return;
    }
    auto& queue = waiting_[url];
    // Queued before the fetch starts, since the fetcher may reply within the call and arrived must
    // find the waiter.
    queue.push_back(std::move(done));
    if (queue.size() > 1) return;  // already on its way
    if (!fetcher_) {
        arrived(url, std::nullopt);
        return;
    }
    Token life = life_.token();
    fetcher_->fetch(url, [this, life, url](std::optional<std::vector<uint8_t>> bytes) {
        if (life.expired()) return;
        arrived(url, std::move(bytes));
    });
}

void ImageCache::arrived(const std::string& url, std::optional<std::vector<uint8_t>> bytes) {
    std::optional<Texture> tex;
    if (bytes) tex = decodeImage(renderer_, *bytes, url);
    if (tex) put(url, *tex);
    // Taken out of the map before any callback runs, so a waiter that asks for the same URL again
    // after a failure starts a new fetch instead of growing the list being walked.
    auto waiters = waiting_.extract(url);
    if (waiters.empty()) return;
    Token life = life_.token();
    for (auto& done : waiters.mapped()) {
        if (life.expired()) return;  // a waiter dropped the cache
        done(tex);
    }
}

// ---- ImageLoader ----

ImageLoader::ImageLoader(std::shared_ptr<ImageCache> cache) : cache_(std::move(cache)) {}

void ImageLoader::setSource(const std::string& url) {
    if (url == source_ && (texture_ || pending_)) return;
    source_ = url;
    // Only a picture that goes away changes the screen (not a failed one asked for again).
    if (texture_) {
        texture_.reset();
        markDirty();
    }
    pending_ = false;
    // Raised even for an empty URL, so a late reply for the former source is dropped.
    uint64_t id = ++request_;
    if (url.empty()) return;
    if (!cache_) {
        loaded(std::nullopt);
        return;
    }
    // Set before the request, because a cached picture calls loaded at once and that clears it.
    pending_ = true;
    Token life = lifeToken();
    cache_->request(url, [this, life, id](std::optional<Texture> tex) {
        if (life.expired() || id != request_) return;
        loaded(std::move(tex));
    });
}

void ImageLoader::loaded(std::optional<Texture> tex) {
    pending_ = false;
    texture_ = std::move(tex);
    if (texture_) markDirty();
    // Comes last, so listeners see the final state and may set another source without it being
    // overwritten here.
    dispatchEventWith(texture_ ? "complete" : "ioError");
}

std::optional<Rect> ImageLoader::contentBounds() const {
    if (!boxW_ && !boxH_ && !texture_) return std::nullopt;
    // Each side falls back on its own, without keeping proportions: a width of 50 set on a 100 by
    // 80 picture gives 50 by 80.
    double w = boxW_ ? *boxW_ : (texture_ ? texture_->width() : 0);
    double h = boxH_ ? *boxH_ : (texture_ ? texture_->height() : 0);
    return Rect{0, 0, w, h};
}

void ImageLoader::draw(RenderContext& ctx, const Matrix& m, double a) {
    if (!texture_) return;
    auto box = contentBounds();
    ctx.drawQuad(&*texture_, {0, 0, texture_->width(), texture_->height()}, *box, m, color(), a, blendEnabled());
}

void ImageLoader::describe(nlohmann::json& j) const {
    j["source"] = source_;
    j["loaded"] = isLoaded();
}

}  // namespace pv
