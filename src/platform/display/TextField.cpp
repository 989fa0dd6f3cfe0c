/*
 * Lays out text in a box, shrinks it if asked, and draws it either as glyph quads from a bitmap
 * font or as one texture rasterised by SDL_ttf. Setters just raise a flag, and layout() does the
 * work when a measurement or a draw next needs it. Laid-out sizes are in the face's own pixels,
 * and Face::unit converts them to field units. draw() settles the device scale before it asks for
 * the layout, then picks the path by whether the face has an atlas. Each path keeps its result
 * under a key that leaves out matrix, tint and alpha, so moving or fading a field rebuilds
 * nothing.
 */
#include "platform/display/TextField.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/display/Stage.hpp"

namespace pv {

namespace {

constexpr double kFitSlack = 0.01;  // units of overflow that still count as fitting
// Longest side of an outline texture in device pixels; text beyond it is not drawn.
constexpr int kMaxTexturePixels = 4096;

// Takes 0 for start, 1 for middle, 2 for end. Room is negative when text overflows: a block of 120
// centred in 100 starts at -10 and sticks out equally on both sides.
double aligned(double room, int align) { return align == 0 ? 0 : align == 1 ? room / 2 : room; }

// Draws `src` over `dst` at (dx, dy); both ARGB8888 with straight alpha.
void blendOver(SDL_Surface* dst, SDL_Surface* src, int dx, int dy) {
    // The loop bounds are in source coordinates and keep both surfaces in range: with dx = -3 the
    // first column read is 3, which lands on destination column 0.
    int x0 = std::max(0, -dx), y0 = std::max(0, -dy);
    int x1 = std::min(src->w, dst->w - dx), y1 = std::min(src->h, dst->h - dy);
    for (int y = y0; y < y1; ++y) {
        const auto* s = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(src->pixels) + y * src->pitch);
        auto* d = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dst->pixels) + (y + dy) * dst->pitch) + dx;
        for (int x = x0; x < x1; ++x) {
            uint32_t sp = s[x], dp = d[x];
            uint32_t sa = sp >> 24, da = dp >> 24;
            if (sa == 0) continue;
            // Past this point sa is at least 1, so the division by a below cannot be by zero.
            if (sa == 255 || da == 0) {
                d[x] = sp;
                continue;
            }
            // Half-covered white over half-covered black: sa = da = 128 gives keep = 128 * 127 /
            // 255 = 63 and a = 191. Each channel is then weighted by coverage, (255 * 128 + 95) /
            // 191 = 171. Since keep is at most 255 - sa, a stays within a byte.
            uint32_t keep = da * (255 - sa) / 255;  // of the destination's coverage, what shows through
            uint32_t a = sa + keep;
            auto mix = [&](int shift) {
                uint32_t sc = (sp >> shift) & 0xFF, dc = (dp >> shift) & 0xFF;
                return ((sc * sa + dc * keep + a / 2) / a) << shift;
            };
            d[x] = (a << 24) | mix(16) | mix(8) | mix(0);
        }
    }
}

}  // namespace

TextField::TextField(double width, double height, std::string text, std::string font, double size, uint32_t color,
                     bool bold)
    : text_(std::move(text)), w_(std::max(0.0, width)), h_(std::max(0.0, height)) {
    format_.font = std::move(font);
    format_.size = size;
    format_.color = color & 0xFFFFFF;
    format_.bold = bold;
}

// Several setters in a row cost one layout, as nothing is computed here.
void TextField::changed() {
    layoutDirty_ = true;
    markDirty();
}

void TextField::setText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    changed();
}

// layout() refreshes marked_ before it looks for a font, so this works even when no face can be
// resolved.
std::string TextField::plainText() const {
    layout();
    return marked_.plain;
}

// The single-property setters copy the format, change one field and come through here, so setting
// an equal value costs no new layout.
void TextField::setFormat(const TextFormat& f) {
    if (f == format_) return;
    format_ = f;
    format_.color &= 0xFFFFFF;
    changed();
}

void TextField::setFont(std::string fontName) {
    TextFormat f = format_;
    f.font = std::move(fontName);
    setFormat(f);
}
void TextField::setFontSize(double size) {
    TextFormat f = format_;
    f.size = size;
    setFormat(f);
}
void TextField::setTextColor(uint32_t rgb) {
    TextFormat f = format_;
    f.color = rgb;
    setFormat(f);
}
void TextField::setBold(bool bold) {
    TextFormat f = format_;
    f.bold = bold;
    setFormat(f);
}
void TextField::setHAlign(HAlign a) {
    TextFormat f = format_;
    f.hAlign = a;
    setFormat(f);
}
void TextField::setVAlign(VAlign a) {
    TextFormat f = format_;
    f.vAlign = a;
    setFormat(f);
}

void TextField::setAutoSize(AutoSize a) {
    if (a == autoSize_) return;
    autoSize_ = a;
    changed();
}

void TextField::setAutoScale(bool on) {
    if (on == autoScale_) return;
    autoScale_ = on;
    changed();
}

void TextField::setWordWrap(bool on) {
    if (on == wordWrap_) return;
    wordWrap_ = on;
    changed();
}

void TextField::setIsHtml(bool on) {
    if (on == html_) return;
    html_ = on;
    changed();
}

void TextField::setSize(double width, double height) {
    width = std::max(0.0, width);
    height = std::max(0.0, height);
    if (width == w_ && height == h_) return;
    w_ = width;
    h_ = height;
    changed();
}

// The width is given as seen after scaling: 100 at scaleX 2 stores 50. A scale near zero counts as
// 1 to avoid dividing by it. When the width follows the text, the value becomes its upper limit
// instead.
void TextField::setWidth(double w) {
    double sx = std::abs(scaleX()) > 1e-9 ? std::abs(scaleX()) : 1;
    w = std::max(0.0, w / sx);
    if (autoSize_ == AutoSize::Horizontal || autoSize_ == AutoSize::Both) setMaxWidth(w);
    else setSize(w, h_);
}

void TextField::setHeight(double h) {
    double sy = std::abs(scaleY()) > 1e-9 ? std::abs(scaleY()) : 1;
    setSize(w_, h / sy);
}

// An empty value removes the limit.
void TextField::setMaxWidth(std::optional<double> w) {
    if (w) w = std::max(0.0, *w);
    if (w == maxWidth_) return;
    maxWidth_ = w;
    changed();
}

double TextField::boxWidth() const { return layout().boxW; }
double TextField::boxHeight() const { return layout().boxH; }

// Zero without a face. A block 80 pixels wide at a unit of 0.5 measures 40 here, and it may be
// wider than the box.
double TextField::textWidth() const {
    const Layout& l = layout();
    return l.face ? l.laid.width * l.face->unit : 0;
}

double TextField::textHeight() const {
    const Layout& l = layout();
    return l.face ? l.laid.height * l.face->unit : 0;
}

double TextField::renderedFontSize() const { return layout().size; }

// For outline text this is the font that was actually opened, which can be the fallback rather
// than the one in the format.
std::string TextField::renderedFontName() const {
    const Layout& l = layout();
    if (!l.face) return {};
    return l.face->atlas ? l.face->atlas->name() : l.face->outline;
}

void TextField::describe(nlohmann::json& j) const { j["text"] = plainText(); }

std::optional<Rect> TextField::contentBounds() const {
    const Layout& l = layout();
    return Rect{0, 0, l.boxW, l.boxH};
}

// Bitmap fonts win over outline fonts of the same name. The negated comparison also turns away a
// NaN size.
std::optional<TextField::Face> TextField::resolveFace(FontLibrary* lib, double size, double scale) const {
    if (!lib || !(size > 0)) return std::nullopt;
    if (FontAtlas* atlas = lib->bitmapFont(format_.font)) {
        Face f;
        f.atlas = atlas;
        // Size 16 from an atlas made at 32 pixels gives 0.5, so the glyphs are drawn at half size.
        f.unit = size / atlas->pixelSize();
        return f;
    }
    // Outline fonts open at whole pixel sizes: 12.2 at scale 1.5 is 18.3 and opens at 18. The unit
    // stays 1 / scale rather than following the rounded size, so one rasterised pixel still covers
    // one device pixel at that scale.
    int px = static_cast<int>(std::max(1.0, std::round(size * scale)));
    for (const std::string& fontName : {format_.font, std::string(FontLibrary::kFallback)}) {
        if (auto font = lib->outline(fontName, px, format_.bold)) {
            Face f;
            f.outline = fontName;
            f.pixelSize = px;
            f.font = std::move(font);
            f.unit = 1 / scale;
            return f;
        }
    }
    return std::nullopt;
}

// Measures and wraps in the face's own pixels, so the same layout code serves both kinds of font.
// The wrap width is converted to match: 100 units at a unit of 0.5 become 200.
LaidText TextField::layAt(const Face& face, std::optional<double> wrapUnits, bool breakWords) const {
    FontMeasure m;
    if (face.atlas) {
        FontAtlas* atlas = face.atlas;
        m.width = [atlas](std::string_view s) { return atlas->measure(s); };
        m.lineHeight = atlas->lineHeight();
        m.lineSkip = atlas->lineSkip();
    } else {
        TTF_Font* font = face.font.get();
        m.width = [font](std::string_view s) {
            int w = 0, h = 0;
            // SDL_ttf needs a terminated string, which a view does not promise.
            std::string z(s);
            return TTF_SizeUTF8(font, z.c_str(), &w, &h) == 0 ? static_cast<double>(w) : 0.0;
        };
        m.lineHeight = TTF_FontHeight(font);
        // Keeps lines from overlapping when a font reports a skip smaller than its height.
        m.lineSkip = std::max(TTF_FontLineSkip(font), TTF_FontHeight(font));
    }
    LayoutOptions opt;
    if (wrapUnits) opt.wrapWidth = std::max(0.0, *wrapUnits / face.unit);
    opt.breakWords = breakWords;
    opt.align = format_.hAlign;
    return layoutText(marked_, m, opt);
}

// Rebuilds when flagged or when the font library or its generation has changed, since faces found
// earlier may then be out of date. The reference points at the single cached object, so the next
// rebuild replaces what it shows.
const TextField::Layout& TextField::layout() const {
    FontLibrary* lib = FontLibrary::current();
    if (!layoutDirty_ && lib == layoutLib_ && FontLibrary::generation() == layoutGeneration_) return layout_;
    layoutDirty_ = false;
    layoutLib_ = lib;
    layoutGeneration_ = FontLibrary::generation();
    marked_ = parseMarkup(text_, html_, format_.color);

    // Until the first draw has set drawScale_, the library's scale stands in for it.
    const double scale = drawScale_ > 0 ? drawScale_ : (lib ? lib->pixelScale() : 1);
    const bool autoW = autoSize_ == AutoSize::Horizontal || autoSize_ == AutoSize::Both;
    const bool autoH = autoSize_ == AutoSize::Vertical || autoSize_ == AutoSize::Both;
    // With automatic width the box follows the text, so there is no fixed width to wrap at.
    const bool wrap = wordWrap_ && !autoW;

    Layout l;
    l.boxW = w_;
    l.boxH = h_;
    l.size = format_.size;
    l.face = resolveFace(lib, l.size, scale);
    if (l.face) {
        auto wrapAt = [&] { return wrap ? std::optional<double>(l.boxW) : std::nullopt; };
        // Word breaking is off while auto-scaling, so a word too wide for the box shrinks the text
        // instead of being split.
        l.laid = layAt(*l.face, wrapAt(), !autoScale_);
        // Taken from this first pass and not updated when the loop below shrinks the text.
        if (autoW)
            l.boxW = std::min(l.laid.width * l.face->unit, maxWidth_.value_or(std::numeric_limits<double>::infinity()));
        if (autoScale_) {
            // Shrink until the block fits: straight to the ratio for one-line
            // text, more gently for wrapped text whose lines fill up as it shrinks.
            for (int guard = 0; guard < 256; ++guard) {
                double w = l.laid.width * l.face->unit, h = l.laid.height * l.face->unit;
                bool fitsW = w <= l.boxW + kFitSlack, fitsH = autoH || h <= l.boxH + kFitSlack;
                if (fitsW && fitsH) break;
                // A side is divided only when it overflows, so w or h is above zero there. A box
                // side of 0 gives ratio 0, which the lower limit below catches.
                double ratio = std::min(fitsW ? 1.0 : l.boxW / w, fitsH ? 1.0 : l.boxH / h);
                // Wrapped text 80 high in a box of 20 has ratio 0.25, but half the size already
                // gives lines half as high and roughly half as many.
                if (wrap) ratio = std::sqrt(ratio);
                // Guarantees progress when the ratio is close to 1 and would round to the same
                // pixel size: one device pixel for outlines, two percent for an atlas.
                double step = l.face->atlas ? l.size * 0.02 : 1 / scale;
                double next = std::min(l.size * ratio, l.size - step);
                double smallest = l.face->atlas ? 1.0 : 1 / scale;
                // The smallest size is tried once; if the text still overflows there, the next
                // pass leaves the loop and keeps it.
                if (next < smallest) {
                    if (l.size <= smallest) break;
                    next = smallest;
                }
                // Size, face and laid text are replaced together, so a failed lookup leaves the
                // last complete result.
                auto face = resolveFace(lib, next, scale);
                if (!face) break;
                l.size = next;
                l.face = std::move(face);
                l.laid = layAt(*l.face, wrapAt(), false);
            }
        }
        // Comes after shrinking so that the height matches the final size.
        if (autoH) l.boxH = l.laid.height * l.face->unit;
        int h = format_.hAlign == HAlign::Left ? 0 : format_.hAlign == HAlign::Center ? 1 : 2;
        int v = format_.vAlign == VAlign::Top ? 0 : format_.vAlign == VAlign::Center ? 1 : 2;
        l.offsetX = aligned(l.boxW - l.laid.width * l.face->unit, h);
        l.offsetY = aligned(l.boxH - l.laid.height * l.face->unit, v);
    }
    layout_ = std::move(l);
    return layout_;
}

double TextField::deviceScale(RenderContext& ctx) const {
    int w = 0, h = 0;
    if (stage() && ctx.renderer() && SDL_GetRendererOutputSize(ctx.renderer(), &w, &h) == 0 && w > 0 && h > 0 &&
        stage()->stageWidth() > 0 && stage()->stageHeight() > 0) {
        // The larger axis wins, so text is not magnified on either: an 800 x 600 stage on 1600 x
        // 900 pixels gives 2 and 1.5, and 2 is used.
        double s = std::max(w / stage()->stageWidth(), h / stage()->stageHeight());
        return std::round(s * 64) / 64;  // steady against rounding, so it never re-lays for nothing
    }
    FontLibrary* lib = FontLibrary::current();
    return lib ? lib->pixelScale() : 1;
}

void TextField::draw(RenderContext& ctx, const Matrix& m, double alpha) {
    double scale = deviceScale(ctx);
    if (scale > 0 && scale != drawScale_) {
        drawScale_ = scale;
        // Set directly instead of through changed(), because drawing must not ask for another
        // frame.
        layoutDirty_ = true;
    }
    const Layout& l = layout();
    if (!l.face || l.laid.lines.empty()) return;
    if (l.face->atlas) drawBitmap(ctx, m, alpha, l);
    else drawOutline(ctx, m, alpha, l);
}

// Rasterises the visible part of the block into one texture and reuses it until the key or the
// renderer changes.
void TextField::drawOutline(RenderContext& ctx, const Matrix& m, double alpha, const Layout& l) {
    const double ps = 1 / l.face->unit;
    // The part of the text block inside the box, in device pixels of the block:
    // a block that fits keeps its texture wherever the box puts it.
    const int boxW = static_cast<int>(std::ceil(l.boxW * ps - 1e-6)),
              boxH = static_cast<int>(std::ceil(l.boxH * ps - 1e-6));
    // Rounded to whole pixels so that the texture lines up with the pixel grid.
    const int ox = static_cast<int>(std::lround(l.offsetX * ps)), oy = static_cast<int>(std::lround(l.offsetY * ps));
    const int bw = static_cast<int>(std::ceil(l.laid.width)), bh = static_cast<int>(std::ceil(l.laid.height));
    // A block 300 wide centred in a box of 200 has ox = -50, so x0 = 50 and x1 = 250: only the 200
    // visible columns are rasterised.
    int x0 = std::max(0, -ox), y0 = std::max(0, -oy);
    int x1 = std::min({bw, boxW - ox, x0 + kMaxTexturePixels}), y1 = std::min({bh, boxH - oy, y0 + kMaxTexturePixels});
    if (x1 <= x0 || y1 <= y0) return;

    OutlineKey key{l.face->outline, l.face->pixelSize, format_.bold, l.laid,           x0, y0,
                   x1 - x0,         y1 - y0,           ps,           layoutGeneration_};
    // A texture belongs to the renderer that made it, so a matching key is not enough. An empty
    // texture_ makes a failed build try again on the next draw.
    if (!texture_ || !(key == outlineKey_) || textureRenderer_ != ctx.renderer()) {
        texture_ = Texture{};
        outlineKey_ = key;
        textureRenderer_ = ctx.renderer();
        ++rebuilds_;
        SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, key.w, key.h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!canvas) return;
        // Zero alpha lets blendOver copy the first run unchanged; only overlapping runs are mixed.
        SDL_FillRect(canvas, nullptr, 0);
        for (const auto& line : l.laid.lines) {
            for (const auto& run : line.runs) {
                if (run.text.empty()) continue;
                SDL_Color c{static_cast<Uint8>(run.color >> 16), static_cast<Uint8>(run.color >> 8),
                            static_cast<Uint8>(run.color), 255};
                SDL_Surface* raw = TTF_RenderUTF8_Blended(l.face->font.get(), run.text.c_str(), c);
                SDL_Surface* s = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
                if (raw) SDL_FreeSurface(raw);
                // A run that fails to render is left out and the others still appear.
                if (!s) continue;
                blendOver(canvas, s, static_cast<int>(std::lround(line.x + run.x)) - x0,
                          static_cast<int>(std::lround(line.y)) - y0);
                SDL_FreeSurface(s);
            }
        }
        // Passing ps makes the texture report its size in field units, which dst below relies on.
        if (auto t = Texture::fromSurface(ctx.renderer(), canvas, false, {}, ps)) texture_ = *t;
        SDL_FreeSurface(canvas);
    }
    if (!texture_) return;
    Rect dst{(ox + x0) / ps, (oy + y0) / ps, texture_.width(), texture_.height()};
    ctx.drawQuad(&texture_, {0, 0, texture_.width(), texture_.height()}, dst, m, color(), alpha, blendEnabled());
}

// Builds one mesh for the whole text, with the run colours in the vertices, so differently
// coloured runs still go out together.
void TextField::drawBitmap(RenderContext& ctx, const Matrix& m, double alpha, const Layout& l) {
    FontAtlas* atlas = l.face->atlas;
    // Fetched on every draw and kept out of the key, since the quads do not depend on the
    // renderer.
    const Texture* tex = atlas->texture(ctx.renderer());
    if (!tex) return;
    BitmapKey key{atlas, l.laid, l.face->unit, l.boxW, l.boxH, l.offsetX, l.offsetY, layoutGeneration_};
    if (!(key == bitmapKey_)) {
        bitmapKey_ = key;
        ++rebuilds_;
        quads_.clear();
        quadIndices_.clear();
        const double k = l.face->unit;
        const double aw = atlas->atlasWidth(), ah = atlas->atlasHeight();
        for (const auto& line : l.laid.lines) {
            for (const auto& run : line.runs) {
                double pen = line.x + run.x;
                char32_t prev = 0;
                for (size_t pos = 0; pos < run.text.size();) {
                    char32_t c = decodeUtf8(run.text, pos);
                    const AtlasGlyph* g = atlas->glyph(c);
                    // decodeUtf8 has already moved pos on, so skipping cannot stall the loop. A
                    // missing glyph takes no room, and kerning then pairs its neighbours.
                    if (!g) continue;
                    if (prev) pen += atlas->kerning(prev, c);
                    prev = c;
                    // The glyph's quad, cut to the box with its texture coordinates.
                    Rect q{l.offsetX + (pen + g->xOffset) * k, l.offsetY + (line.y + g->yOffset) * k,
                           g->region.width * k, g->region.height * k};
                    // Advanced before the checks below, so spaces and glyphs outside the box still
                    // take up their width.
                    pen += g->advance;
                    if (q.empty()) continue;
                    double qx0 = std::max(q.x, 0.0), qy0 = std::max(q.y, 0.0);
                    double qx1 = std::min(q.right(), l.boxW), qy1 = std::min(q.bottom(), l.boxH);
                    if (qx1 <= qx0 || qy1 <= qy0) continue;
                    // Cutting the quad must cut the texture equally: a glyph at atlas x 64, 20
                    // wide, drawn from -5 to 15 starts at (64 + 5) / aw. The check above ensures
                    // that q.width and q.height are positive.
                    auto u = [&](double x) { return (g->region.x + (x - q.x) / q.width * g->region.width) / aw; };
                    auto v = [&](double y) { return (g->region.y + (y - q.y) / q.height * g->region.height) / ah; };
                    uint32_t argb = 0xFF000000u | run.color;
                    int base = static_cast<int>(quads_.size());
                    quads_.push_back({{qx0, qy0}, {u(qx0), v(qy0)}, argb});
                    quads_.push_back({{qx1, qy0}, {u(qx1), v(qy0)}, argb});
                    quads_.push_back({{qx1, qy1}, {u(qx1), v(qy1)}, argb});
                    quads_.push_back({{qx0, qy1}, {u(qx0), v(qy1)}, argb});
                    // Two triangles sharing the diagonal from top left to bottom right.
                    quadIndices_.insert(quadIndices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
                }
            }
        }
    }
    ctx.drawMesh(tex, quads_, quadIndices_, m, color(), alpha, blendEnabled());
}

}  // namespace pv
