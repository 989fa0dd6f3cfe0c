/*
 * Splits text into hard lines of coloured runs in a single pass, and holds the UTF-8 coding that
 * goes with it. parseMarkup hands literal stretches, decoded entities and known tags to a Builder,
 * which keeps the open colours on a stack and joins neighbouring text of one colour. Input that
 * cannot be read as markup stays in the literal stretch. Positions are byte offsets into the
 * caller's text, and the finished runs own copies of it.
 */
#include "platform/display/TextMarkup.hpp"

#include <algorithm>
#include <cctype>
#include <optional>

namespace pv {

// Needs pos below s.size(), since the first byte is read unchecked. On success pos moves past the
// whole sequence.
char32_t decodeUtf8(std::string_view s, size_t& pos) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char b0 = byte(pos);
    int len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
    if (len == 1) {
        ++pos;
        return b0;
    }
    if (len == 0 || pos + len > s.size()) {
        ++pos;
        return 0xFFFD;
    }
    // The mask drops the length bits of the first byte. For E2 82 AC the length is 3 and the mask
    // 0x0F, so cp goes 0x2, 0x82, 0x20AC.
    char32_t cp = b0 & (0x7F >> len);
    for (int i = 1; i < len; ++i) {
        unsigned char b = byte(pos + i);
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    // kMin is the smallest value that needs each length, which refuses overlong forms: C0 80 would
    // give 0, below 0x80. Surrogate halves and values past the Unicode range fail here too.
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return 0xFFFD;
    }
    pos += len;
    return cp;
}

void appendUtf8(std::string& out, char32_t cp) {
    // Replacing values that have no UTF-8 form keeps the output well formed whatever the caller
    // passes.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::optional<uint32_t> parseColor(std::string_view v) {
    v = trim(v);
    if (v.empty() || v.front() != '#') return std::nullopt;
    v.remove_prefix(1);
    if (v.size() != 6 && v.size() != 3) return std::nullopt;
    uint32_t rgb = 0;
    for (char c : v) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        uint32_t d =
            static_cast<uint32_t>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10);
        // A digit of the short form is doubled by multiplying by 17, so #f80 becomes FF, 88, 00,
        // the same as #ff8800.
        rgb = (rgb << (v.size() == 3 ? 8 : 4)) | (v.size() == 3 ? d * 17 : d);
    }
    return rgb;
}

// The value of attribute `name` in the inside of a tag, quoted either way or bare.
std::optional<std::string_view> attribute(std::string_view tag, std::string_view name) {
    // lower keeps the byte count, so an offset found in low is also right for tag. Values are cut
    // from tag itself and keep their case. The name must be given in lower case.
    std::string low = lower(tag);
    for (size_t at = low.find(name); at != std::string::npos; at = low.find(name, at + 1)) {
        // White space is required before the name, so "color" does not match the end of "bgcolor";
        // the search then goes on from the next byte.
        bool startsWord = at > 0 && std::isspace(static_cast<unsigned char>(low[at - 1]));
        size_t p = at + name.size();
        while (p < tag.size() && std::isspace(static_cast<unsigned char>(tag[p]))) ++p;
        if (!startsWord || p >= tag.size() || tag[p] != '=') continue;
        ++p;
        while (p < tag.size() && std::isspace(static_cast<unsigned char>(tag[p]))) ++p;
        // An equals sign with nothing after it gives an empty value, which parseColor refuses. A
        // quote that never closes gives no value at all.
        if (p >= tag.size()) return std::string_view{};
        if (tag[p] == '\'' || tag[p] == '"') {
            size_t end = tag.find(tag[p], p + 1);
            if (end == std::string_view::npos) return std::nullopt;
            return tag.substr(p + 1, end - p - 1);
        }
        size_t end = p;
        while (end < tag.size() && !std::isspace(static_cast<unsigned char>(tag[end]))) ++end;
        return tag.substr(p, end - p);
    }
    return std::nullopt;
}

std::optional<char32_t> entity(std::string_view name) {
    if (name == "amp") return U'&';
    if (name == "lt") return U'<';
    if (name == "gt") return U'>';
    if (name == "quot") return U'"';
    if (name == "apos") return U'\'';
    // The layout breaks only at plain spaces and tabs, so this character holds the words beside it
    // together.
    if (name == "nbsp") return 0xA0;
    if (name.size() < 2 || name.front() != '#') return std::nullopt;
    bool hex = name[1] == 'x' || name[1] == 'X';
    std::string_view digits = name.substr(hex ? 2 : 1);
    // Seven digits are at most 0xFFFFFFF in hex, so cp cannot overflow before the range check
    // below.
    if (digits.empty() || digits.size() > 7) return std::nullopt;
    char32_t cp = 0;
    for (char c : digits) {
        if (hex ? !std::isxdigit(static_cast<unsigned char>(c)) : !std::isdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10;
        cp = cp * (hex ? 16 : 10) + static_cast<char32_t>(d);
    }
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    return cp;
}

// Both vectors start with one element, and popColor leaves the base colour in place, so back() is
// valid even after surplus closing tags.
class Builder {
public:
    explicit Builder(uint32_t color) : colors_{color} {}
    void text(std::string_view s) {
        if (s.empty()) return;
        auto& line = lines_.back();
        // A run starts only where the colour changes, so text handed over in parts around an
        // entity still ends up as one run.
        if (line.empty() || line.back().color != colors_.back()) line.push_back({std::string(), colors_.back()});
        line.back().text += s;
    }
    void breakLine() { lines_.emplace_back(); }
    // Without a readable colour the current one is pushed again, so the matching closing tag
    // removes this entry and not the outer tag's.
    void pushColor(std::optional<uint32_t> c) { colors_.push_back(c.value_or(colors_.back())); }
    void popColor() {
        if (colors_.size() > 1) colors_.pop_back();
    }
    // Moves the lines out, so it can be called once. A lone br tag yields a plain text of one line
    // break and two empty lines, not the empty result.
    MarkedText finish() {
        MarkedText out;
        for (size_t i = 0; i < lines_.size(); ++i) {
            if (i) out.plain += '\n';
            for (auto& r : lines_[i]) out.plain += r.text;
        }
        // Nothing shown at all (markup only) lays out like the empty text.
        if (!out.plain.empty()) out.lines = std::move(lines_);
        return out;
    }

private:
    std::vector<std::vector<TextRun>> lines_{1};
    std::vector<uint32_t> colors_;
};

// Handles the tag whose inside is `inner`; false when it is not one the subset knows.
bool applyTag(std::string_view inner, Builder& b) {
    std::string_view t = trim(inner);
    bool closing = !t.empty() && t.front() == '/';
    if (closing) t = trim(t.substr(1));
    size_t nameEnd = 0;
    while (nameEnd < t.size() && std::isalpha(static_cast<unsigned char>(t[nameEnd]))) ++nameEnd;
    std::string name = lower(t.substr(0, nameEnd));
    std::string_view rest = trim(t.substr(nameEnd));
    if (name == "br" && !closing && (rest.empty() || rest == "/")) {
        b.breakLine();
        return true;
    }
    // When rest is not empty, t has a character at nameEnd, so the index is in range. The white
    // space test refuses names such as "font-x".
    if (name == "font" && nameEnd > 0 && (rest.empty() || std::isspace(static_cast<unsigned char>(t[nameEnd])))) {
        if (closing) {
            b.popColor();
        } else {
            auto value = attribute(t, "color");
            b.pushColor(value ? parseColor(*value) : std::nullopt);
        }
        return true;
    }
    return false;
}

}  // namespace

MarkedText parseMarkup(std::string_view text, bool html, uint32_t color) {
    Builder b(color);
    // literalFrom is the start of the text not yet given to the builder. Each branch that consumes
    // input flushes up to i first, then moves both positions past what it took; otherwise text
    // would be lost or shown twice.
    size_t literalFrom = 0, i = 0;
    auto flush = [&](size_t upTo) { b.text(text.substr(literalFrom, upTo - literalFrom)); };
    while (i < text.size()) {
        char c = text[i];
        if (c == '\n' || c == '\r') {
            flush(i);
            b.breakLine();
            // A carriage return with its line feed counts as one break, so "a\r\nb" has two lines,
            // not three.
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            literalFrom = i;
            continue;
        }
        if (html && c == '<') {
            size_t close = text.find('>', i + 1);
            size_t nextOpen = text.find('<', i + 1);
            // A '<' opens a tag only if '>' comes before the next '<'. In "a < b <br>" the first
            // one stays literal and the second is still read as a tag.
            if (close != std::string_view::npos && (nextOpen == std::string_view::npos || nextOpen > close)) {
                flush(i);
                if (!applyTag(text.substr(i + 1, close - i - 1), b)) b.text(text.substr(i, close - i + 1));
                i = close + 1;
                literalFrom = i;
                continue;
            }
        } else if (html && c == '&') {
            size_t semi = text.find(';', i + 1);
            // Leaves room for nine characters between the signs, enough for "#x" and seven digits.
            // The decoded character is not scanned again, so an escaped '<' cannot open a tag.
            if (semi != std::string_view::npos && semi - i <= 10) {
                if (auto cp = entity(text.substr(i + 1, semi - i - 1))) {
                    flush(i);
                    std::string s;
                    appendUtf8(s, *cp);
                    b.text(s);
                    i = semi + 1;
                    literalFrom = i;
                    continue;
                }
            }
        }
        ++i;
    }
    flush(text.size());
    return b.finish();
}

}  // namespace pv
