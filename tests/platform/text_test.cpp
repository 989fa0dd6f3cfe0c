/*
 * Checks text handling at two levels. The first tests run parseMarkup and layoutText on their own
 * with an invented font measure, so each expected break and offset follows from simple arithmetic.
 * The rest use a fixture that loads real fonts, draws TextField objects through a Stage into an
 * off-screen surface, reads the pixels back and asks where ink of a given colour landed. Pixel
 * checks need render() first, because they look at the copy it stores; size and name queries work
 * without it. Fields find their fonts through the current FontLibrary, a shared setting that the
 * fixture installs before a test builds a field.
 */
#include <SDL.h>

#include <fstream>
#include <memory>

#include <gtest/gtest.h>

#include "../support/TempDir.hpp"
#include "platform/display/AssetStore.hpp"
#include "platform/display/FontLibrary.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/TextField.hpp"
#include "platform/display/TextLayout.hpp"
#include "platform/display/TextMarkup.hpp"
#include "BuildPaths.hpp"

namespace pv {
namespace {

// ---- markup and layout, without fonts ----

struct MarkupCase {
    const char* input;
    // When false, tags and entities are ordinary characters, although line endings are still
    // normalised to \n.
    bool html;
    const char* plain;
};

// The cases fix what happens to input that is nearly markup. An entity without its semicolon, an
// unknown one, or a number that is zero or too large stays as typed. A tag with no closing bracket
// is text, and in "<<font ...>" the first bracket is text while the second opens the tag. A font
// tag with an unusable colour still disappears but keeps its content, and a surplus closing tag is
// dropped.
TEST(TextMarkup, PlainTextOfEachInput) {
    const MarkupCase cases[] = {
        {"", true, ""},
        {"plain <b>not html</b>", false, "plain <b>not html</b>"},
        {"one\ntwo\r\nthree\rfour", false, "one\ntwo\nthree\nfour"},
        {"a<br>b<br/>c<BR />d", true, "a\nb\nc\nd"},
        {"&amp;&lt;&gt;&quot;&#39;&apos;&#x41;", true, "&<>\"''A"},
        {"<font color='#FF0000'>red</font> and <font color=\"#00ff00\">green</font>", true, "red and green"},
        {"<b>bold</b> <i>x</i>", true, "<b>bold</b> <i>x</i>"},
        {"a < b > c", true, "a < b > c"},
        {"<<font color='#123456'>x</font>", true, "<x"},
        {"unclosed <font color='#fff'", true, "unclosed <font color='#fff'"},
        {"&bogus; &amp &#0; &#99999999;", true, "&bogus; &amp &#0; &#99999999;"},
        {"<font color='nope'>kept</font></font>", true, "kept"},
        {"<font>", true, ""},
        {"Tom &lt;3&gt;", true, "Tom <3>"},
    };
    for (const auto& c : cases) {
        // The base colour plays no part here, since the check compares plain text and not runs.
        MarkedText m = parseMarkup(c.input, c.html, 0xFFFFFF);
        EXPECT_EQ(m.plain, c.plain) << c.input;
    }
}

TEST(TextMarkup, FontColoursNestAndRestore) {
    // The short form #00F doubles each digit, giving 0x0000FF. Each closing tag goes back to the
    // colour that was in force before its own opening tag, so "d" is red again and "e" has the
    // base colour.
    MarkedText m = parseMarkup("a<font color='#FF0000'>b<font color='#00F'>c</font>d</font>e", true, 0x101010);
    // Fatal, because the next check indexes the first line.
    ASSERT_EQ(m.lines.size(), 1u);
    std::vector<TextRun> want{{"a", 0x101010}, {"b", 0xFF0000}, {"c", 0x0000FF}, {"d", 0xFF0000}, {"e", 0x101010}};
    EXPECT_EQ(m.lines[0], want);
}

TEST(TextMarkup, MalformedUtf8AlwaysAdvances) {
    // Eleven bytes: "a", a two-byte lead followed by "(" instead of a continuation, a three-byte
    // sequence cut after two bytes, the valid four-byte U+1F600, "z", and 0xFF, which can't start
    // a character.
    std::string s = "a\xC3\x28\xE2\x82\xF0\x9F\x98\x80z\xFF";
    // The step count caps the loop at 100 calls, so a decoder that stops advancing fails the
    // position check instead of hanging the run.
    size_t pos = 0, steps = 0;
    std::vector<char32_t> out;
    while (pos < s.size() && steps++ < 100) out.push_back(decodeUtf8(s, pos));
    EXPECT_EQ(pos, s.size());
    EXPECT_EQ(out.front(), U'a');
    // Finding U+1F600 shows that decoding gets back in step after the broken sequences before it.
    EXPECT_NE(std::find(out.begin(), out.end(), char32_t(0x1F600)), out.end());
    // A byte that can't start a character becomes U+FFFD, the replacement character, and still
    // uses up input.
    EXPECT_EQ(out.back(), char32_t(0xFFFD));
}

// A made-up font in which each byte is 10 wide, so widths can be worked out by hand. The line
// height of 12 and skip of 15 differ on purpose in the sums: two lines measure 15 + 12 = 27,
// because the last line adds its height and not a full skip.
FontMeasure tenPerChar() {
    FontMeasure m;
    // Counts bytes, not characters, so the expected widths hold for ASCII text.
    m.width = [](std::string_view s) { return 10.0 * static_cast<double>(s.size()); };
    m.lineHeight = 12;
    m.lineSkip = 15;
    return m;
}

// Joins the runs of each line into one string, dropping colours and positions, so that a test can
// compare line breaks alone.
std::vector<std::string> lineTexts(const LaidText& t) {
    std::vector<std::string> out;
    for (auto& l : t.lines) {
        std::string s;
        for (auto& r : l.runs) s += r.text;
        out.push_back(s);
    }
    return out;
}

struct WrapCase {
    const char* text;
    double width;
    // Whether a word wider than the line may be cut between letters.
    bool breakWords;
    std::vector<std::string> lines;
};

// At width 75, "aaa bbb" takes 70 and fits, while adding " ccc" would need 110, so the line breaks
// there and the space is dropped. At width 35 three letters take 30 and a fourth would need 40,
// hence pieces of three. Spaces at a break vanish however many there are, but leading spaces are
// kept and an empty line between two breaks still counts as a line.
TEST(TextLayout, WrapsAtSpacesAndCutsLongWords) {
    const WrapCase cases[] = {
        {"aaa bbb ccc", 75, true, {"aaa bbb", "ccc"}},
        {"aaa bbb ccc", 200, true, {"aaa bbb ccc"}},
        {"abcdefghij", 35, true, {"abc", "def", "ghi", "j"}},
        {"abcdefghij", 35, false, {"abcdefghij"}},
        {"  lead", 100, true, {"  lead"}},
        {"aa    bb", 30, true, {"aa", "bb"}},
        {"x\n\ny", 100, true, {"x", "", "y"}},
    };
    for (const auto& c : cases) {
        LayoutOptions opt;
        opt.wrapWidth = c.width;
        opt.breakWords = c.breakWords;
        LaidText t = layoutText(parseMarkup(c.text, false, 0), tenPerChar(), opt);
        EXPECT_EQ(lineTexts(t), c.lines) << c.text << " at " << c.width;
        // With word breaking off a long word may stick out, as "abcdefghij" does with 100 in a
        // width of 35, so the limit is checked just for the cutting cases.
        if (c.breakWords) {
            for (auto& l : t.lines) EXPECT_LE(l.width, c.width) << c.text;
        }
    }
}

// A colour change is not a place to break. "W:12" is 40 wide and fits in 45 on a line of its own,
// while the whole text would need 70, so both coloured parts move down together.
TEST(TextLayout, WordsSpanningColoursStayTogether) {
    LayoutOptions opt;
    opt.wrapWidth = 45;
    LaidText t = layoutText(parseMarkup("ab <font color='#FF0000'>W:</font>12", true, 0), tenPerChar(), opt);
    EXPECT_EQ(lineTexts(t), (std::vector<std::string>{"ab", "W:12"}));
    ASSERT_EQ(t.lines[1].runs.size(), 2u);
    EXPECT_EQ(t.lines[1].runs[0].color, 0xFF0000u);
    // The second run starts after the two characters of "W:", at 2 x 10.
    EXPECT_DOUBLE_EQ(t.lines[1].runs[1].x, 20);
}

// With no wrap width given, the block is as wide as its longest line: 60 for "abcdef". The 20-wide
// "ab" has 40 to spare, so it starts at 0, 20 or 40.
TEST(TextLayout, AlignsLinesInTheBlock) {
    for (auto [align, x] : {std::pair{HAlign::Left, 0.0}, {HAlign::Center, 20.0}, {HAlign::Right, 40.0}}) {
        LayoutOptions opt;
        opt.align = align;
        LaidText t = layoutText(parseMarkup("abcdef\nab", false, 0), tenPerChar(), opt);
        ASSERT_EQ(t.lines.size(), 2u);
        EXPECT_DOUBLE_EQ(t.width, 60);
        EXPECT_DOUBLE_EQ(t.height, 15 + 12);
        EXPECT_DOUBLE_EQ(t.lines[1].x, x);
        EXPECT_DOUBLE_EQ(t.lines[1].y, 15);
    }
    // Empty text gives no lines at all, unlike an empty line between two line breaks.
    EXPECT_TRUE(layoutText(parseMarkup("", false, 0), tenPerChar(), {}).lines.empty());
}

// ---- fields drawn through the stage ----

struct Ink {
    int count = 0;
    // The minimums start huge and the maximums at -1, so the first matching pixel replaces all
    // four. Until then the centres mean nothing, so tests check any() before they use them.
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    bool any() const { return count > 0; }
    // The maximum is the last inked pixel itself, so one is added to reach its far edge: pixels 10
    // to 19 have their centre at 15.
    double centerX() const { return (minX + maxX + 1) / 2.0; }
    double centerY() const { return (minY + maxY + 1) / 2.0; }
    // Without the test for ink the starting values would give a large negative size.
    int width() const { return any() ? maxX - minX + 1 : 0; }
    int height() const { return any() ? maxY - minY + 1 : 0; }
};

// Draws into a 400 x 200 pixel surface with SDL's software renderer, so no window is needed. The
// stage measures 200 x 100 units; tests place fields in units and read ink in pixels, converting
// with kUnits.
class TextFieldTest : public ::testing::Test {
protected:
    static constexpr int kPixW = 400, kPixH = 200;  // two pixels per unit
    static constexpr double kUnits = 2;

    // A fatal check here makes GoogleTest skip the test body but still call TearDown, which
    // therefore has to cope with a half-built fixture.
    void SetUp() override {
        target_ = SDL_CreateRGBSurfaceWithFormat(0, kPixW, kPixH, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(target_, nullptr);
        renderer_ = SDL_CreateSoftwareRenderer(target_);
        ASSERT_NE(renderer_, nullptr) << SDL_GetError();
        assets_ = std::make_unique<AssetStore>(renderer_);
        assets_->enqueue(std::filesystem::path(PV_SOURCE_ASSETS) / "fonts");
        assets_->loadAll();
        // The library is handed a plain pointer to the asset store, so the store is filled first
        // and released after it.
        fonts_ = std::make_unique<FontLibrary>(assets_.get());
        // Makes this library the one that fields look up. With none set they draw nothing, as
        // MissingFontsFallBackThenDrawNothing shows.
        FontLibrary::setCurrent(fonts_.get());
        // Matches the two pixels per unit at which the stage is drawn.
        fonts_->setPixelScale(kUnits);
        stage_ = std::make_unique<Stage>(kPixW / kUnits, kPixH / kUnits);
    }

    void TearDown() override {
        stage_.reset();  // textures before the renderer
        // The library goes before the store it points to, and the renderer before the surface it
        // draws on.
        fonts_.reset();
        assets_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (target_) SDL_FreeSurface(target_);
    }

    // Adds a field straight to the stage, which keeps it; callers just use the returned pointer
    // and don't delete it.
    TextField* add(double x, double y, double w, double h, const std::string& text, const std::string& font = "Vera",
                   double size = 16, uint32_t color = 0xFFFFFF) {
        auto* f = stage_->make<TextField>(w, h, text, font, size, color);
        f->setPosition(x, y);
        return f;
    }

    // Draws one frame and copies it into pixels_. The fatal check inside leaves this helper but
    // not the calling test, and clearing the buffer first means a failed read can't pass off the
    // previous frame as the new one.
    void render() {
        stage_->render(renderer_, kPixW, kPixH, true);
        pixels_.assign(kPixW * kPixH, 0);
        ASSERT_EQ(SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels_.data(), kPixW * 4), 0);
    }

    // Rows follow each other without padding. Needs an earlier render(), because the buffer is
    // empty before that, and coordinates within the surface, because nothing checks them.
    uint32_t at(int x, int y) const { return pixels_[y * kPixW + x]; }

    // Pixels (in device pixels) whose colour passes `is`, within `area` (units) or everywhere.
    template <class Pred>
    Ink ink(Pred is, std::optional<Rect> area = std::nullopt) const {
        Ink k;
        for (int y = 0; y < kPixH; ++y)
            for (int x = 0; x < kPixW; ++x) {
                // Tests the centre of the pixel, so no pixel falls exactly on the border of an
                // area given in whole units. For an area starting at y 50, row 99 has its centre
                // at 49.75 and is out; row 100 has 50.25 and is in.
                if (area && !area->contains({(x + 0.5) / kUnits, (y + 0.5) / kUnits})) continue;
                if (!is(at(x, y))) continue;
                ++k.count;
                k.minX = std::min(k.minX, x);
                k.maxX = std::max(k.maxX, x);
                k.minY = std::min(k.minY, y);
                k.maxY = std::max(k.maxY, y);
            }
        return k;
    }
    Ink anyInk() const {
        // Masks off the alpha byte and counts whatever isn't black, which works because an empty
        // stage is drawn black.
        return ink([](uint32_t p) { return (p & 0xFFFFFF) != 0; });
    }

    // Channel helpers for ARGB8888 pixels. They are static so that lambdas without captures can
    // call them.
    static int r(uint32_t p) { return (p >> 16) & 0xFF; }
    static int g(uint32_t p) { return (p >> 8) & 0xFF; }
    static int b(uint32_t p) { return p & 0xFF; }

    SDL_Surface* target_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<AssetStore> assets_;
    std::unique_ptr<FontLibrary> fonts_;
    std::unique_ptr<Stage> stage_;
    std::vector<uint32_t> pixels_;
};

TEST_F(TextFieldTest, InkStaysInsideTheBox) {
    struct Case {
        const char* text;
        double w, h;
        bool wrap;
    };
    const Case cases[] = {
        {"Hello World", 120, 40, true},
        {"A line far too long to fit in this small box at all", 80, 30, false},
        {"Wrapped words that overflow the height of a tiny box for sure", 60, 20, true},
    };
    for (const auto& c : cases) {
        // Each case starts from an empty stage, or the ink of the previous field would be measured
        // too.
        stage_->removeChildren();
        TextField* f = add(40, 30, c.w, c.h, c.text);
        f->setWordWrap(c.wrap);
        render();
        Ink all = anyInk();
        ASSERT_TRUE(all.any()) << c.text;
        EXPECT_GE(all.minX, 40 * kUnits) << c.text;
        EXPECT_GE(all.minY, 30 * kUnits) << c.text;
        // Strictly less, since maxX is the last inked column: a box ending at unit 160 ends at
        // pixel 320, so column 319 is the last one allowed.
        EXPECT_LT(all.maxX, (40 + c.w) * kUnits) << c.text;
        EXPECT_LT(all.maxY, (30 + c.h) * kUnits) << c.text;
        // The field reports its box, not the extent of the text, even when the text overflows.
        EXPECT_EQ(f->bounds(), (Rect{40, 30, c.w, c.h}));
    }
}

TEST_F(TextFieldTest, AlignmentPlacesTheInk) {
    const Rect box{30, 20, 140, 60};
    struct Case {
        HAlign h;
        VAlign v;
    };
    for (auto c :
         {Case{HAlign::Center, VAlign::Center}, Case{HAlign::Left, VAlign::Top}, Case{HAlign::Right, VAlign::Bottom}}) {
        stage_->removeChildren();
        TextField* f = add(box.x, box.y, box.width, box.height, "Ship");
        f->setHAlign(c.h);
        f->setVAlign(c.v);
        render();
        Ink k = anyInk();
        ASSERT_TRUE(k.any());
        // Adding one turns the last inked pixel into the right or bottom edge of the ink, in
        // units.
        double left = k.minX / kUnits, right = (k.maxX + 1) / kUnits;
        double top = k.minY / kUnits, bottom = (k.maxY + 1) / kUnits;
        if (c.h == HAlign::Center) {
            EXPECT_NEAR(k.centerX() / kUnits, box.x + box.width / 2, 1.5);
            // The line's box holds room for accents and descenders: the ink
            // sits near the middle, not exactly on it.
            EXPECT_NEAR(k.centerY() / kUnits, box.y + box.height / 2, 16 * 0.2);
        } else if (c.h == HAlign::Left) {
            // Two units are allowed because a glyph may leave a little space beside its strokes.
            EXPECT_NEAR(left, box.x, 2);
            EXPECT_NEAR(top, box.y, 16 * 0.4);
            EXPECT_GE(top, box.y);
        } else {
            EXPECT_NEAR(right, box.right(), 2);
            EXPECT_NEAR(bottom, box.bottom(), 16 * 0.4);
            EXPECT_LE(bottom, box.bottom());
        }
    }
}

TEST_F(TextFieldTest, AutoScaleShrinksTextToTheBox) {
    const std::string text = "A rather long line of text for a small box";
    // Measured in a box 1000 wide so that nothing squeezes the line. It is removed before anything
    // is drawn.
    TextField* natural = add(0, 0, 1000, 30, text, "Vera", 20);
    const double fullWidth = natural->textWidth();
    stage_->removeChildren();

    TextField* f = add(10, 10, 80, 30, text, "Vera", 20);
    f->setWordWrap(false);
    f->setAutoScale(true);
    EXPECT_GT(fullWidth, 80);
    EXPECT_LE(f->textWidth(), 80.01);
    // The lower bound catches a scale that shrinks far more than needed: the text must still fill
    // over 64 of the 80 units.
    EXPECT_GT(f->textWidth(), 80 * 0.8);
    EXPECT_LT(f->renderedFontSize(), 20);
    render();
    Ink k = anyInk();
    ASSERT_TRUE(k.any());
    EXPECT_GE(k.minX, 10 * kUnits);
    EXPECT_LT(k.maxX, 90 * kUnits);
    EXPECT_GT(k.width(), 80 * kUnits * 0.8);  // shrunk, not cut
}

TEST_F(TextFieldTest, WidthFollowingTheTextShrinksWhenNarrowed) {
    TextField* f = add(0, 40, 10, 40, "A message longer than the stage is wide, surely", "Vera", 18);
    // The width now comes from the text, so the 10 passed to add() no longer counts.
    f->setAutoSize(AutoSize::Horizontal);
    f->setAutoScale(true);
    const double natural = f->width();
    EXPECT_NEAR(natural, f->textWidth(), 1e-9);
    // If the text were not wider than 180, setting that width would narrow nothing and the rest
    // would prove little.
    ASSERT_GT(natural, 180);
    f->setWidth(180);
    EXPECT_NEAR(f->width(), 180, 1e-9);
    EXPECT_LE(f->textWidth(), 180.01);
    // The imposed width belongs to the old text. A new one is measured afresh, so the field
    // shrinks to it and the font returns to its full 18.
    f->setText("Short");
    EXPECT_NEAR(f->width(), f->textWidth(), 1e-9);
    EXPECT_LT(f->width(), 180);
    EXPECT_DOUBLE_EQ(f->renderedFontSize(), 18);
}

TEST_F(TextFieldTest, HtmlColourSpansDrawTheirColours) {
    TextField* f = add(0, 0, 200, 100, "<font color='#FF0000'>RED</font> <font color=\"#00FF00\">GREEN</font> grey",
                       "Vera", 20, 0x808080);
    f->setIsHtml(true);
    render();
    // The limits leave out the blended pixels at glyph edges and count those close to the pure
    // colour.
    auto red = ink([](uint32_t p) { return r(p) > 200 && g(p) < 60 && b(p) < 60; });
    auto green = ink([](uint32_t p) { return g(p) > 200 && r(p) < 60 && b(p) < 60; });
    auto grey = ink([](uint32_t p) { return r(p) > 100 && r(p) == g(p) && g(p) == b(p); });
    EXPECT_GT(red.count, 20);
    EXPECT_GT(green.count, 20);
    EXPECT_GT(grey.count, 20);
    EXPECT_LT(red.maxX, green.minX);  // in reading order
    EXPECT_EQ(f->plainText(), "RED GREEN grey");
}

TEST_F(TextFieldTest, LineBreakMakesTwoLines) {
    TextField* one = add(0, 0, 200, 100, "Play");
    one->setIsHtml(true);
    render();
    Ink single = anyInk();
    one->setText("Play<br>Play");
    render();
    Ink twice = anyInk();
    ASSERT_TRUE(single.any());
    // The second line adds a full line skip to the ink height. The factor stays under 2 because
    // that skip need not equal the height of the inked letters.
    EXPECT_GT(twice.height(), single.height() * 1.8);
    EXPECT_NEAR(twice.width(), single.width(), 2);
    EXPECT_EQ(one->plainText(), "Play\nPlay");
}

TEST_F(TextFieldTest, UnknownTagsShowAsText) {
    TextField* f = add(0, 0, 200, 100, "<b>Ann</b>", "Vera", 16);
    f->setIsHtml(true);
    double withTags = f->textWidth();
    render();
    EXPECT_TRUE(anyInk().any());
    EXPECT_EQ(f->plainText(), "<b>Ann</b>");
    f->setText("Ann");
    // Ten characters are drawn with the tags against three without, so the width more than
    // doubles.
    EXPECT_GT(withTags, f->textWidth() * 2);
    nlohmann::json j;
    f->describe(j);
    EXPECT_EQ(j["text"], "Ann");
}

TEST_F(TextFieldTest, BitmapFontDrawsFromItsAtlas) {
    // Registered before any field asks for it, since an unknown name falls back to Vera.
    ASSERT_TRUE(fonts_->registerBitmapFont("VeraBMF", "Vera", 32));
    FontAtlas* atlas = fonts_->bitmapFont("VeraBMF");
    ASSERT_NE(atlas, nullptr);
    EXPECT_GE(atlas->glyphCount(), 95u + 90u);
    TextField* big = add(0, 0, 200, 50, "PLAY", "VeraBMF", 32);
    TextField* small = add(0, 50, 200, 50, "PLAY", "VeraBMF", 16);
    EXPECT_EQ(big->renderedFontName(), "VeraBMF");
    // Glyphs from an atlas are scaled, not rasterised anew, so half the size gives half the width
    // almost exactly.
    EXPECT_NEAR(small->textWidth() * 2, big->textWidth(), 1e-6);
    render();
    Ink top = ink([](uint32_t p) { return (p & 0xFFFFFF) != 0; }, Rect{0, 0, 200, 50});
    Ink bottom = ink([](uint32_t p) { return (p & 0xFFFFFF) != 0; }, Rect{0, 50, 200, 50});
    ASSERT_TRUE(top.any());
    ASSERT_TRUE(bottom.any());
    EXPECT_NEAR(top.width(), 2.0 * bottom.width(), 4);
    // Fields centre their text unless told otherwise, so ink in a box 200 wide sits around 100.
    EXPECT_NEAR(top.centerX() / kUnits, 100, 1.5);
    EXPECT_EQ(big->rebuilds(), 1);
}

TEST_F(TextFieldTest, BitmapFontTextIsCutToTheBox) {
    ASSERT_TRUE(fonts_->registerBitmapFont("VeraBMF", "Vera", 24));
    TextField* f = add(50, 30, 40, 20, "WWWWWWWWWWWWWW", "VeraBMF", 24);
    f->setWordWrap(false);
    render();
    Ink k = anyInk();
    ASSERT_TRUE(k.any());
    // The box covers units 50 to 90 across and 30 to 50 down, so ink may touch columns 100 to 179
    // and rows 60 to 99.
    EXPECT_GE(k.minX, 50 * kUnits);
    EXPECT_LT(k.maxX, 90 * kUnits);
    EXPECT_GE(k.minY, 30 * kUnits);
    EXPECT_LT(k.maxY, 50 * kUnits);
}

TEST_F(TextFieldTest, RebuildsOnlyWhenTheTextChanges) {
    TextField* f = add(10, 10, 150, 40, "Score 10");
    render();
    render();
    EXPECT_EQ(f->rebuilds(), 1);
    // Setting the same text again is not a change. Position, alpha and tint take effect while
    // drawing, so none of them costs a rebuild either, whereas setTextColor() below does.
    f->setText("Score 10");
    f->setPosition(20, 30);
    f->setAlpha(0.5);
    f->setColor(0xFF0000);
    render();
    EXPECT_EQ(f->rebuilds(), 1);
    f->setText("Score 11");
    render();
    EXPECT_EQ(f->rebuilds(), 2);
    f->setTextColor(0x00FF00);
    render();
    EXPECT_EQ(f->rebuilds(), 3);
    f->setSize(160, 45);  // the text moves with the box but stays whole
    render();
    EXPECT_EQ(f->rebuilds(), 3);
    f->setSize(30, 45);  // now cut by the box
    render();
    EXPECT_EQ(f->rebuilds(), 4);
    // Two changes before one frame cost a single rebuild, because the work waits until the field
    // is drawn: the count goes from 4 to 5.
    f->setSize(160, 45);
    f->setFontSize(20);
    render();
    render();
    EXPECT_EQ(f->rebuilds(), 5);
}

TEST_F(TextFieldTest, AlphaAndTintApply) {
    TextField* f = add(0, 0, 200, 100, "MMMM", "Vera", 30);
    render();
    int full = 0;
    for (uint32_t p : pixels_) full = std::max(full, g(p));
    f->setAlpha(0.5);
    // The tint multiplies the white text, leaving red alone, and alpha 0.5 over black halves it:
    // 255 becomes about 128.
    f->setColor(0xFF0000);
    render();
    int maxR = 0, maxG = 0;
    for (uint32_t p : pixels_) {
        maxR = std::max(maxR, r(p));
        maxG = std::max(maxG, g(p));
    }
    EXPECT_GT(full, 240);
    EXPECT_NEAR(maxR, 128, 8);
    EXPECT_EQ(maxG, 0);
}

TEST_F(TextFieldTest, WrappedTextStaysInItsWidth) {
    TextField* f = add(0, 0, 100, 90, "The quick brown fox jumps over the lazy dog", "Vera", 14);
    // No render() is needed: the measuring calls lay the text out themselves after each setting.
    EXPECT_LE(f->textWidth(), 100);
    EXPECT_GT(f->textHeight(), 14 * 2);
    f->setWordWrap(false);
    EXPECT_GT(f->textWidth(), 100);
    f->setWordWrap(true);
    f->setAutoSize(AutoSize::Vertical);
    EXPECT_NEAR(f->height(), f->textHeight(), 1e-9);
    EXPECT_DOUBLE_EQ(f->width(), 100);
}

TEST_F(TextFieldTest, BoldUsesTheBoldFile) {
    TextField* regular = add(0, 0, 300, 40, "Bold words");
    TextField* bold = add(0, 40, 300, 40, "Bold words");
    bold->setBold(true);
    EXPECT_GT(bold->textWidth(), regular->textWidth());
    // At least two files must be open by now, one for each weight.
    int opened = fonts_->fontsOpened();
    EXPECT_GE(opened, 2);
    // "Font00222" has no bold file: the engine emboldens it.
    TextField* synthetic = add(0, 0, 300, 40, "Toast", "Font00222");
    double plain = synthetic->textWidth();
    synthetic->setBold(true);
    EXPECT_GE(synthetic->textWidth(), plain);
    EXPECT_EQ(synthetic->renderedFontName(), "Font00222");
}

TEST_F(TextFieldTest, MissingFontsFallBackThenDrawNothing) {
    test::TempDir dir;
    auto broken = dir.path() / "Broken.ttf";
    // The unnamed stream closes at the end of this statement, so the file is complete on disk
    // before the library is told about it.
    std::ofstream(broken) << "not a font at all";
    fonts_->addFontFile("Broken", broken);

    for (const char* name : {"NoSuchFont", "Broken", ""}) {
        stage_->removeChildren();
        TextField* f = add(0, 0, 200, 100, "Fallback", name);
        EXPECT_EQ(f->renderedFontName(), "Vera") << name;
        render();
        EXPECT_TRUE(anyInk().any()) << name;
    }

    FontLibrary::setCurrent(nullptr);
    stage_->removeChildren();
    TextField* f = add(0, 0, 200, 100, "No fonts");
    render();
    EXPECT_FALSE(anyInk().any());
    EXPECT_EQ(f->textWidth(), 0);
    // With no fonts the text measures zero, but the box keeps its size, so layout around the field
    // doesn't shift.
    EXPECT_EQ(f->bounds(), (Rect{0, 0, 200, 100}));

    // A library without the fallback font either: still nothing, still no crash.
    FontLibrary bare;
    FontLibrary::setCurrent(&bare);
    render();
    EXPECT_FALSE(anyInk().any());
    EXPECT_EQ(f->renderedFontName(), "");
    // The same field draws again with none of its setters called, so it must notice the change of
    // library. The switch also stops the local library from being the current one when it is
    // destroyed at the end of the test.
    FontLibrary::setCurrent(fonts_.get());
    render();
    EXPECT_TRUE(anyInk().any());
}

TEST_F(TextFieldTest, RasterisedAtTheDevicePixelDensity) {
    TextField* f = add(0, 0, 200, 100, "Ij", "Vera", 20);
    render();
    Ink dense = anyInk();
    // The same field on a stage drawn one pixel per unit: half the pixels tall.
    stage_->setStageSize(kPixW, kPixH);
    // The field's own scale makes up for the lower density: 20 units at one pixel per unit,
    // doubled, cover the same 40 pixels as 20 units at two. That is why both heights must agree.
    f->setScale(2);
    render();
    Ink sparse = anyInk();
    ASSERT_TRUE(dense.any());
    ASSERT_TRUE(sparse.any());
    EXPECT_NEAR(dense.height(), sparse.height(), 3);
    EXPECT_GT(f->rebuilds(), 1);  // re-rasterised for the new density
}

}  // namespace
}  // namespace pv
