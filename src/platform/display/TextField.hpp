#pragma once
// A box of text. Outline-font text is rasterised once into a texture at the
// screen's pixel density and drawn as one quad; bitmap-font text is drawn as
// quads from the font's atlas. Either is rebuilt only when the text, its format
// or the box changes. Text outside the box is cut off.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/FontLibrary.hpp"
#include "platform/display/Node.hpp"
#include "platform/display/RenderContext.hpp"
#include "platform/display/TextLayout.hpp"
#include "platform/display/Texture.hpp"

namespace pv {

enum class AutoSize {
    None,        // the box is as set
    Horizontal,  // the width follows the text, on one line
    Vertical,    // the height follows the (wrapped) text
    Both,        // both follow the text, on one line per hard break
};

struct TextFormat {
    std::string font = FontLibrary::kFallback;
    double size = 12;           // stage units
    uint32_t color = 0x000000;  // 0xRRGGBB
    bool bold = false;
    HAlign hAlign = HAlign::Center;
    VAlign vAlign = VAlign::Center;
    bool operator==(const TextFormat&) const = default;
};

class TextField : public Node {
public:
    TextField(double width, double height, std::string text = {}, std::string font = FontLibrary::kFallback,
              double size = 12, uint32_t color = 0x000000, bool bold = false);

    const std::string& text() const { return text_; }
    void setText(std::string text);
    // What is shown: the text without markup, line breaks as '\n'.
    std::string plainText() const;

    const TextFormat& format() const { return format_; }
    void setFormat(const TextFormat& f);
    void setFont(std::string name);
    void setFontSize(double size);
    void setTextColor(uint32_t rgb);
    void setBold(bool bold);
    void setHAlign(HAlign a);
    void setVAlign(VAlign a);

    AutoSize autoSize() const { return autoSize_; }
    void setAutoSize(AutoSize a);
    // Shrinks the font until the text fits the box.
    bool autoScale() const { return autoScale_; }
    void setAutoScale(bool on);
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool on);
    // Reads the text as the HTML subset of TextMarkup.hpp.
    bool isHtml() const { return html_; }
    void setIsHtml(bool on);

    // The box in the field's own units. Setting the width or height of a text
    // field sizes its box rather than scaling it; with a width that follows
    // the text, a set width becomes the most it may grow to.
    void setSize(double width, double height);
    void setWidth(double w) override;
    void setHeight(double h) override;
    double boxWidth() const;
    double boxHeight() const;
    std::optional<double> maxWidth() const { return maxWidth_; }
    void setMaxWidth(std::optional<double> w);

    // The laid-out text in the field's units (after any shrinking).
    double textWidth() const;
    double textHeight() const;
    // The size the text is drawn at (below the format's when shrunk to fit).
    double renderedFontSize() const;
    // The font that draws the text: the format's, else the fallback; empty when none can.
    std::string renderedFontName() const;

    // How often the texture (or the bitmap-font quads) has been made; for tests.
    int rebuilds() const { return rebuilds_; }

    void describe(nlohmann::json& j) const override;

protected:
    void draw(RenderContext& ctx, const Matrix& m, double alpha) override;
    std::optional<Rect> contentBounds() const override;

private:
    struct Face {
        FontAtlas* atlas = nullptr;  // a bitmap font, else an outline font:
        std::string outline;
        int pixelSize = 0;
        std::shared_ptr<TTF_Font> font;
        double unit = 1;  // field units per font unit
    };
    struct Layout {
        std::optional<Face> face;
        LaidText laid;
        double boxW = 0, boxH = 0;
        double size = 0;
        double offsetX = 0, offsetY = 0;  // of the text block in the box
    };
    struct OutlineKey {
        std::string font;
        int pixelSize = 0;
        bool bold = false;
        LaidText laid;
        int x = 0, y = 0, w = 0, h = 0;  // the visible window, device pixels of the block
        double scale = 0;
        uint64_t generation = 0;
        bool operator==(const OutlineKey&) const = default;
    };
    struct BitmapKey {
        const FontAtlas* atlas = nullptr;
        LaidText laid;
        double unit = 0, boxW = 0, boxH = 0, offsetX = 0, offsetY = 0;
        uint64_t generation = 0;
        bool operator==(const BitmapKey&) const = default;
    };

    void changed();
    const Layout& layout() const;
    std::optional<Face> resolveFace(FontLibrary* lib, double size, double scale) const;
    LaidText layAt(const Face& face, std::optional<double> wrapUnits, bool breakWords) const;
    void drawOutline(RenderContext& ctx, const Matrix& m, double alpha, const Layout& l);
    void drawBitmap(RenderContext& ctx, const Matrix& m, double alpha, const Layout& l);
    double deviceScale(RenderContext& ctx) const;

    std::string text_;
    TextFormat format_;
    double w_, h_;
    std::optional<double> maxWidth_;
    AutoSize autoSize_ = AutoSize::None;
    bool autoScale_ = false;
    bool wordWrap_ = true;
    bool html_ = false;

    mutable Layout layout_;
    mutable MarkedText marked_;
    mutable bool layoutDirty_ = true;
    mutable const FontLibrary* layoutLib_ = nullptr;
    mutable uint64_t layoutGeneration_ = 0;
    double drawScale_ = 0;  // device pixels per unit, once drawn

    Texture texture_;
    SDL_Renderer* textureRenderer_ = nullptr;
    OutlineKey outlineKey_;
    std::vector<MeshVertex> quads_;
    std::vector<int> quadIndices_;
    BitmapKey bitmapKey_;
    int rebuilds_ = 0;
};

}  // namespace pv
