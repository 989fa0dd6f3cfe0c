#pragma once
// The markup a text field understands: plain text with line breaks, or a small
// HTML subset (<font color='#RRGGBB'>, <br>, the common entities). Anything the
// subset does not know is kept as literal text, so a stray '<' in a player's
// name still shows.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pv {

struct TextRun {
    std::string text;  // UTF-8, no line breaks
    uint32_t color = 0;
    bool operator==(const TextRun&) const = default;
};

struct MarkedText {
    std::vector<std::vector<TextRun>> lines;  // hard lines; none when the text is empty
    std::string plain;                        // what is shown, lines joined by '\n'
};

MarkedText parseMarkup(std::string_view text, bool html, uint32_t color);

// UTF-8 helpers shared by the layout and the bitmap fonts. A malformed byte
// decodes as U+FFFD and consumes one byte, so scanning always advances.
char32_t decodeUtf8(std::string_view s, size_t& pos);
void appendUtf8(std::string& out, char32_t cp);

}  // namespace pv
