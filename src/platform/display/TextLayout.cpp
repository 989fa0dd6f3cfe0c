/*
 * Turns hard lines of coloured runs into placed lines. Words are gathered greedily until the next
 * one would pass the wrap width, then the line is merged by colour, measured and stored.
 * layoutText passes its hard lines in order to one LineBuilder, which appends to the result it
 * holds by reference. Alignment comes last, since the block's width is known only once every line
 * is laid.
 */
#include "platform/display/TextLayout.hpp"

#include <algorithm>

namespace pv {

namespace {

constexpr double kSlack = 0.01;  // measuring rounds; a hair over the width still fits

// A piece of a line before runs of one colour are merged.
struct Piece {
    std::string text;
    uint32_t color;
};

// The words and spaces of one hard line. A word may span runs of several colours.
struct Token {
    std::vector<Piece> pieces;
    bool space = false;
};

// Runs that meet inside a word share one token, so a change of colour is no place to break: "ab"
// in red followed by "cd" in blue stays together. Spaces that meet at a run boundary stay separate
// tokens, and hardLine gathers them in pending_.
std::vector<Token> tokenize(const std::vector<TextRun>& runs) {
    std::vector<Token> out;
    for (const auto& run : runs) {
        size_t i = 0;
        while (i < run.text.size()) {
            bool space = run.text[i] == ' ' || run.text[i] == '\t';
            size_t j = i;
            while (j < run.text.size() && ((run.text[j] == ' ' || run.text[j] == '\t') == space)) ++j;
            std::string part = run.text.substr(i, j - i);
            if (!space && !out.empty() && !out.back().space)
                out.back().pieces.push_back({std::move(part), run.color});  // a word continuing in another colour
            else out.push_back({{{std::move(part), run.color}}, space});
            i = j;
        }
    }
    return out;
}

class LineBuilder {
public:
    LineBuilder(const FontMeasure& font, const LayoutOptions& opt, LaidText& out) : font_(font), opt_(opt), out_(out) {}

    void hardLine(const std::vector<TextRun>& runs) {
        pending_.clear();
        for (auto& token : tokenize(runs)) {
            if (token.space) {
                pending_.insert(pending_.end(), token.pieces.begin(), token.pieces.end());
                continue;
            }
            double w = measure(token.pieces), gap = measure(pending_);
            // With a wrap width of 100, a line of 60, a gap of 5 and a word of 40 make 105, so the
            // word starts the next line. Without hasWord_, a first word that is too wide would
            // leave an empty line above it.
            if (opt_.wrapWidth && hasWord_ && width_ + gap + w > *opt_.wrapWidth + kSlack) {
                emit();  // the spaces at the break go with it
                pending_.clear();
                gap = 0;
            }
            // Reached only while the line holds no word yet, just an indent at most, so cutting
            // starts on a fresh line. Words that follow may join the last piece.
            if (opt_.wrapWidth && opt_.breakWords && width_ + gap + w > *opt_.wrapWidth + kSlack) {
                appendPieces(pending_, gap);
                pending_.clear();
                breakWord(token.pieces);
                continue;
            }
            appendPieces(pending_, gap);
            pending_.clear();
            appendPieces(token.pieces, w);
            hasWord_ = true;
        }
        appendPieces(pending_, measure(pending_));  // trailing spaces of a hard line are the writer's
        pending_.clear();
        // Emitted even when nothing was gathered, so a blank hard line keeps its place and height.
        emit();
    }

private:
    double measure(const std::vector<Piece>& pieces) const {
        double w = 0;
        for (auto& p : pieces) w += font_.width(p.text);
        return w;
    }

    void appendPieces(const std::vector<Piece>& pieces, double w) {
        line_.insert(line_.end(), pieces.begin(), pieces.end());
        width_ += w;
    }

    // Cuts a word too wide for any line between characters.
    void breakWord(const std::vector<Piece>& pieces) {
        for (const auto& piece : pieces) {
            size_t pos = 0;
            while (pos < piece.text.size()) {
                size_t start = pos;
                decodeUtf8(piece.text, pos);
                std::string ch = piece.text.substr(start, pos - start);
                double w = font_.width(ch);
                // hasWord_ lets each line take at least one character, however narrow the wrap
                // width, so no line is emitted without text.
                if (hasWord_ && width_ + w > *opt_.wrapWidth + kSlack) emit();
                if (!line_.empty() && line_.back().color == piece.color) line_.back().text += ch;
                else line_.push_back({ch, piece.color});
                width_ += w;
                hasWord_ = true;
            }
        }
    }

    void emit() {
        LaidLine line;
        for (auto& p : line_) {
            if (!line.runs.empty() && line.runs.back().color == p.color) line.runs.back().text += p.text;
            else line.runs.push_back({p.text, p.color, 0, 0});
        }
        // Widths are taken again from the merged strings, because a font with kerning may measure
        // a joined string differently from the sum of its pieces.
        for (auto& r : line.runs) {
            r.x = line.width;
            r.width = font_.width(r.text);
            line.width += r.width;
        }
        out_.lines.push_back(std::move(line));
        line_.clear();
        width_ = 0;
        hasWord_ = false;
    }

    const FontMeasure& font_;
    const LayoutOptions& opt_;
    LaidText& out_;
    std::vector<Piece> line_, pending_;
    double width_ = 0;
    bool hasWord_ = false;
};

}  // namespace

LaidText layoutText(const MarkedText& text, const FontMeasure& font, const LayoutOptions& options) {
    LaidText out;
    // An empty std::function would throw when called, so a font without a measure gives an empty
    // layout.
    if (!font.width) return out;
    LineBuilder builder(font, options, out);
    for (const auto& runs : text.lines) builder.hardLine(runs);
    for (auto& l : out.lines) out.width = std::max(out.width, l.width);
    for (size_t i = 0; i < out.lines.size(); ++i) {
        LaidLine& l = out.lines[i];
        l.y = static_cast<double>(i) * font.lineSkip;
        double room = out.width - l.width;
        // In a block 100 wide, a line of 60 has 40 to spare: x is 0, 20 or 40 for left, centre or
        // right.
        l.x = options.align == HAlign::Left ? 0 : options.align == HAlign::Center ? room / 2 : room;
    }
    // The last line adds its own height, not the skip: three lines with skip 14 and height 12 make
    // 2 * 14 + 12 = 40.
    if (!out.lines.empty()) out.height = static_cast<double>(out.lines.size() - 1) * font.lineSkip + font.lineHeight;
    return out;
}

}  // namespace pv
