// Every picture of the game's folder, made at the screen densities the game
// uses (1 and 2 GPU pixels per unit), first rasterised and then taken from the
// cache: each texture holds what SDL_image rasterises from its file at that
// size, and draws the same pixels turned as unturned, as a spinning wheel does
// on a dense screen.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BuildPaths.hpp"
#include "Headless.hpp"
#include "platform/display/AssetStore.hpp"
#include "platform/display/Image.hpp"

using namespace pv;
namespace fs = std::filesystem;

namespace {

// The pixels of one ARGB picture, w by h, rows without padding.
struct Pixels {
    int w = 0, h = 0;
    std::vector<uint32_t> argb;
    uint32_t at(int x, int y) const { return argb[size_t(y) * w + x]; }
};

Pixels fromSurface(SDL_Surface* s) {
    Pixels p;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!c) return p;
    p.w = c->w;
    p.h = c->h;
    p.argb.resize(size_t(p.w) * p.h);
    for (int y = 0; y < p.h; ++y)
        std::memcpy(&p.argb[size_t(y) * p.w], static_cast<const uint8_t*>(c->pixels) + size_t(y) * c->pitch,
                    size_t(p.w) * 4);
    SDL_FreeSurface(c);
    return p;
}

// A GPU texture's pixels, copied as they are onto a target of its size.
Pixels textureContent(SDL_Renderer* r, SDL_Texture* tex) {
    Pixels p;
    int w = 0, h = 0;
    if (SDL_QueryTexture(tex, nullptr, nullptr, &w, &h) != 0) return p;
    SDL_Texture* target = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target) return p;
    SDL_SetRenderTarget(r, target);
    SDL_BlendMode was;
    SDL_GetTextureBlendMode(tex, &was);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(r, tex, nullptr, nullptr);
    SDL_SetTextureBlendMode(tex, was);
    p.w = w;
    p.h = h;
    p.argb.resize(size_t(w) * h);
    SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, p.argb.data(), w * 4);
    SDL_SetRenderTarget(r, nullptr);
    SDL_DestroyTexture(target);
    return p;
}

int channelGap(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int shift : {0, 8, 16, 24})
        worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return worst;
}

// The mean colour of the 15 by 15 pixels around (x, y) of the frame: the two
// ways of drawing a picture may put a sharp edge a pixel or two apart.
uint32_t meanAround(SDL_Renderer* r, int x, int y) {
    constexpr int kSide = 15, kCount = kSide * kSide;
    uint32_t px[kCount] = {};
    SDL_Rect rect{x - kSide / 2, y - kSide / 2, kSide, kSide};
    SDL_RenderReadPixels(r, &rect, SDL_PIXELFORMAT_ARGB8888, px, kSide * 4);
    uint32_t out = 0;
    for (int shift : {0, 8, 16, 24}) {
        int sum = 0;
        for (uint32_t p : px) sum += int((p >> shift) & 0xFF);
        out |= uint32_t((sum + kCount / 2) / kCount) << shift;
    }
    return out;
}

struct SvgFile {
    fs::path file;
    std::string name;  // as the store names it
};

std::vector<SvgFile> gamePictures() {
    std::vector<SvgFile> out;
    const fs::path root = PV_SOURCE_ASSETS;
    for (auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file() || e.path().extension() != ".svg") continue;
        fs::path rel = fs::relative(e.path(), root);
        std::string name = rel.parent_path().generic_string();
        if (!name.empty()) name += "/";
        out.push_back({e.path(), name + rel.stem().string()});
    }
    std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.name < b.name; });
    return out;
}

// SDL_image's own rendering of the file at the size the store makes it.
Pixels rasterisedDirectly(const fs::path& file, int w, int h) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    if (!s) return {};
    Pixels p = fromSurface(s);
    SDL_FreeSurface(s);
    return p;
}

// Points of a 9 by 9 grid over the picture, and its corners.
std::vector<std::pair<int, int>> samplePoints(int w, int h) {
    std::vector<std::pair<int, int>> pts;
    for (int j = 0; j <= 8; ++j)
        for (int i = 0; i <= 8; ++i) pts.emplace_back(std::min(w - 1, i * w / 8), std::min(h - 1, j * h / 8));
    return pts;
}

struct PictureCase {
    double scale;
    const char* label;
};

class EveryPicture : public ::testing::TestWithParam<PictureCase> {
protected:
    fs::path cache =
        fs::temp_directory_path() / ("pv_every_picture_" + std::to_string(::getpid()) + "_" + GetParam().label);
    void SetUp() override { fs::remove_all(cache); }
    void TearDown() override { fs::remove_all(cache); }

    AssetStore::Options options() const {
        AssetStore::Options o;
        o.scale = GetParam().scale;
        o.packed16 = false;  // the pixels as rasterised, to compare them exactly
        o.cacheDir = cache;
        return o;
    }
};

// Each picture's texture, rasterised and then decoded from the cache, has the
// size and the pixels SDL_image gives for that file at that size.
TEST_P(EveryPicture, HoldsWhatItsFileRasterisesTo) {
    const double scale = GetParam().scale;
    auto app = test::headlessApp(64, 64);
    const auto pictures = gamePictures();
    ASSERT_GT(pictures.size(), 100u);
    for (const bool fromCache : {false, true}) {
        AssetStore store(app->renderer(), options());
        store.enqueue(PV_SOURCE_ASSETS);
        store.loadAll();
        EXPECT_TRUE(store.failures().empty()) << store.failures().front();
        if (fromCache) { EXPECT_EQ(store.rasterised(), 0u) << "every picture comes from the cache"; }
        for (const SvgFile& pic : pictures) {
            if (pic.name.starts_with("splash/")) continue;
            SCOPED_TRACE(pic.name + (fromCache ? " (from the cache)" : " (rasterised)"));
            auto tex = store.getTexture(pic.name);
            ASSERT_TRUE(tex);
            const int w = tex->gpu()->width(), h = tex->gpu()->height();
            EXPECT_EQ(w, std::max(1L, std::lround(std::ceil(tex->width()) * scale)));
            EXPECT_EQ(h, std::max(1L, std::lround(std::ceil(tex->height()) * scale)));
            const Pixels got = textureContent(app->renderer(), tex->gpu()->sdl());
            const Pixels want = rasterisedDirectly(pic.file, w, h);
            ASSERT_EQ(got.w, want.w);
            ASSERT_EQ(got.h, want.h);
            int wrong = 0;
            for (auto [x, y] : samplePoints(w, h))
                if (channelGap(got.at(x, y), want.at(x, y)) > 2) ++wrong;
            EXPECT_EQ(wrong, 0);
        }
    }
}

// Each picture drawn as large as the game draws it on a 2340 x 1080 screen (a
// little larger, as the wheel is), turned by a hair, shows the pixels it shows
// unturned: the software rasteriser samples inside its texture however large.
TEST_P(EveryPicture, DrawsTheSamePixelsTurnedAsUnturned) {
    const double scale = GetParam().scale;
    auto app = test::headlessApp(2340, 1080);
    app->stage().setStageSize(1040, 480);  // 2.25 device pixels a unit
    AssetStore::Options o = options();
    o.cacheDir.reset();
    AssetStore store(app->renderer(), o);
    store.enqueue(PV_SOURCE_ASSETS);
    store.loadAll();
    for (const SvgFile& pic : gamePictures()) {
        if (pic.name.starts_with("splash/")) continue;
        SCOPED_TRACE(pic.name);
        auto tex = store.getTexture(pic.name);
        ASSERT_TRUE(tex);
        // Fit within the screen at 1.05 times the picture's size or less.
        const double fit = std::min({1.05, 470 / tex->height(), 1030 / tex->width()});
        auto* img = app->stage().make<Image>(*tex);
        img->setPivot(tex->width() / 2, tex->height() / 2);
        img->setPosition(520, 240);
        img->setScale(fit);
        std::vector<uint32_t> frames[2];
        for (int turned = 0; turned < 2; ++turned) {
            img->setRotation(turned ? 0.001 : 0);
            int w = 0, h = 0;
            SDL_GetRendererOutputSize(app->renderer(), &w, &h);
            app->stage().render(app->renderer(), w, h, true);
            // The middle half of the picture, away from its edges.
            const double halfW = tex->width() * fit * 2.25 / 4, halfH = tex->height() * fit * 2.25 / 4;
            for (int j = 0; j <= 6; ++j)
                for (int i = 0; i <= 6; ++i) {
                    const int x = int(1170 - halfW + i * halfW / 3), y = int(540 - halfH + j * halfH / 3);
                    frames[turned].push_back(meanAround(app->renderer(), x, y));
                }
        }
        app->stage().removeChildren();
        int wrong = 0;
        for (size_t i = 0; i < frames[0].size(); ++i)
            if (channelGap(frames[0][i], frames[1][i]) > 40) ++wrong;
        // Both ways sample the texture a little differently: a fine detail
        // (small print) may come out apart in a few places, never all over.
        EXPECT_LE(wrong, 4) << "at scale " << scale;
    }
}

INSTANTIATE_TEST_SUITE_P(Densities, EveryPicture,
                         ::testing::Values(PictureCase{1, "OnePixelAUnit"}, PictureCase{2, "TwoPixelsAUnit"}),
                         [](const auto& p) { return std::string(p.param.label); });

}  // namespace

namespace {

// A texture whose every pixel tells where it lies: red grows across, green down.
Texture gradient(SDL_Renderer* r, int side) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            static_cast<uint32_t*>(static_cast<void*>(static_cast<uint8_t*>(s->pixels) + size_t(y) * s->pitch))[x] =
                0xFF000000u | (uint32_t(x * 255 / (side - 1)) << 16) | (uint32_t(y * 255 / (side - 1)) << 8);
    auto t = Texture::fromSurface(r, s, false, "gradient", 2);
    SDL_FreeSurface(s);
    return *t;
}

struct TurnCase {
    int side;         // texture pixels
    double scale;     // of the picture on the 2.25-pixel-a-unit stage
    double rotation;  // degrees
    const char* label;
};

class LargeTextureTurned : public ::testing::TestWithParam<TurnCase> {};

// Past what SDL's software rasteriser can sample in one triangle, a turned
// picture still shows its own pixels at every point.
TEST_P(LargeTextureTurned, SamplesItsOwnPixels) {
    const TurnCase c = GetParam();
    auto app = test::headlessApp(2340, 1080);
    app->stage().setStageSize(1040, 480);
    Texture tex = gradient(app->renderer(), c.side);
    auto* img = app->stage().make<Image>(tex);
    img->setPivot(tex.width() / 2, tex.height() / 2);
    img->setPosition(520, 240);
    img->setScale(c.scale);
    img->setRotation(c.rotation);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(app->renderer(), &w, &h);
    app->stage().render(app->renderer(), w, h, true);
    const double side = tex.width() * c.scale * 2.25;  // device pixels
    const double rad = c.rotation * M_PI / 180, cs = std::cos(rad), sn = std::sin(rad);
    int wrong = 0, seen = 0;
    for (double fy = 0.1; fy < 0.95; fy += 0.1)
        for (double fx = 0.1; fx < 0.95; fx += 0.1) {
            const double X = (fx - 0.5) * side, Y = (fy - 0.5) * side;
            const int px = int(1170 + X * cs - Y * sn), py = int(540 + X * sn + Y * cs);
            if (px < 0 || py < 0 || px >= w || py >= h) continue;
            SDL_Rect r{px, py, 1, 1};
            uint32_t got = 0;
            SDL_RenderReadPixels(app->renderer(), &r, SDL_PIXELFORMAT_ARGB8888, &got, 4);
            const uint32_t want =
                0xFF000000u | (uint32_t(std::lround(fx * 255)) << 16) | (uint32_t(std::lround(fy * 255)) << 8);
            ++seen;
            if (channelGap(got, want) > 8) ++wrong;
        }
    EXPECT_GT(seen, 40);
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LargeTextureTurned,
                         ::testing::Values(TurnCase{800, 1.05, 0.5, "SpinWheelAtTwoPixelsAUnit"},
                                           TurnCase{800, 1.05, 30, "TurnedBy30"}, TurnCase{880, 1.0, 90, "QuarterTurn"},
                                           TurnCase{2048, 0.5, 12, "WideBackground"},
                                           TurnCase{200, 1.0, 45, "SmallPicture"}),
                         [](const auto& p) { return std::string(p.param.label); });

}  // namespace
