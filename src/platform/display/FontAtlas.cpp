/*
 * Renders a font's characters once, trims each to its ink and packs them into one white surface
 * whose alpha holds the shapes. build() does all of this and records offsets, advances and
 * kerning; the lookups and measure() then work from those tables alone. The surface is kept for
 * the atlas's lifetime so texture() can upload it when a renderer first asks, or again for a
 * different one.
 */
#include "platform/display/FontAtlas.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <vector>

#include "platform/display/TextMarkup.hpp"

namespace pv {

namespace {

constexpr int kPad = 1;  // transparent pixels around each glyph so filtering never bleeds

// Has no destructor, so build() must free each surface by hand on every way out; surface is null
// when rendering failed.
struct Rendered {
    char32_t cp;
    SDL_Surface* surface;  // ARGB8888, owned
    SDL_Rect ink;          // the inked part of the surface (empty for blanks)
    AtlasGlyph glyph;
};

SDL_Rect inkBox(SDL_Surface* s) {
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            // The top byte of an ARGB8888 pixel is its alpha, so any pixel not fully transparent
            // counts as ink.
            if ((row[x] >> 24) == 0) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    if (x1 < 0) return SDL_Rect{0, 0, 0, 0};
    // The bounds are inclusive, hence the + 1: ink in columns 3 to 7 is 5 wide.
    return SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

std::vector<char32_t> charset() {
    std::vector<char32_t> out;
    for (char32_t c = 0x20; c <= 0x7E; ++c) out.push_back(c);
    // 0x7F to 0x9F are control codes and are left out.
    for (char32_t c = 0xA0; c <= 0xFF; ++c) out.push_back(c);
    return out;
}

}  // namespace

std::unique_ptr<FontAtlas> FontAtlas::build(TTF_Font* font, int pixelSize, std::string name) {
    if (!font || pixelSize <= 0) return nullptr;
    std::unique_ptr<FontAtlas> atlas(new FontAtlas());
    atlas->name_ = std::move(name);
    atlas->lineHeight_ = TTF_FontHeight(font);
    atlas->lineSkip_ = std::max(TTF_FontLineSkip(font), TTF_FontHeight(font));
    atlas->pixelSize_ = pixelSize;

    std::vector<Rendered> glyphs;
    for (char32_t cp : charset()) {
        // A missing character gets no entry, so glyph() falls back to '?' for it.
        if (!TTF_GlyphIsProvided32(font, cp)) continue;
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        if (TTF_GlyphMetrics32(font, cp, &minx, &maxx, &miny, &maxy, &advance) != 0) continue;
        SDL_Surface* raw = TTF_RenderGlyph32_Blended(font, cp, SDL_Color{255, 255, 255, 255});
        // inkBox() reads 32-bit pixels with alpha on top, so the surface is brought to that format
        // first.
        SDL_Surface* s = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        if (raw) SDL_FreeSurface(raw);
        Rendered r{cp, s, SDL_Rect{0, 0, 0, 0}, AtlasGlyph{}};
        r.glyph.advance = advance;
        if (s) {
            // The offsets below lead from the pen to the padded region: with minx -2 and ink
            // starting at column 0, xOffset is 0 - 2 - 1 = -3.
            r.ink = inkBox(s);
            // The renderer starts the pen right of any ink that reaches left of it.
            r.glyph.xOffset = r.ink.x - std::max(0, -minx) - kPad;
            r.glyph.yOffset = r.ink.y - kPad;
        }
        glyphs.push_back(r);
    }
    if (glyphs.empty()) return nullptr;

    // Shelf packing, tallest first so rows waste little.
    const int width = atlas->pixelSize_ <= 40 ? 512 : atlas->pixelSize_ <= 90 ? 1024 : 2048;
    // Sorts indices rather than glyphs, so place[i] keeps belonging to glyphs[i].
    std::vector<size_t> order(glyphs.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return glyphs[a].ink.h > glyphs[b].ink.h; });
    int x = 0, y = 0, rowH = 0;
    std::vector<SDL_Rect> place(glyphs.size(), SDL_Rect{0, 0, 0, 0});
    for (size_t i : order) {
        const SDL_Rect& ink = glyphs[i].ink;
        // Blanks and glyphs too wide for the atlas get no place; they keep their advance but have
        // an empty region.
        if (ink.w == 0 || ink.w + 2 * kPad > width) continue;
        int w = ink.w + 2 * kPad, h = ink.h + 2 * kPad;
        // In a 512 wide atlas, a 20 wide glyph at x 500 would end at 520, so it opens a new row
        // below the tallest one of this row.
        if (x + w > width) {
            x = 0;
            y += rowH;
            rowH = 0;
        }
        place[i] = SDL_Rect{x, y, w, h};
        x += w;
        rowH = std::max(rowH, h);
    }
    // At least 1, since a font with nothing but blanks packs to height 0.
    const int height = std::max(1, y + rowH);
    atlas->pixels_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!atlas->pixels_) {
        for (auto& g : glyphs) SDL_FreeSurface(g.surface);
        return nullptr;
    }
    SDL_FillRect(atlas->pixels_, nullptr, 0x00FFFFFF);  // transparent white: filtering at edges stays white
    for (size_t i = 0; i < glyphs.size(); ++i) {
        Rendered& g = glyphs[i];
        if (g.surface && place[i].w > 0) {
            // Copies the pixels with their alpha as they are; blending would mix them with the
            // transparent background.
            SDL_SetSurfaceBlendMode(g.surface, SDL_BLENDMODE_NONE);
            SDL_Rect dst{place[i].x + kPad, place[i].y + kPad, g.ink.w, g.ink.h};
            SDL_BlitSurface(g.surface, &g.ink, atlas->pixels_, &dst);
            // Includes the padding, matching the kPad taken off both offsets.
            g.glyph.region = Rect{double(place[i].x), double(place[i].y), double(place[i].w), double(place[i].h)};
        } else {
            g.glyph.region = Rect{};
        }
        atlas->glyphs_[g.cp] = g.glyph;
        SDL_FreeSurface(g.surface);
    }

    // Kerning of the printable ASCII pairs, where the font has it.
    if (TTF_GetFontKerning(font)) {
        for (char32_t a = 0x21; a <= 0x7E; ++a)
            for (char32_t b = 0x21; b <= 0x7E; ++b)
                if (int k = TTF_GetFontKerningSizeGlyphs32(font, a, b); k != 0) atlas->kerning_[{a, b}] = k;
    }
    return atlas;
}

FontAtlas::~FontAtlas() {
    if (pixels_) SDL_FreeSurface(pixels_);
}

int FontAtlas::atlasWidth() const { return pixels_ ? pixels_->w : 0; }
int FontAtlas::atlasHeight() const { return pixels_ ? pixels_->h : 0; }

const AtlasGlyph* FontAtlas::glyph(char32_t c) const {
    // The no-break space uses the plain space's glyph.
    if (c == 0xA0) c = ' ';
    if (auto it = glyphs_.find(c); it != glyphs_.end()) return &it->second;
    if (auto it = glyphs_.find(U'?'); it != glyphs_.end()) return &it->second;
    return nullptr;
}

double FontAtlas::kerning(char32_t left, char32_t right) const {
    if (kerning_.empty()) return 0;
    auto it = kerning_.find({left, right});
    return it == kerning_.end() ? 0 : it->second;
}

double FontAtlas::measure(std::string_view utf8) const {
    double w = 0;
    char32_t prev = 0;
    for (size_t pos = 0; pos < utf8.size();) {
        // decodeUtf8 moves pos on, which is why the loop has no step of its own.
        char32_t c = decodeUtf8(utf8, pos);
        // Kerning looks up the characters as written, even where '?' stands in for one; the first
        // has no left neighbour and adds none.
        if (const AtlasGlyph* g = glyph(c)) w += g->advance + (prev ? kerning(prev, c) : 0);
        prev = c;
    }
    return w;
}

const Texture* FontAtlas::texture(SDL_Renderer* renderer) {
    if (!renderer || !pixels_) return nullptr;
    // Only one renderer's texture is held, so switching renderers uploads again and overwrites the
    // Texture that earlier pointers refer to.
    if (uploadedTo_ != renderer || !texture_) {
        auto t = Texture::fromSurface(renderer, pixels_, false, "font:" + name_);
        texture_ = t ? *t : Texture{};
        uploadedTo_ = renderer;
    }
    return texture_ ? &texture_ : nullptr;
}

}  // namespace pv
