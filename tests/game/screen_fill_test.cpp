// Every screen outside the match covers the whole device screen: the frame
// rendered headless on the real assets has no black bar along any edge, on a
// 16:9, a 4:3 and a 19.5:9 phone.
#include <gtest/gtest.h>

#include <SDL.h>

#include "game/services/social/SocialSheet.hpp"
#include "game/util/SpinGame.hpp"
#include "menu_support.hpp"

using namespace pv;
using namespace pv::game;
using namespace pv::game::test;

namespace {

// A new value needs a name in shownName(), a way to reach the screen in show() and an entry in the
// hand-written list in fillCases(). Without that last entry the code still builds, but the screen
// goes untested.
enum class Shown { Menu, Lobby, LiveList, Career, Selection, Fixtures, Spin, SignInSheet };

const char* shownName(Shown s) {
    switch (s) {
        case Shown::Menu:
            return "Menu";
        case Shown::Lobby:
            return "Lobby";
        case Shown::LiveList:
            return "LiveList";
        case Shown::Career:
            return "Career";
        case Shown::Selection:
            return "Selection";
        case Shown::Fixtures:
            return "Fixtures";
        case Shown::Spin:
            return "Spin";
        case Shown::SignInSheet:
            return "SignInSheet";
    }
    return "?";
}

struct Phone {
    int w, h;
};

struct FillCase {
    Shown screen;
    Phone phone;
};

// The result becomes part of a gtest test name, so it must differ from case to case and keep to
// letters, digits and underscores. Lobby on a 1280 by 960 phone gives "Lobby_1280x960".
std::string caseName(const FillCase& c) {
    return std::string(shownName(c.screen)) + "_" + std::to_string(c.phone.w) + "x" + std::to_string(c.phone.h);
}

// gtest finds this overload through the namespace of FillCase, so the two must stay together.
// Without it a failure prints the raw bytes of the struct.
void PrintTo(const FillCase& c, std::ostream* os) { *os << caseName(c); }

// The frame as RGBA bytes, row by row.
struct Frame {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    bool black(int x, int y) const {
        // There is no bounds check: x must lie in 0 to w - 1 and y in 0 to h - 1. In a frame 960
        // wide, pixel (2, 1) starts at byte (960 + 2) * 4 = 3848.
        const uint8_t* p = &px[(size_t(y) * w + x) * 4];
        // Levels 0 and 1 both count as black and alpha is ignored: (1, 0, 1) is black, (2, 0, 0)
        // is not.
        return p[0] <= 1 && p[1] <= 1 && p[2] <= 1;
    }
};

Frame render(Application& app) {
    Frame f;
    SDL_GetRendererOutputSize(app.renderer(), &f.w, &f.h);
    app.stage().render(app.renderer(), f.w, f.h, true);
    f.px.resize(size_t(f.w) * f.h * 4);
    // A pitch of exactly w * 4 leaves no padding between rows, which the offsets in Frame::black()
    // rely on.
    SDL_RenderReadPixels(app.renderer(), nullptr, SDL_PIXELFORMAT_RGBA32, f.px.data(), f.w * 4);
    return f;
}

// Black pixels along one edge line: the stage's own colour shows where no art lies.
struct EdgeLine {
    const char* name;
    bool column;
    // Gives the fixed coordinate of the line, x for a column and y for a row. On 960 by 540,
    // "right" is 959 and "bottom" is 539; a name other than "left" or "top" falls through to the
    // far edge.
    int at(const Frame& f) const {
        if (column) return std::string(name) == "left" ? 0 : f.w - 1;
        return std::string(name) == "top" ? 0 : f.h - 1;
    }
};

// A column is walked over the height and a row over the width. A corner pixel lies on two edges
// and is counted for both.
int blackAlong(const Frame& f, const EdgeLine& e) {
    const int at = e.at(f), n = e.column ? f.h : f.w;
    int black = 0;
    for (int i = 0; i < n; ++i) black += e.column ? f.black(at, i) : f.black(i, at);
    return black;
}

class ScreenFill : public MenuRun, public ::testing::WithParamInterface<FillCase> {
protected:
    void show(Shown s) {
        switch (s) {
            case Shown::Menu:
                break;
            case Shown::Lobby:
                tap("multiplayerBtn");
                break;
            case Shown::LiveList:
                tap("liveBtn");
                break;
            case Shown::Career:
                tap("careerBtn");
                break;
            case Shown::Selection:
                root()->communicatorEvent("kro19go");
                break;
            case Shown::Fixtures:
                // The event is the same one that opens the selection page above; the stored team
                // makes the difference, so it has to be set before the event is sent.
                kro19screen::KRO19Data::key.currentTeamId = 2;
                root()->communicatorEvent("kro19go");
                break;
            case Shown::Spin:
                tap("careerBtn");
                root()->addChild(std::make_unique<SpinGame>([](bool) {}));
                break;
            case Shown::SignInSheet: {
                Stage& st = app->stage();
                st.make<services::SocialSheet>(
                    st.stageWidth(), st.stageHeight(),
                    services::SocialSheet::Content{"Sign in", "Sign in as Asha?", "Continue as Asha", "Cancel"},
                    [](bool) {});
                break;
            }
        }
        // Long enough for tweens that slide a screen in and for pictures made on demand.
        frames(180);
    }
};

TEST_P(ScreenFill, NoBlackBarAlongAnyEdge) {
    const FillCase c = GetParam();
    // The size is set before start(). The asserts on f.w and f.h further down confirm that the
    // renderer took it, as otherwise the edges of some other screen would be measured.
    screenWidth = c.phone.w;
    screenHeight = c.phone.h;
    start({}, /*realPanels=*/true);
    dismissPromotion();
    show(c.screen);
    const Frame f = render(*app);
    ASSERT_EQ(f.w, c.phone.w);
    ASSERT_EQ(f.h, c.phone.h);
    // EXPECT lets the loop go on after a bad edge, so one run reports each edge with its number of
    // black pixels.
    for (EdgeLine e :
         {EdgeLine{"left", true}, EdgeLine{"right", true}, EdgeLine{"top", false}, EdgeLine{"bottom", false}})
        EXPECT_EQ(blackAlong(f, e), 0) << e.name << " edge";
}

// Eight screens on three phones make 24 cases.
std::vector<FillCase> fillCases() {
    std::vector<FillCase> out;
    for (Shown s : {Shown::Menu, Shown::Lobby, Shown::LiveList, Shown::Career, Shown::Selection, Shown::Fixtures,
                    Shown::Spin, Shown::SignInSheet})
        for (Phone p : {Phone{960, 540}, Phone{1280, 960}, Phone{2340, 1080}}) out.push_back({s, p});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Phones, ScreenFill, ::testing::ValuesIn(fillCases()),
                         [](const ::testing::TestParamInfo<FillCase>& i) { return caseName(i.param); });

}  // namespace
