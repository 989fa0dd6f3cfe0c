#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Headless.hpp"
#include "platform/display/AssetStore.hpp"
#include "platform/display/Image.hpp"

using namespace pv;
namespace fs = std::filesystem;

namespace {
fs::path makeFolder() {
    fs::path dir = fs::temp_directory_path() / ("pv_assets_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "anim");
    fs::create_directories(dir / "sounds");
    const char* svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20" viewBox="0 0 40 20"><rect width="40" height="20" fill="#ff0000"/></svg>)";
    std::ofstream(dir / "box.svg") << svg;
    for (int i : {2, 0, 1}) std::ofstream(dir / "anim" / ("run000" + std::to_string(i) + ".svg")) << svg;
    std::ofstream(dir / "broken.svg") << "<svg this is not";
    std::ofstream(dir / "garbage.png") << "\x89PNG nope";
    std::ofstream(dir / "notes.txt") << "ignored";
    std::ofstream(dir / "sounds" / "hit.wav") << "RIFF";
    return dir;
}
}  // namespace

TEST(AssetStore, LoadsAFolderInStepsAndNamesByPath) {
    auto app = pv::test::headlessApp(200, 200);
    fs::path dir = makeFolder();
    AssetStore store(app->renderer());
    store.enqueue(dir);
    EXPECT_DOUBLE_EQ(store.progress(), 0);
    double last = 0;
    int steps = 0;
    while (store.loading()) {
        double p = store.loadStep(0);  // one file a step
        EXPECT_GE(p, last);
        last = p;
        ++steps;
    }
    EXPECT_DOUBLE_EQ(last, 1);
    EXPECT_EQ(steps, 8);

    auto box = store.getTexture("box");
    ASSERT_TRUE(box);
    EXPECT_DOUBLE_EQ(box->width(), 40);
    EXPECT_DOUBLE_EQ(box->height(), 20);
    EXPECT_EQ(box->name(), "box");
    auto frames = store.getTextureNames("anim/run");
    EXPECT_EQ(frames, (std::vector<std::string>{"anim/run0000", "anim/run0001", "anim/run0002"}));
    EXPECT_EQ(store.getTextures("anim/run").size(), 3u);
    EXPECT_TRUE(store.getSound("hit"));

    // Bad files are reported, never fatal; missing names return nothing.
    EXPECT_EQ(store.failures().size(), 2u);
    EXPECT_FALSE(store.getTexture("broken"));
    EXPECT_FALSE(store.getTexture("nothing/here"));
    EXPECT_FALSE(store.missing().empty());
    fs::remove_all(dir);
}

TEST(AssetStore, PicturesAreKeptAtFourBitsPerChannel) {
    auto app = pv::test::headlessApp(100, 100);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, 0xFF123456);
    auto packed = *Texture::fromSurface(app->renderer(), s, true);
    SDL_FreeSurface(s);
    auto* img = app->stage().make<Image>(packed);
    img->setScale(10);
    uint32_t px = pv::test::pixelAt(*app, 5, 5);
    // Each channel is a multiple of 17 (0x11): 0x12 -> 0x11, 0x34 -> 0x33, 0x56 -> 0x55.
    EXPECT_EQ(px, 0x113355u);
}
