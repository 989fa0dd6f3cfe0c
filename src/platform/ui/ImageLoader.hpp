#pragma once
// Pictures loaded from a URL (profile pictures): fetched through an injected
// fetcher, decoded (PNG, JPEG, GIF) into textures, kept in a shared cache of
// bounded size, and shown by `ImageLoader` nodes.
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/Node.hpp"
#include "platform/display/Texture.hpp"

struct SDL_Renderer;

namespace pv {

// Gets the bytes behind a URL; `done` runs once, later or at once, with the
// body, or with nothing when the fetch failed.
class ImageFetcher {
public:
    using Reply = std::function<void(std::optional<std::vector<uint8_t>>)>;
    virtual ~ImageFetcher() = default;
    virtual void fetch(const std::string& url, Reply done) = 0;
};

// Limits on what a picture from outside may be before it is decoded.
constexpr size_t kMaxImageBytes = 16u << 20;
constexpr int kMaxImageSide = 4096;

enum class ImageFormat { Png, Jpeg, Gif };
struct ImageInfo {
    ImageFormat format;
    int width, height;
};
// Reads the format and size from the header; nothing for anything else, or
// for a header that lies outside the data.
std::optional<ImageInfo> sniffImage(const uint8_t* data, size_t size);
// Decodes PNG, JPEG or GIF bytes into a texture; nothing for bad or oversized data.
std::optional<Texture> decodeImage(SDL_Renderer* renderer, const std::vector<uint8_t>& bytes,
                                   const std::string& name = {});

// Decoded pictures by URL, the least recently used dropped first. Requests for
// a URL already on its way wait for the same reply.
class ImageCache {
public:
    using Done = std::function<void(std::optional<Texture>)>;
    ImageCache(SDL_Renderer* renderer, std::shared_ptr<ImageFetcher> fetcher, size_t capacity = 64);
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // `done` runs with the picture (at once when cached) or with nothing on failure.
    void request(const std::string& url, Done done);
    // A cached picture (counts as a use).
    std::optional<Texture> find(const std::string& url);
    void put(const std::string& url, Texture tex);
    void clear();
    size_t size() const { return entries_.size(); }
    size_t capacity() const { return capacity_; }
    size_t pending() const { return waiting_.size(); }

private:
    void arrived(const std::string& url, std::optional<std::vector<uint8_t>> bytes);

    SDL_Renderer* renderer_;
    std::shared_ptr<ImageFetcher> fetcher_;
    size_t capacity_;
    std::list<std::pair<std::string, Texture>> entries_;  // most recent first
    std::map<std::string, std::list<std::pair<std::string, Texture>>::iterator> index_;
    std::map<std::string, std::vector<Done>> waiting_;
    CallGroup life_;  // expired first when this goes
};

// Shows the picture of a URL, stretched to the size set (or at its own size).
// Fires "complete" once shown and "ioError" when it cannot be had; a failed
// load leaves it empty.
class ImageLoader : public Node {
public:
    explicit ImageLoader(std::shared_ptr<ImageCache> cache);

    const std::string& source() const { return source_; }
    // An empty URL clears the picture. The same URL again changes nothing while
    // it is shown or on its way; after a failure it tries again.
    void setSource(const std::string& url);
    bool isLoaded() const { return texture_.has_value(); }
    const std::optional<Texture>& texture() const { return texture_; }

    void setSize(double w, double h) { setBox(w, h); }
    void setWidth(double w) override { setBox(w, boxH_); }
    void setHeight(double h) override { setBox(boxW_, h); }
    void describe(nlohmann::json& j) const override;

protected:
    void draw(RenderContext& ctx, const Matrix& m, double a) override;
    std::optional<Rect> contentBounds() const override;

private:
    void loaded(std::optional<Texture> tex);
    std::shared_ptr<ImageCache> cache_;
    std::string source_;
    std::optional<Texture> texture_;
    std::optional<double> boxW_, boxH_;
    void setBox(std::optional<double> w, std::optional<double> h) {
        if (w == boxW_ && h == boxH_) return;
        boxW_ = w;
        boxH_ = h;
        markDirty();
    }
    uint64_t request_ = 0;  // a reply for an older request is dropped
    bool pending_ = false;
};

}  // namespace pv
