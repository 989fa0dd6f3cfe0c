#include "platform/display/FontLibrary.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/display/AssetStore.hpp"

namespace pv {

namespace fs = std::filesystem;

namespace {
constexpr size_t kMaxOpenFonts = 64;
constexpr int kMaxPixelSize = 1024;
constexpr uintmax_t kMaxFontFileBytes = 64u << 20;

FontLibrary* currentLibrary = nullptr;
uint64_t libraryGeneration = 1;
}  // namespace

FontLibrary::FontLibrary(const AssetStore* assets) : assets_(assets) {
    // The engine counts its users, so this pairs with our own TTF_Quit.
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_) SDL_Log("fonts: cannot start the font engine: %s", TTF_GetError());
    if (!currentLibrary) currentLibrary = this;
    ++libraryGeneration;
}

FontLibrary::~FontLibrary() {
    if (currentLibrary == this) currentLibrary = nullptr;
    ++libraryGeneration;
    bitmaps_.clear();
    cache_.clear();
    if (ttfReady_) TTF_Quit();
}

FontLibrary* FontLibrary::current() { return currentLibrary; }

void FontLibrary::setCurrent(FontLibrary* lib) {
    currentLibrary = lib;
    ++libraryGeneration;
}

uint64_t FontLibrary::generation() { return libraryGeneration; }

void FontLibrary::setPixelScale(double s) {
    if (!(s > 0) || s == pixelScale_) return;
    pixelScale_ = s;
    ++libraryGeneration;
}

void FontLibrary::addFontFile(const std::string& name, const fs::path& file) {
    files_[name] = file;
    for (auto it = cache_.begin(); it != cache_.end();)
        it = std::get<0>(it->first) == name ? cache_.erase(it) : std::next(it);
    ++libraryGeneration;
}

std::optional<fs::path> FontLibrary::fileOf(const std::string& name, bool bold, bool& synthetic) {
    synthetic = false;
    if (bold) {
        if (auto it = files_.find(name + "-Bold"); it != files_.end()) return it->second;
    }
    std::optional<fs::path> regular;
    if (auto it = files_.find(name); it != files_.end()) regular = it->second;
    else if (assets_) regular = assets_->getFontFile(name);
    if (!regular || !bold) return regular;
    std::error_code ec;
    for (std::string ext : {regular->extension().string(), std::string(".ttf"), std::string(".otf")}) {
        fs::path sibling = regular->parent_path() / (regular->stem().string() + "-Bold" + ext);
        if (fs::is_regular_file(sibling, ec)) return sibling;
    }
    synthetic = true;
    return regular;
}

std::shared_ptr<const std::vector<char>> FontLibrary::bytesOf(const fs::path& file) {
    if (auto it = bytes_.find(file); it != bytes_.end()) return it->second;
    if (unreadable_.count(file)) return nullptr;
    std::error_code ec;
    auto size = fs::file_size(file, ec);
    std::shared_ptr<std::vector<char>> data;
    if (!ec && size > 0 && size <= kMaxFontFileBytes) {
        std::ifstream in(file, std::ios::binary);
        data = std::make_shared<std::vector<char>>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof()) data.reset();
    }
    if (!data || data->empty()) {
        SDL_Log("fonts: cannot read %s", file.c_str());
        unreadable_.insert(file);
        return nullptr;
    }
    bytes_[file] = data;
    return data;
}

std::shared_ptr<TTF_Font> FontLibrary::outline(const std::string& name, int pixelSize, bool bold) {
    if (!ttfReady_ || name.empty()) return nullptr;
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    auto key = std::make_tuple(name, pixelSize, bold);
    if (auto it = cache_.find(key); it != cache_.end()) {
        it->second.lastUse = ++useCounter_;
        return it->second.font;
    }
    bool synthetic = false;
    auto file = fileOf(name, bold, synthetic);
    if (!file) return nullptr;
    auto bytes = bytesOf(*file);
    if (!bytes) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    TTF_Font* raw = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
    if (!raw) {
        SDL_Log("fonts: %s is not a usable font: %s", file->c_str(), TTF_GetError());
        unreadable_.insert(*file);
        bytes_.erase(*file);
        return nullptr;
    }
    if (synthetic) TTF_SetFontStyle(raw, TTF_STYLE_BOLD);
    ++fontsOpened_;
    // The font reads its file's bytes for as long as it is open.
    std::shared_ptr<TTF_Font> font(raw, [bytes](TTF_Font* f) { TTF_CloseFont(f); });
    if (cache_.size() >= kMaxOpenFonts) {
        auto oldest = std::min_element(cache_.begin(), cache_.end(),
                                       [](auto& a, auto& b) { return a.second.lastUse < b.second.lastUse; });
        cache_.erase(oldest);
    }
    cache_[key] = Cached{font, ++useCounter_};
    return font;
}

bool FontLibrary::registerBitmapFont(const std::string& name, const std::string& sourceFontName, int pixelSize) {
    auto font = outline(sourceFontName, pixelSize, false);
    auto atlas = font ? FontAtlas::build(font.get(), std::clamp(pixelSize, 1, kMaxPixelSize), name) : nullptr;
    if (!atlas) {
        SDL_Log("fonts: cannot make the bitmap font %s from %s", name.c_str(), sourceFontName.c_str());
        return false;
    }
    bitmaps_[name] = std::move(atlas);
    ++libraryGeneration;
    return true;
}

FontAtlas* FontLibrary::bitmapFont(const std::string& name) const {
    auto it = bitmaps_.find(name);
    return it == bitmaps_.end() ? nullptr : it->second.get();
}

}  // namespace pv
