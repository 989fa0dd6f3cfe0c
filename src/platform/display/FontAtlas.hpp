#pragma once
// A bitmap font: the glyphs of an outline font rendered once into one atlas
// texture, with the metrics to set text from it at any size.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/display/Texture.hpp"

struct SDL_Surface;
struct SDL_Renderer;
typedef struct _TTF_Font TTF_Font;

namespace pv {

struct AtlasGlyph {
    Rect region;         // pixels of the atlas
    double xOffset = 0;  // from the pen to the region's left edge
    double yOffset = 0;  // from the line's top to the region's top edge
    double advance = 0;
};

class FontAtlas {
public:
    // Renders printable ASCII and Latin-1 of `font`, opened at `pixelSize`;
    // null when not one glyph could be made.
    static std::unique_ptr<FontAtlas> build(TTF_Font* font, int pixelSize, std::string name);
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    const std::string& name() const { return name_; }
    // Metrics in atlas pixels; scale them by (requested size / pixelSize()).
    int pixelSize() const { return pixelSize_; }
    double lineHeight() const { return lineHeight_; }
    double lineSkip() const { return lineSkip_; }
    // The glyph of `c`, else of '?', else null (nothing to draw, no advance).
    const AtlasGlyph* glyph(char32_t c) const;
    double kerning(char32_t left, char32_t right) const;
    // Advance of a UTF-8 string, kerning included.
    double measure(std::string_view utf8) const;
    size_t glyphCount() const { return glyphs_.size(); }
    int atlasWidth() const;
    int atlasHeight() const;

    // The atlas as a texture of `renderer`, uploaded on first use (and again
    // for another renderer); null when the upload fails.
    const Texture* texture(SDL_Renderer* renderer);

private:
    FontAtlas() = default;
    std::string name_;
    int pixelSize_ = 0;
    double lineHeight_ = 0, lineSkip_ = 0;
    std::map<char32_t, AtlasGlyph> glyphs_;
    std::map<std::pair<char32_t, char32_t>, double> kerning_;
    SDL_Surface* pixels_ = nullptr;
    Texture texture_;
    SDL_Renderer* uploadedTo_ = nullptr;
};

}  // namespace pv
