// Anchored placement of every widget of the kit, on a 960 x 540 screen.
#include <gtest/gtest.h>

#include "../platform/Headless.hpp"
#include "game/custom/Controls.hpp"
#include "game/custom/RadialQuad.hpp"
#include "game/custom/Widgets.hpp"
#include "game/data/StaticKeyEngine.hpp"
#include "platform/display/AssetStore.hpp"

using namespace pv;
using namespace pv::game;

namespace {
// Sets a stage of 960 x 540 beside an app area of 800 x 480. The expected places follow the app
// area, so a widget that measured the stage would fail.
class Kit : public ::testing::Test {
protected:
    void SetUp() override {
        // The key is shared by the whole process, so it is reset before and after each test to
        // keep these sizes from leaking into others.
        StaticKeyEngine::resetForTests();
        auto& k = StaticKeyEngine::key;
        k.STAGE_WIDTH = 960;
        k.STAGE_HEIGHT = 540;
        k.APP_WIDTH = 800;
        k.APP_HEIGHT = 480;
        k.ALIGN_TYPE = 2;
        app = pv::test::headlessApp(960, 540);
        tex = *Texture::solid(app->renderer(), 100, 50, 0xFFFFFFFF);
    }
    void TearDown() override { StaticKeyEngine::resetForTests(); }
    std::unique_ptr<Application> app;
    // Declared after `app` and so destroyed before it, while the renderer that made the texture
    // still exists.
    Texture tex;
};
}  // namespace

TEST_F(Kit, EveryWidgetPlacesItselfAtAnAnchor) {
    Stage& st = app->stage();
    auto* img = st.make<CustomImage>(tex);
    img->position(MultiAlign::BOTTOM_RIGHT);
    // 800 - 100 and 480 - 50; measured on the stage it would be 860, 490.
    EXPECT_EQ((Vec2{img->x(), img->y()}), (Vec2{700, 430}));

    auto* quad = st.make<CustomQuad>(100, 50, 0xFF0000);
    quad->position("", 12, 34);
    EXPECT_EQ((Vec2{quad->x(), quad->y()}), (Vec2{12, 34}));

    auto* field = st.make<CustomTextField>(200, 40, "Hello", StaticKeyEngine::Vera, 18, 0xFFFFFF);
    field->position(MultiAlign::TOP_MIDDLE, 0, 5);
    // (800 - 200) / 2 = 300 across, and the offset of 5 down from the top.
    EXPECT_EQ((Vec2{field->x(), field->y()}), (Vec2{300, 5}));

    // A button measures its skin, not its pressed state or its label.
    auto* button = st.make<CustomButton>(tex);
    button->setLabel(std::make_unique<CustomTextField>(300, 80, "Wide label", StaticKeyEngine::Vera, 18, 0));
    button->position(MultiAlign::CENTER_MIDDLE);
    // The 100 x 50 skin gives (800 - 100) / 2 and (480 - 50) / 2. The 300 x 80 label would have
    // given 250, 200.
    EXPECT_EQ((Vec2{button->x(), button->y()}), (Vec2{350, 215}));

    auto* toggle = st.make<CustomToggleButton>(tex, tex);
    toggle->position(MultiAlign::BOTTOM_LEFT, 10, -10);
    // Offsets are added to the anchor whatever its side, so a negative one lifts the widget: 480 -
    // 50 - 10 = 420.
    EXPECT_EQ((Vec2{toggle->x(), toggle->y()}), (Vec2{10, 420}));

    // The frame clip tells where it would go without moving.
    auto* clip = st.make<CustomFrameClip>(std::vector<Texture>{tex, tex});
    // A place no anchor would give here, so any move made by getPosition would show.
    clip->setPosition(1, 2);
    EXPECT_EQ(clip->getPosition(MultiAlign::CENTER_RIGHT, -5), (Vec2{695, 215}));
    EXPECT_EQ((Vec2{clip->x(), clip->y()}), (Vec2{1, 2}));
    clip->position(MultiAlign::CENTER_RIGHT, -5);
    EXPECT_EQ((Vec2{clip->x(), clip->y()}), (Vec2{695, 215}));
}

TEST_F(Kit, TextFieldCentresByDefaultAndImageWithoutTextureIsABlackPixel) {
    // The last argument asks for bold; no alignment is passed, so the centring is the field's own
    // default.
    CustomTextField field(200, 40, "x", StaticKeyEngine::Vera, 18, 0xFFFFFF, true);
    EXPECT_EQ(field.format().hAlign, HAlign::Center);
    EXPECT_EQ(field.format().vAlign, VAlign::Center);
    EXPECT_TRUE(field.format().bold);

    AssetStore store(app->renderer());
    StaticKeyEngine::key.MAIN_ASSETMANAGER = &store;
    CustomImage blank(std::nullopt);
    EXPECT_DOUBLE_EQ(blank.width(), 1);
    EXPECT_DOUBLE_EQ(blank.height(), 1);
    // `store` is a local and the key holds only its address, so it is cleared before the store
    // goes; TearDown would come too late for that.
    StaticKeyEngine::key.MAIN_ASSETMANAGER = nullptr;
}

TEST_F(Kit, RadialImageFillsClockwiseFromTheBottomCentre) {
    auto* pie = app->stage().make<RadialImage>(*Texture::solid(app->renderer(), 100, 100, 0xFF00FF00));
    pie->setPosition(100, 100);
    // The image covers 100 to 200 both ways, with its centre at 150, 150. Each pixel read below
    // lies well inside one quarter, away from the edges of the sweep.
    pie->setRatio(0.25);  // the bottom-left quarter: from bottom centre round to the left edge
    auto px = [&](int x, int y) { return pv::test::pixelAt(*app, x * 960 / 960, y); };
    // Stage is 960 x 540 units here: one unit per pixel.
    EXPECT_EQ(px(120, 190), 0x00FF00u);  // bottom-left area
    EXPECT_EQ(px(180, 190), 0x000000u);  // bottom-right: not yet
    EXPECT_EQ(px(120, 110), 0x000000u);  // top-left: not yet
    pie->setRatio(1);
    // The top right is reached only after the two left quarters, so it shows that the sweep went
    // on past them.
    EXPECT_EQ(px(180, 110), 0x00FF00u);
}
