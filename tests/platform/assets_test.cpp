/*
 * Checks AssetStore end to end on a headless application: small picture folders are written to the
 * temporary directory, enqueued and loaded, then judged by names, counters, texture sizes and
 * pixels read back from the renderer. The cases on scale, trimming, caching and deferred loading
 * share PictureFolder, whose cache directory outlives a store, so a second store in the same test
 * stands for a second start of the program. drawn() turns a texture name into a whole frame of
 * bytes, which lets two pictures or two stores be compared exactly. Counters are read after
 * loading, and the folder goes last.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Headless.hpp"
#include "platform/display/AssetStore.hpp"
#include "platform/display/Image.hpp"

using namespace pv;
namespace fs = std::filesystem;

namespace {
// Writes four good pictures, two broken ones, a text file and a sound stub. The process id keeps
// test programs running side by side apart, and the folder is cleared first in case an earlier run
// left one under the same id. The caller removes it.
fs::path makeFolder() {
    fs::path dir = fs::temp_directory_path() / ("pv_assets_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "anim");
    fs::create_directories(dir / "sounds");
    const char* svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20" viewBox="0 0 40 20"><rect width="40" height="20" fill="#ff0000"/></svg>)";
    // The stream is a temporary that closes at the end of its statement, so the file is complete
    // on disk before a store reads it.
    std::ofstream(dir / "box.svg") << svg;
    // Written as 2, 0, 1 so that the sorted names expected later cannot come from the order of
    // creation.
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
    // The folder holds eight files and loading takes eight steps, so a file that fails to decode
    // still counts and progress still reaches 1.
    EXPECT_EQ(steps, 8);

    auto box = store.getTexture("box");
    ASSERT_TRUE(box);
    EXPECT_DOUBLE_EQ(box->width(), 40);
    EXPECT_DOUBLE_EQ(box->height(), 20);
    EXPECT_EQ(box->name(), "box");
    // The argument is a plain prefix of the name, not a folder: "anim/run" picks run0000 to
    // run0002. The names come back sorted and without their extension.
    auto frames = store.getTextureNames("anim/run");
    EXPECT_EQ(frames, (std::vector<std::string>{"anim/run0000", "anim/run0001", "anim/run0002"}));
    EXPECT_EQ(store.getTextures("anim/run").size(), 3u);
    // The file is sounds/hit.wav but is known by its bare name, while later/c.wav in a test below
    // keeps its folder. Its four bytes are no playable sound, yet it is not among the two
    // failures.
    EXPECT_TRUE(store.getSound("hit"));

    // Bad files are reported, never fatal; missing names return nothing.
    EXPECT_EQ(store.failures().size(), 2u);
    EXPECT_FALSE(store.getTexture("broken"));
    EXPECT_FALSE(store.getTexture("nothing/here"));
    // Failed lookups are recorded, so this is read after them; tests below expect the list to be
    // empty when they asked for known names alone.
    EXPECT_FALSE(store.missing().empty());
    fs::remove_all(dir);
}

TEST(AssetStore, PicturesAreKeptAtFourBitsPerChannel) {
    auto app = pv::test::headlessApp(100, 100);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, 0xFF123456);
    auto packed = *Texture::fromSurface(app->renderer(), s, true);
    // Freed before anything is drawn, so the texture must hold its own copy of the pixels.
    SDL_FreeSurface(s);
    auto* img = app->stage().make<Image>(packed);
    // The 4x4 picture becomes 40x40, which puts pixel (5, 5) well inside it and away from the
    // edges.
    img->setScale(10);
    uint32_t px = pv::test::pixelAt(*app, 5, 5);
    // Each channel is a multiple of 17 (0x11): 0x12 -> 0x11, 0x34 -> 0x33, 0x56 -> 0x55.
    EXPECT_EQ(px, 0x113355u);
}

namespace {

// A folder of pictures for the cache, scale and trimming cases, removed at the end.
struct PictureFolder {
    // Must stay above assets and cache: members are initialised in the order of declaration, and
    // those two are built from it.
    fs::path dir = fs::temp_directory_path() / ("pv_pictures_" + std::to_string(::getpid()));
    fs::path assets = dir / "assets";
    fs::path cache = dir / "cache";
    // The cache folder is not made here: the store has to create it, and entries() throws if
    // called while it does not exist.
    PictureFolder() {
        fs::remove_all(dir);
        fs::create_directories(assets / "anim");
        fs::create_directories(assets / "later");
        // A picture with a wide empty border around a two-coloured patch.
        const char* patch = R"(<svg xmlns="http://www.w3.org/2000/svg" width="150" height="90" viewBox="0 0 150 90">)"
                            R"(<rect x="37" y="21" width="30" height="40" fill="#ff0000"/>)"
                            R"(<rect x="52" y="41" width="15" height="20" fill="#2040ff"/></svg>)";
        // The coloured part spans x 37 to 67 and y 21 to 61, so trimming should leave 30x40 of the
        // 150x90 picture.
        for (int i = 0; i < 3; ++i) std::ofstream(assets / "anim" / ("walk000" + std::to_string(i) + ".svg")) << patch;
        std::ofstream(assets / "plain.svg") << patch;
        std::ofstream(assets / "later" / "a.svg") << patch;
        std::ofstream(assets / "later" / "b.svg")
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10" fill="#00ff00"/></svg>)";
    }
    // Declare the folder before the stores that use it: locals are destroyed in reverse order, so
    // the stores are gone before their files and cache are removed.
    ~PictureFolder() { fs::remove_all(dir); }

    // Trimming covers names under "anim/" and no others. plain.svg and later/a.svg have the same
    // content as the frames but stay whole, which gives the tests both forms of one picture.
    AssetStore::Options options(double scale = 1) const {
        AssetStore::Options o;
        o.scale = scale;
        o.cacheDir = cache;
        o.trimPrefixes = {"anim/"};
        return o;
    }
    // Lists whatever lies in the cache, foreign files included, and sorts it because directory
    // order is unspecified.
    std::vector<fs::path> entries() const {
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(cache)) out.push_back(e.path());
        std::sort(out.begin(), out.end());
        return out;
    }
};

// Every pixel of a frame showing `name` at (x, y) with scale `s`.
std::vector<uint8_t> drawn(Application& app, AssetStore& store, const std::string& name, double x, double y, double s) {
    // The stage is emptied before and after, so the frame shows this picture alone; children a
    // test added itself are lost. The name must be known, as the lookup is dereferenced unchecked.
    app.stage().removeChildren();
    auto* img = app.stage().make<Image>(*store.getTexture(name));
    img->setPosition(x, y);
    img->setScale(s);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(app.renderer(), &w, &h);
    app.stage().render(app.renderer(), w, h, true);
    // Rows are packed without padding, so pixel (x, y) starts at byte (y * w + x) * 4, with red
    // first.
    std::vector<uint8_t> px(size_t(w) * h * 4);
    SDL_RenderReadPixels(app.renderer(), nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4);
    app.stage().removeChildren();
    return px;
}

}  // namespace

TEST(AssetStore, PicturesAreRasterisedAtTheScreensDensityAndKeepTheirSize) {
    auto app = pv::test::headlessApp(200, 200);
    PictureFolder f;
    // At 1.125 the texture has 169x101 pixels (168.75 and 101.25 rounded), while the size used for
    // layout stays 150x90.
    for (double scale : {1.0, 1.125, 2.0}) {
        AssetStore store(app->renderer(), f.options(scale));
        store.enqueue(f.assets);
        store.loadAll();
        auto t = store.getTexture("plain");
        ASSERT_TRUE(t);
        EXPECT_DOUBLE_EQ(t->width(), 150) << scale;
        EXPECT_DOUBLE_EQ(t->height(), 90) << scale;
        EXPECT_EQ(t->gpu()->width(), std::lround(150 * scale)) << scale;
        EXPECT_EQ(t->gpu()->height(), std::lround(90 * scale)) << scale;
    }
}

// A trimmed frame keeps its size and draws exactly where the whole picture does.
TEST(AssetStore, TrimmedFramesKeepTheirSizeAndDrawTheSamePixels) {
    auto app = pv::test::headlessApp(320, 200);
    PictureFolder f;
    AssetStore store(app->renderer(), f.options());
    store.enqueue(f.assets);
    store.loadAll();
    auto frame = store.getTexture("anim/walk0001");
    auto whole = store.getTexture("plain");
    ASSERT_TRUE(frame && whole);
    EXPECT_DOUBLE_EQ(frame->width(), 150);
    EXPECT_DOUBLE_EQ(frame->height(), 90);
    EXPECT_TRUE(frame->trimmed());
    EXPECT_FALSE(whole->trimmed());
    // The GPU holds just the 30x40 patch; the texture still reports 150x90 and must put the patch
    // back at offset (37, 21), which the pixel comparisons below verify.
    EXPECT_EQ(frame->gpu()->width(), 30);
    EXPECT_EQ(frame->gpu()->height(), 40);
    EXPECT_EQ(frame->gpu(), store.getTexture("anim/walk0002")->gpu()) << "identical files share their pixels";
    EXPECT_EQ(drawn(*app, store, "anim/walk0001", 13, 7, 1), drawn(*app, store, "plain", 13, 7, 1));
    // At a fractional scale the corners land on whole pixels in another place
    // and the filtering samples a little apart: edges between colours may
    // differ, but wherever the whole picture is of one colour around a pixel,
    // the trimmed one is too.
    auto a = drawn(*app, store, "anim/walk0001", 13, 7, 1.7), b = drawn(*app, store, "plain", 13, 7, 1.7);
    // The 320 is the width of the application made above; the two must change together.
    auto at = [](const std::vector<uint8_t>& px, int x, int y) { return &px[(size_t(y) * 320 + x) * 4]; };
    int far = 0, inside = 0;
    // The margin of two keeps the 5x5 neighbourhood of each pixel inside the 320x200 frame.
    for (int y = 2; y < 198; ++y)
        for (int x = 2; x < 318; ++x) {
            bool uniform = true;
            for (int dy = -2; dy <= 2 && uniform; ++dy)
                for (int dx = -2; dx <= 2 && uniform; ++dx)
                    uniform = std::memcmp(at(b, x, y), at(b, x + dx, y + dy), 4) == 0;
            if (!uniform) continue;
            // Counts pixels of the red part. Without this count the test would pass on two empty
            // frames, which are uniform everywhere and never differ. The red part covers about 900
            // * 1.7 * 1.7 = 2600 pixels before its borders are left out, well over the 500 asked
            // for.
            inside += at(b, x, y)[0] == 255;
            far += std::memcmp(at(a, x, y), at(b, x, y), 4) != 0;
        }
    EXPECT_GT(inside, 500);
    EXPECT_EQ(far, 0);
}

TEST(AssetStore, ASecondStartDecodesTheCacheWithTheSamePixels) {
    auto app = pv::test::headlessApp(320, 200);
    PictureFolder f;
    std::vector<uint8_t> first, second;
    {
        AssetStore store(app->renderer(), f.options(1.5));
        store.enqueue(f.assets);
        store.loadAll();
        // Identical files may find the entry a worker has just written.
        EXPECT_GE(store.rasterised(), 3u);
        // Each of the six files is counted once, as a hit or as rasterised. Which of the identical
        // files hit depends on the timing of the workers, so only the sum is exact.
        EXPECT_EQ(store.cacheHits() + store.rasterised(), 6u);
        first = drawn(*app, store, "anim/walk0000", 10, 10, 1);
    }
    // The six files hold three pictures (trimmed frames, whole ones): three entries.
    EXPECT_EQ(f.entries().size(), 3u);
    // The first store is gone by now, so what this one finds ready can come only from the cache on
    // disk.
    AssetStore again(app->renderer(), f.options(1.5));
    again.enqueue(f.assets);
    again.loadAll();
    EXPECT_EQ(again.cacheHits(), 6u);
    EXPECT_EQ(again.rasterised(), 0u);
    EXPECT_DOUBLE_EQ(again.getTexture("anim/walk0000")->width(), 150);
    second = drawn(*app, again, "anim/walk0000", 10, 10, 1);
    EXPECT_EQ(first, second);
    // Another scale is another entry; changed content is another entry.
    std::ofstream(f.assets / "later" / "b.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10" fill="#0000ff"/></svg>)";
    AssetStore changed(app->renderer(), f.options(1.5));
    changed.enqueue(f.assets);
    changed.loadAll();
    EXPECT_EQ(changed.cacheHits(), 5u);
    EXPECT_EQ(changed.rasterised(), 1u);
    AssetStore other(app->renderer(), f.options(1));
    other.enqueue(f.assets);
    other.loadAll();
    // No entry made at 1.5 fits scale 1, so the three different pictures must be rasterised anew.
    // At most the other three files can hit entries written during this same load.
    EXPECT_LE(other.cacheHits(), 3u);
}

TEST(AssetStore, EntriesOfAnotherVersionAreSweptOutOfTheCache) {
    auto app = pv::test::headlessApp(200, 200);
    PictureFolder f;
    // The stale entry has to be in place before the store starts, so the test creates the folder
    // itself.
    fs::create_directories(f.cache);
    const fs::path old = f.cache / "00000000000000aa.pic";
    {
        std::ofstream out(old, std::ios::binary);
        const char head[12] = {'P', 'V', 'P', 'I', 'C', 'T', '\0', '\1', 1, 0, 0, 0};
        out.write(head, sizeof head);
        out << std::string(200, 'x');
    }
    std::ofstream(f.cache / "notes.txt") << "not the store's";
    {
        AssetStore store(app->renderer(), f.options());
        store.enqueue(f.assets);
        store.loadAll();
        // A worker tidies the folder once every picture is taken.
        for (int i = 0; i < 1000 && fs::exists(old); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The sweep runs in the background, hence the wait above of at most 1000 times 10 ms, ten
    // seconds. A timeout ends that loop quietly and fails here.
    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(fs::exists(f.cache / "notes.txt"));
    EXPECT_EQ(f.entries().size(), 4u);  // three pictures and the foreign file
    AssetStore again(app->renderer(), f.options());
    again.enqueue(f.assets);
    again.loadAll();
    // Six hits show that the sweep left the fresh entries alone.
    EXPECT_EQ(again.cacheHits(), 6u);
}

struct DamageCase {
    const char* name;
    // Changes the bytes of a valid entry in place. It may rely on the entry being longer than the
    // offsets it touches.
    std::function<void(std::string&)> damage;
};

class AssetCacheDamage : public ::testing::TestWithParam<DamageCase> {};

// A damaged entry is ignored: the picture is rasterised again, right, and the entry mended.
TEST_P(AssetCacheDamage, IsIgnoredAndRebuilt) {
    auto app = pv::test::headlessApp(320, 200);
    PictureFolder f;
    // Leaves plain.svg as the one file, so there is exactly one entry to damage and the counters
    // below can be exact.
    fs::remove_all(f.assets / "anim");
    fs::remove_all(f.assets / "later");
    std::vector<uint8_t> good;
    {
        AssetStore store(app->renderer(), f.options(1.25));
        store.enqueue(f.assets);
        store.loadAll();
        good = drawn(*app, store, "plain", 5, 5, 1);
    }
    auto entries = f.entries();
    ASSERT_EQ(entries.size(), 1u);
    std::string bytes;
    {
        std::ifstream in(entries[0], std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string intact = bytes;
    GetParam().damage(bytes);
    std::ofstream(entries[0], std::ios::binary | std::ios::trunc) << bytes;

    AssetStore store(app->renderer(), f.options(1.25));
    store.enqueue(f.assets);
    store.loadAll();
    EXPECT_EQ(store.cacheHits(), 0u);
    EXPECT_EQ(store.rasterised(), 1u);
    EXPECT_TRUE(store.failures().empty());
    EXPECT_EQ(drawn(*app, store, "plain", 5, 5, 1), good);
    // The mended entry must equal the first byte for byte, so writing has to be deterministic: a
    // time stamp inside an entry would break this.
    std::ifstream in(entries[0], std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), intact);
}

// The cases range from no bytes at all to a file of the right length with one byte changed near
// its end, which a look at length and first bytes would not catch. XOR with a non-zero value is
// sure to change the byte. GoogleTest needs the case names unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Entries, AssetCacheDamage,
                         ::testing::Values(DamageCase{"Empty", [](std::string& b) { b.clear(); }},
                                           DamageCase{"CutShort", [](std::string& b) { b.resize(b.size() / 2); }},
                                           DamageCase{"FlippedPixelByte",
                                                      [](std::string& b) { b[b.size() - 20] ^= 0x5A; }},
                                           DamageCase{"WrongHeader", [](std::string& b) { b[0] = 'X'; }},
                                           DamageCase{"SizeClaimsMore",
                                                      [](std::string& b) {
                                                          b[20] = '\x7f';
                                                          b[21] = '\x7f';
                                                      }}),
                         [](const auto& p) { return std::string(p.param.name); });

// Later files do not hold completion back, go on loading after it, and are
// never missing when asked for early.
TEST(AssetStore, LaterFilesLoadBehindCompletionOrWhenFirstDrawn) {
    auto app = pv::test::headlessApp(200, 200);
    PictureFolder f;
    AssetStore::Options o = f.options();
    o.laterPrefixes = {"later/"};
    AssetStore store(app->renderer(), o);
    store.enqueue(f.assets);
    EXPECT_TRUE(store.loading());
    double last = 0;
    int steps = 0;
    while (store.loading()) {
        double p = store.loadFiles(1);
        EXPECT_GE(p, last);
        last = p;
        ++steps;
    }
    EXPECT_EQ(steps, 4);  // three frames and one plain picture count
    // Files under "later/" count towards pending() but not towards loading() or progress(), so
    // progress is 1 with two pictures still to come.
    EXPECT_DOUBLE_EQ(store.progress(), 1);
    EXPECT_TRUE(store.pending());
    // Before its turn: it knows its size and is made when first drawn.
    auto b = store.getTexture("later/b");
    ASSERT_TRUE(b);
    EXPECT_DOUBLE_EQ(b->width(), 10);
    EXPECT_FALSE(b->gpu()->resolved());
    EXPECT_EQ(store.getTextureNames("later/"), (std::vector<std::string>{"later/a", "later/b"}));
    auto a = store.getTexture("later/a");
    EXPECT_EQ(drawn(*app, store, "later/a", 3, 4, 1), drawn(*app, store, "plain", 3, 4, 1));
    // drawn() fetched a copy of its own, yet this earlier one is resolved too: copies share one
    // GPU object.
    EXPECT_TRUE(a->gpu()->resolved());
    // Ten is more than the files left, so this empties the queue.
    store.loadFiles(10);
    EXPECT_TRUE(b->gpu()->resolved()) << "made in its turn, for the copy handed out before";
    EXPECT_EQ(b->gpu()->width(), 10);
    EXPECT_FALSE(store.pending());
    EXPECT_DOUBLE_EQ(store.progress(), 1);
    EXPECT_TRUE(store.missing().empty());
}

// Pictures made on demand cost nothing until a screen draws them; the rest of
// their folder (a sound) is known as usual.
TEST(AssetStore, OnDemandPicturesAreMadeOnlyWhenFirstDrawn) {
    auto app = pv::test::headlessApp(200, 200);
    PictureFolder f;
    std::ofstream(f.assets / "later" / "c.wav") << "RIFF";
    AssetStore::Options o = f.options();
    o.onDemandPrefixes = {"later/"};
    AssetStore store(app->renderer(), o);
    store.enqueue(f.assets);
    store.loadAll();
    // Unlike later files, on-demand ones are not queued: nothing is pending although neither
    // picture has been made.
    EXPECT_FALSE(store.pending());
    EXPECT_DOUBLE_EQ(store.progress(), 1);
    EXPECT_EQ(store.cacheHits() + store.rasterised(), 4u);  // three frames and the plain picture
    EXPECT_TRUE(store.getSound("later/c"));
    EXPECT_EQ(store.getTextureNames("later/"), (std::vector<std::string>{"later/a", "later/b"}));
    auto b = store.getTexture("later/b");
    ASSERT_TRUE(b);
    EXPECT_DOUBLE_EQ(b->width(), 10);
    EXPECT_FALSE(b->gpu()->resolved());
    EXPECT_EQ(f.entries().size(), 2u);  // the trimmed frame and the whole picture; nothing of b yet
    // later/a has the same content as plain and is not trimmed either, so its entry exists
    // already. The rise from two entries to three below is due to b alone.
    EXPECT_EQ(drawn(*app, store, "later/a", 3, 4, 1), drawn(*app, store, "plain", 3, 4, 1));
    app->stage().make<Image>(*b);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(app->renderer(), &w, &h);
    app->stage().render(app->renderer(), w, h, true);
    EXPECT_TRUE(b->gpu()->resolved());
    EXPECT_EQ(b->gpu()->width(), 10);
    EXPECT_EQ(f.entries().size(), 3u);
    EXPECT_FALSE(store.pending());
    EXPECT_TRUE(store.missing().empty());
    EXPECT_TRUE(store.failures().empty());
}

// A picture handed out but never drawn while its store lived draws nothing afterwards.
TEST(AssetStore, APictureOutlivingItsStoreStaysEmpty) {
    auto app = pv::test::headlessApp(200, 200);
    PictureFolder f;
    std::optional<Texture> kept;
    {
        AssetStore::Options o = f.options();
        o.laterPrefixes = {"later/"};
        AssetStore store(app->renderer(), o);
        store.enqueue(f.assets);
        // Taken right after enqueue, before any loading step, so the picture has a name and size
        // but no pixels yet.
        kept = store.getTexture("later/a");
    }
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->gpu()->sdl(), nullptr);
    auto* img = app->stage().make<Image>(*kept);
    img->setPosition(0, 0);
    // Had the picture been drawn, (40, 30) would lie in its red part and read 0xFF0000. The files
    // still exist here, so it is the end of the store that leaves it empty.
    EXPECT_EQ(pv::test::pixelAt(*app, 40, 30), 0x000000u);
}
