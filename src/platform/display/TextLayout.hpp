#pragma once
// Breaks marked text into lines and places its runs, in the units of the font
// that measures it (device pixels for outline fonts, atlas pixels for bitmap
// fonts). Knows nothing of how the text is drawn.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/TextMarkup.hpp"

namespace pv {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

struct FontMeasure {
    std::function<double(std::string_view)> width;  // advance of a UTF-8 string
    double lineHeight = 0;                          // height of one line
    double lineSkip = 0;                            // top of one line to the top of the next
};

struct LaidRun {
    std::string text;
    uint32_t color = 0;
    double x = 0, width = 0;  // x from the line's left edge
    bool operator==(const LaidRun&) const = default;
};

struct LaidLine {
    std::vector<LaidRun> runs;
    double x = 0, y = 0, width = 0;  // x and y in the block, after alignment
    bool operator==(const LaidLine&) const = default;
};

struct LaidText {
    std::vector<LaidLine> lines;
    double width = 0, height = 0;  // the block: the widest line, all lines
    bool operator==(const LaidText&) const = default;
};

struct LayoutOptions {
    std::optional<double> wrapWidth;  // none: only hard breaks
    // A word wider than the wrap width is cut between characters; without it
    // the word overflows (so that shrinking to fit can see it).
    bool breakWords = true;
    HAlign align = HAlign::Left;
};

LaidText layoutText(const MarkedText& text, const FontMeasure& font, const LayoutOptions& options);

}  // namespace pv
