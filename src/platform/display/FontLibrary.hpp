#pragma once
// The fonts text is drawn with, by name: outline fonts from the asset store's
// font files (or files added directly) and bitmap fonts made from them at
// load. Text fields find the library through `current()`.
//
// Lifetime: make the library after the application (it needs the renderer for
// bitmap atlases only when they are first drawn) and let it go before the
// renderer does; it keeps the font engine initialised for as long as it lives.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/display/FontAtlas.hpp"

typedef struct _TTF_Font TTF_Font;

namespace pv {

class AssetStore;

class FontLibrary {
public:
    static constexpr const char* kFallback = "Vera";

    // `assets` (optional) supplies font files by name; it must outlive the library.
    explicit FontLibrary(const AssetStore* assets = nullptr);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The library text fields use: the first one made, until it goes or another is set.
    static FontLibrary* current();
    static void setCurrent(FontLibrary* lib);

    bool ready() const { return ttfReady_; }

    // A font file under a name of its own (ahead of the asset store's).
    void addFontFile(const std::string& name, const std::filesystem::path& file);

    // An outline font at a pixel size, or null when there is no such font or
    // its file is unreadable. Bold uses the file "<name>-Bold.*" beside the
    // regular one when present, else the engine's emboldening.
    std::shared_ptr<TTF_Font> outline(const std::string& name, int pixelSize, bool bold);

    // Renders the glyphs of outline font `sourceFontName` at `pixelSize` into
    // an atlas known as `name`.
    bool registerBitmapFont(const std::string& name, const std::string& sourceFontName, int pixelSize);
    FontAtlas* bitmapFont(const std::string& name) const;

    // Device pixels per stage unit that text is rasterised at until a field is
    // first drawn (which measures the real density).
    double pixelScale() const { return pixelScale_; }
    void setPixelScale(double s);

    // Changes whenever fonts come or go in any library, so fields laid out
    // with an older state lay out again.
    static uint64_t generation();

    int fontsOpened() const { return fontsOpened_; }

private:
    std::optional<std::filesystem::path> fileOf(const std::string& name, bool bold, bool& synthetic);

    const AssetStore* assets_;
    bool ttfReady_ = false;
    double pixelScale_ = 1;
    std::map<std::string, std::filesystem::path> files_;
    std::set<std::filesystem::path> unreadable_;
    struct Cached {
        std::shared_ptr<TTF_Font> font;
        uint64_t lastUse = 0;
    };
    std::map<std::tuple<std::string, int, bool>, Cached> cache_;
    uint64_t useCounter_ = 0;
    int fontsOpened_ = 0;
    std::map<std::string, std::unique_ptr<FontAtlas>> bitmaps_;
};

}  // namespace pv
