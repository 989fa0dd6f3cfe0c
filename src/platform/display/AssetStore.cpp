#include "platform/display/AssetStore.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace pv {

namespace fs = std::filesystem;

AssetStore::AssetStore(SDL_Renderer* renderer, Options options) : renderer_(renderer), opt_(options) {}

void AssetStore::enqueue(const fs::path& folder) {
    std::error_code ec;
    std::vector<Queued> found;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        fs::path rel = fs::relative(it->path(), folder, ec);
        if (ec) continue;
        std::string name = rel.parent_path().generic_string();
        if (!name.empty()) name += "/";
        name += rel.stem().string();
        found.push_back({it->path(), name});
    }
    std::sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.name < b.name; });
    queue_.insert(queue_.end(), found.begin(), found.end());
}

double AssetStore::progress() const {
    return queue_.empty() ? 1.0 : static_cast<double>(next_) / static_cast<double>(queue_.size());
}

double AssetStore::loadStep(int budgetMs) {
    auto start = std::chrono::steady_clock::now();
    do {
        if (next_ >= queue_.size()) break;
        loadOne(queue_[next_].file);
        ++next_;
    } while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(budgetMs));
    return progress();
}

double AssetStore::loadFiles(size_t count) {
    for (size_t i = 0; i < count && next_ < queue_.size(); ++i) {
        loadOne(queue_[next_].file);
        ++next_;
    }
    return progress();
}

void AssetStore::loadAll() {
    while (loading()) loadStep(1000);
}

void AssetStore::loadOne(const fs::path& file) {
    const std::string ext = file.extension().string();
    const std::string& name = queue_[next_].name;
    if (ext == ".svg" || ext == ".png") {
        SDL_Surface* surface = nullptr;
        if (ext == ".svg" && opt_.scale != 1) {
            // Rasterise at the screen's density; the texture keeps its size in units.
            SDL_Surface* probe = IMG_Load(file.c_str());
            if (probe) {
                int w = static_cast<int>(std::lround(probe->w * opt_.scale));
                int h = static_cast<int>(std::lround(probe->h * opt_.scale));
                SDL_FreeSurface(probe);
                if (SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb")) {
                    surface = IMG_LoadSizedSVG_RW(rw, w, h);
                    SDL_RWclose(rw);
                }
            }
        } else {
            surface = IMG_Load(file.c_str());
        }
        double scale = (ext == ".svg") ? opt_.scale : 1;
        auto tex = surface ? Texture::fromSurface(renderer_, surface, opt_.packed16, name, scale) : std::nullopt;
        if (surface) SDL_FreeSurface(surface);
        if (tex) textures_[name] = *tex;
        else failures_.push_back(name + ": " + IMG_GetError());
    } else if (ext == ".wav" || ext == ".ogg") {
        sounds_[fs::path(name).filename().string()] = file;
        sounds_[name] = file;
    } else if (ext == ".ttf" || ext == ".otf") {
        fonts_[file.stem().string()] = file;
    }
}

void AssetStore::noteMissing(const std::string& what) const {
    if (std::find(missing_.begin(), missing_.end(), what) == missing_.end()) missing_.push_back(what);
    if (opt_.strict) SDL_Log("assets: missing %s", what.c_str());
}

std::optional<Texture> AssetStore::getTexture(const std::string& name) const {
    auto it = textures_.find(name);
    if (it == textures_.end()) {
        noteMissing("texture " + name);
        return std::nullopt;
    }
    return it->second;
}

std::vector<Texture> AssetStore::getTextures(const std::string& prefix) const {
    std::vector<Texture> out;
    for (auto it = textures_.lower_bound(prefix); it != textures_.end() && it->first.starts_with(prefix); ++it)
        out.push_back(it->second);
    if (out.empty()) noteMissing("texture list " + prefix);
    return out;
}

std::vector<std::string> AssetStore::getTextureNames(const std::string& prefix) const {
    std::vector<std::string> out;
    for (auto it = textures_.lower_bound(prefix); it != textures_.end() && it->first.starts_with(prefix); ++it)
        out.push_back(it->first);
    return out;
}

std::optional<fs::path> AssetStore::getSound(const std::string& name) const {
    auto it = sounds_.find(name);
    if (it == sounds_.end()) {
        noteMissing("sound " + name);
        return std::nullopt;
    }
    return it->second;
}

std::optional<fs::path> AssetStore::getFontFile(const std::string& name) const {
    auto it = fonts_.find(name);
    if (it == fonts_.end()) {
        noteMissing("font " + name);
        return std::nullopt;
    }
    return it->second;
}

Texture AssetStore::pixel(uint32_t argb) {
    if (auto it = pixels_.find(argb); it != pixels_.end()) return it->second;
    auto t = Texture::solid(renderer_, 1, 1, argb);
    if (!t) return {};
    pixels_[argb] = *t;
    return *t;
}

void AssetStore::addTexture(const std::string& name, Texture tex) { textures_[name] = std::move(tex); }

bool AssetStore::setScale9Grid(const std::string& name, const Rect& grid) {
    auto it = textures_.find(name);
    if (it == textures_.end()) {
        noteMissing("texture " + name);
        return false;
    }
    it->second.setScale9Grid(grid);
    return true;
}

}  // namespace pv
