/*
 * Opens outline fonts on demand, keeps them by name, pixel size and weight, and makes bitmap
 * atlases from them. outline() answers from the cache, or has fileOf() find a path, opens it
 * through SDL_ttf and stores the result; registerBitmapFont() gets its source font the same way.
 * The current library and the generation number are shared by all libraries and change without a
 * lock.
 */
#include "platform/display/FontLibrary.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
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
    // Fonts have to close before TTF_Quit() ends the engine. Left to the member destructors, which
    // run after this body, the cache would close them too late.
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
    // The negated test refuses NaN along with zero and negative scales.
    if (!(s > 0) || s == pixelScale_) return;
    pixelScale_ = s;
    ++libraryGeneration;
}

void FontLibrary::addFontFile(const std::string& name, const fs::path& file) {
    files_[name] = file;
    // Entries under this name were opened from the earlier file, so every size and weight of it
    // goes and the next outline() opens the new one.
    for (auto it = cache_.begin(); it != cache_.end();)
        it = std::get<0>(it->first) == name ? cache_.erase(it) : std::next(it);
    ++libraryGeneration;
}

// For bold, a file added as "<name>-Bold" wins, then a sibling of the regular file, then the
// regular file with `synthetic` set. Beside Vera.otf that tries Vera-Bold.otf before
// Vera-Bold.ttf.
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

std::shared_ptr<TTF_Font> FontLibrary::outline(const std::string& name, int pixelSize, bool bold) {
    if (!ttfReady_ || name.empty()) return nullptr;
    // Clamped before the key is made, so requests for 2000 and 1024 pixels share one entry.
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    auto key = std::make_tuple(name, pixelSize, bold);
    if (auto it = cache_.find(key); it != cache_.end()) {
        it->second.lastUse = ++useCounter_;
        return it->second.font;
    }
    bool synthetic = false;
    auto file = fileOf(name, bold, synthetic);
    if (!file) return nullptr;
    if (unreadable_.count(*file)) return nullptr;
    // The font reads its file as glyphs are needed, so only the tables in use
    // are ever in memory (a whole font file is most of a megabyte).
    std::error_code ec;
    const auto size = fs::file_size(*file, ec);
    SDL_RWops* rw =
        !ec && size > 0 && size <= kMaxFontFileBytes ? SDL_RWFromFile(file->string().c_str(), "rb") : nullptr;
    // The 1 hands `rw` over to SDL_ttf, which closes it with the font or when opening fails, so it
    // must not be closed here.
    TTF_Font* raw = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
    if (!raw) {
        SDL_Log("fonts: %s is not a usable font: %s", file->c_str(), rw ? TTF_GetError() : "cannot read it");
        unreadable_.insert(*file);
        return nullptr;
    }
    if (synthetic) TTF_SetFontStyle(raw, TTF_STYLE_BOLD);
    ++fontsOpened_;
    std::shared_ptr<TTF_Font> font(raw, [](TTF_Font* f) { TTF_CloseFont(f); });
    // Trimming before the insert keeps the cache at 64 fonts or fewer. Each hit or insert takes a
    // higher useCounter_, so the smallest lastUse is the least recently used. Erasing drops only
    // the cache's share: a caller still holding the font keeps it open.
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

// The pointer is borrowed: it holds until the name is registered again or the library goes.
FontAtlas* FontLibrary::bitmapFont(const std::string& name) const {
    auto it = bitmaps_.find(name);
    return it == bitmaps_.end() ? nullptr : it->second.get();
}

}  // namespace pv
