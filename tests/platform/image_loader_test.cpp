// Pictures from URLs through a fake fetcher: decoding, the shared cache, and
// replies that come late, wrong or never.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <map>

#include "HeadlessStage.hpp"
#include "platform/ui/ImageLoader.hpp"

namespace pv {
namespace {

using test::HeadlessStage;
using Bytes = std::vector<uint8_t>;

// Holds every request until the test answers it.
class FakeFetcher : public ImageFetcher {
public:
    // Counts the request and parks its callback, so a test can answer in whatever order it likes,
    // or not at all.
    void fetch(const std::string& url, Reply done) override {
        ++fetches[url];
        pending.emplace_back(url, std::move(done));
    }
    // Answers the oldest request for `url`.
    bool reply(const std::string& url, std::optional<Bytes> body) {
        for (auto it = pending.begin(); it != pending.end(); ++it)
            if (it->first == url) {
                // The callback is moved out and its entry erased before the call, because the
                // callback may start another fetch. That would append to pending and could
                // invalidate the iterator.
                auto done = std::move(it->second);
                pending.erase(it);
                done(std::move(body));
                return true;
            }
        return false;
    }
    std::map<std::string, int> fetches;
    std::vector<std::pair<std::string, Reply>> pending;
};

// Writes the surface into a fixed 64 KiB buffer and cuts it to the length used. A picture that
// doesn't fit or can't be encoded gives empty Bytes. The 0 passed to the save calls keeps the
// stream open, so its position can still be read afterwards.
Bytes encode(SDL_Surface* s, bool jpeg) {
    Bytes buf(1 << 16);
    SDL_RWops* rw = SDL_RWFromMem(buf.data(), int(buf.size()));
    int rc = jpeg ? IMG_SaveJPG_RW(s, rw, 0, 90) : IMG_SavePNG_RW(s, rw, 0);
    // The write position is the encoded length, and it has to be read before the stream is closed.
    Sint64 size = SDL_RWtell(rw);
    SDL_RWclose(rw);
    if (rc != 0 || size <= 0) return {};
    buf.resize(size_t(size));
    return buf;
}

// Makes a picture of one colour, (200, 30, 30), which is the 0xC81E1E that the pixel check
// expects. That check uses the PNG form, since JPEG may shift colours slightly.
Bytes picture(int w, int h, bool jpeg = false) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 30, 30, 255));
    Bytes b = encode(s, jpeg);
    SDL_FreeSurface(s);
    return b;
}

// The smallest GIF: one transparent pixel.
const Bytes kGif = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0xFF, 0xFF,
                    0xFF, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00,
                    0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};

// The stage is declared first because the cache is built from its renderer, and the fetcher comes
// before the cache for the same reason. All loaders of a test write to the one events list, so its
// length counts their events together.
struct LoaderFixture : ::testing::Test {
    HeadlessStage hs;
    std::shared_ptr<FakeFetcher> fetcher = std::make_shared<FakeFetcher>();
    std::shared_ptr<ImageCache> cache = std::make_shared<ImageCache>(hs.renderer(), fetcher, 8);
    std::vector<std::string> events;

    // The stage owns the loader; the returned pointer is valid until the loader is removed from
    // its parent.
    ImageLoader* addLoader() {
        auto* l = hs.stage().addChild(std::make_unique<ImageLoader>(cache));
        l->addEventListener("complete", [this](Event&) { events.push_back("complete"); });
        l->addEventListener("ioError", [this](Event&) { events.push_back("ioError"); });
        return l;
    }
};

TEST_F(LoaderFixture, ShowsThePictureOnceItArrives) {
    ImageLoader* l = addLoader();
    l->setSource("http://pics/a");
    EXPECT_FALSE(l->isLoaded());
    EXPECT_EQ(l->width(), 0);
    ASSERT_TRUE(fetcher->reply("http://pics/a", picture(8, 6)));
    EXPECT_EQ(events, std::vector<std::string>{"complete"});
    ASSERT_TRUE(l->isLoaded());
    EXPECT_EQ(l->bounds(), (Rect{0, 0, 8, 6}));
    l->setSize(30, 30);
    EXPECT_EQ(l->bounds(), (Rect{0, 0, 30, 30}));
    hs.stage().setBackgroundColor(0);
    // (15, 15) lies outside the picture's own 8x6, so finding its colour there shows that it was
    // stretched to 30x30 and not merely given larger bounds.
    EXPECT_EQ(hs.pixel(15, 15), 0xC81E1Eu);
}

TEST_F(LoaderFixture, TheRequestedSizeHoldsBeforeThePictureArrives) {
    ImageLoader* l = addLoader();
    l->setSize(30, 30);
    l->setSource("http://pics/a");
    EXPECT_EQ(l->bounds(), (Rect{0, 0, 30, 30}));
}

TEST_F(LoaderFixture, DecodesEachFormatAndRejectsEverythingElse) {
    struct Case {
        const char* what;
        std::optional<Bytes> body;
        bool ok;
    };
    Bytes png = picture(5, 4);
    // The front half keeps the PNG signature, so refusing it takes more than a look at the first
    // bytes.
    Bytes cut(png.begin(), png.begin() + long(png.size() / 2));
    const Case cases[] = {
        {"png", png, true},
        {"jpeg", picture(16, 16, true), true},
        {"gif", kGif, true},
        {"failed fetch", std::nullopt, false},
        {"empty body", Bytes{}, false},
        {"text", Bytes{'<', 'h', 't', 'm', 'l', '>'}, false},
        {"half a png", cut, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        events.clear();
        ImageLoader* l = addLoader();
        // A new URL for each case keeps a picture cached by an earlier case from answering this
        // one.
        std::string url = "http://pics/" + std::to_string(n++);
        l->setSource(url);
        ASSERT_TRUE(fetcher->reply(url, c.body)) << c.what;
        EXPECT_EQ(l->isLoaded(), c.ok) << c.what;
        EXPECT_EQ(events, std::vector<std::string>{c.ok ? "complete" : "ioError"}) << c.what;
        if (!c.ok) { EXPECT_EQ(l->width(), 0) << c.what; }
    }
}

TEST_F(LoaderFixture, AReplyAfterTheLoaderIsGoneTouchesNothing) {
    ImageLoader* l = addLoader();
    l->setSource("http://pics/late");
    l->removeFromParent();  // destroyed here
    // True means that the request was still waiting: removing the loader does not withdraw it from
    // the fetcher.
    EXPECT_TRUE(fetcher->reply("http://pics/late", picture(4, 4)));
    EXPECT_TRUE(events.empty());
    // The picture is still kept for the next one who asks.
    EXPECT_EQ(cache->size(), 1u);
    ImageLoader* again = addLoader();
    again->setSource("http://pics/late");
    // Loaded without a second reply, so the picture came from the cache during setSource.
    EXPECT_TRUE(again->isLoaded());
    EXPECT_EQ(fetcher->fetches["http://pics/late"], 1);
}

TEST_F(LoaderFixture, AReplyAfterTheCacheIsGoneTouchesNothing) {
    ImageLoader* l = addLoader();
    l->setSource("http://pics/x");
    l->removeFromParent();
    cache.reset();  // the last owner was the loader
    // The fetcher still holds the callback after loader and cache have been destroyed, so the
    // callback must not rely on either being alive.
    EXPECT_TRUE(fetcher->reply("http://pics/x", picture(4, 4)));
    EXPECT_TRUE(events.empty());
}

TEST_F(LoaderFixture, OnlyTheLatestSourceIsShown) {
    ImageLoader* l = addLoader();
    l->setSource("http://pics/old");
    l->setSource("http://pics/new");
    // The reply belongs to a source the loader has moved on from, so it brings neither a picture
    // nor an event.
    fetcher->reply("http://pics/old", picture(2, 2));
    EXPECT_FALSE(l->isLoaded());
    EXPECT_TRUE(events.empty());
    fetcher->reply("http://pics/new", picture(3, 3));
    EXPECT_EQ(events, std::vector<std::string>{"complete"});
    EXPECT_EQ(l->bounds().width, 3);
    l->setSource("");
    EXPECT_FALSE(l->isLoaded());
}

TEST_F(LoaderFixture, OneFetchServesEveryoneWaitingAndTheCacheAfterwards) {
    ImageLoader* a = addLoader();
    ImageLoader* b = addLoader();
    a->setSource("http://pics/same");
    b->setSource("http://pics/same");
    a->setSource("http://pics/same");  // again while on its way: nothing new
    EXPECT_EQ(fetcher->fetches["http://pics/same"], 1);
    // Counts URLs on their way, not loaders waiting: two loaders share this one request.
    EXPECT_EQ(cache->pending(), 1u);
    fetcher->reply("http://pics/same", picture(4, 4));
    EXPECT_TRUE(a->isLoaded());
    EXPECT_TRUE(b->isLoaded());
    // One event for each loader. Setting the same source twice on the first did not make it wait
    // twice.
    EXPECT_EQ(events.size(), 2u);
    ImageLoader* c = addLoader();
    c->setSource("http://pics/same");
    EXPECT_TRUE(c->isLoaded());
    EXPECT_EQ(fetcher->fetches["http://pics/same"], 1);
}

TEST_F(LoaderFixture, AFailureIsNotCachedAndMayBeRetried) {
    ImageLoader* l = addLoader();
    l->setSource("http://pics/flaky");
    fetcher->reply("http://pics/flaky", std::nullopt);
    // The same URL again starts a new request here because the first has failed. While a request
    // is on its way, setting it again is ignored.
    l->setSource("http://pics/flaky");
    EXPECT_EQ(fetcher->fetches["http://pics/flaky"], 2);
    fetcher->reply("http://pics/flaky", picture(2, 2));
    EXPECT_EQ(events, (std::vector<std::string>{"ioError", "complete"}));
}

// A list that sets the same sources again on each refresh asks again for a
// picture that failed; while it fails nothing on screen changes, so no frame is drawn.
TEST_F(LoaderFixture, RetryingAFailedPictureDrawsNoFrameUntilOneArrives) {
    ImageLoader* l = addLoader();
    l->setSource("http://pics/flaky");
    fetcher->reply("http://pics/flaky", std::nullopt);
    // Lets whatever the first failure changed be drawn before the baseline is taken.
    hs.frames(1);
    const int drawn = hs.app->framesRendered();
    for (int retry = 0; retry < 3; ++retry) {
        l->setSource("http://pics/flaky");
        // A frame is offered both while the retry is waiting and after it fails, so a redraw
        // caused by either step would raise the count.
        hs.frames(1);
        fetcher->reply("http://pics/flaky", std::nullopt);
        hs.frames(1);
    }
    EXPECT_EQ(hs.app->framesRendered(), drawn) << "failed retries";
    l->setSource("http://pics/flaky");
    fetcher->reply("http://pics/flaky", picture(2, 2));
    hs.frames(1);
    EXPECT_EQ(hs.app->framesRendered(), drawn + 1) << "the picture at last";
    // One first try, three failed retries and the one that succeeds make five.
    EXPECT_EQ(fetcher->fetches["http://pics/flaky"], 5);
}

TEST_F(LoaderFixture, AnImmediateReplyWorksToo) {
    struct Instant : ImageFetcher {
        Bytes body;
        // Calls back from inside fetch, so the reply arrives before setSource has returned.
        void fetch(const std::string&, Reply done) override { done(body); }
    };
    auto instant = std::make_shared<Instant>();
    instant->body = picture(2, 2);
    // The cache has to be replaced before addLoader, which hands the current one to the new
    // loader.
    cache = std::make_shared<ImageCache>(hs.renderer(), instant);
    ImageLoader* l = addLoader();
    l->setSource("http://pics/now");
    EXPECT_TRUE(l->isLoaded());
    EXPECT_EQ(events, std::vector<std::string>{"complete"});
}

TEST(ImageCache, DropsTheLeastRecentlyUsed) {
    HeadlessStage hs;
    ImageCache cache(hs.renderer(), nullptr, 2);
    cache.put("a", hs.solid(1, 1));
    cache.put("b", hs.solid(1, 1));
    // Finding "a" counts as using it, which leaves "b" as the oldest. With room for two, putting
    // "c" then drops "b"; without this lookup "a" would go.
    EXPECT_TRUE(cache.find("a"));
    cache.put("c", hs.solid(1, 1));
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_TRUE(cache.find("a"));
    EXPECT_FALSE(cache.find("b"));
    EXPECT_TRUE(cache.find("c"));
    // Without a fetcher a request fails at once.
    bool failed = false;
    cache.request("d", [&](std::optional<Texture> t) { failed = !t; });
    EXPECT_TRUE(failed);
}

TEST(ImageSniff, ReadsSizesAndRefusesLies) {
    Bytes png = picture(7, 3);
    Bytes jpeg = picture(9, 5, true);
    Bytes hugePng = png;
    const uint8_t wide[4] = {0x00, 0x01, 0x00, 0x00};  // 65536
    // A PNG keeps its width as four big-endian bytes at offset 16, after the 8-byte signature and
    // the length and type of the first chunk.
    std::copy(wide, wide + 4, hugePng.begin() + 16);
    Bytes zeroGif = kGif;
    // A GIF's width is the two bytes after its 6-byte signature.
    zeroGif[6] = zeroGif[7] = 0;
    Bytes jpegNoFrame = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10};  // a segment running past the end
    struct Case {
        const char* what;
        Bytes data;
        std::optional<std::pair<int, int>> size;
    };
    const Case cases[] = {
        {"png", png, std::pair{7, 3}},
        {"jpeg", jpeg, std::pair{9, 5}},
        {"gif", kGif, std::pair{1, 1}},
        {"png too large", hugePng, std::nullopt},
        {"gif of no width", zeroGif, std::nullopt},
        {"jpeg without a frame", jpegNoFrame, std::nullopt},
        {"signature only", Bytes(png.begin(), png.begin() + 8), std::nullopt},
        {"nothing", Bytes{}, std::nullopt},
    };
    for (const auto& c : cases) {
        auto info = sniffImage(c.data.data(), c.data.size());
        // Stopping on a mismatch here means that c.size is set whenever info is, so it can be
        // dereferenced below.
        ASSERT_EQ(info.has_value(), c.size.has_value()) << c.what;
        if (info) { EXPECT_EQ(std::pair(info->width, info->height), *c.size) << c.what; }
    }
}

TEST(ImageSniff, DamagedPicturesNeverCrashTheDecoder) {
    HeadlessStage hs;
    // The fixed seed repeats the same damage on each run, so a crash can be reproduced.
    Random r(2024);
    const Bytes sources[] = {picture(12, 10), picture(12, 10, true), kGif};
    int decoded = 0;
    for (const Bytes& src : sources) {
        for (int i = 0; i < 300; ++i) {
            Bytes b = src;
            // Gives 1 to 6 overwritten bytes. next() has to stay below 1, as it is also scaled by
            // b.size() to make an index.
            int flips = 1 + int(r.next() * 6);
            for (int f = 0; f < flips; ++f) b[size_t(r.next() * b.size())] = uint8_t(r.next() * 256);
            // About a third of the pictures are also cut short, possibly to nothing. This comes
            // after the overwriting, which needs a non-empty buffer to index.
            if (r.next() < 0.3) b.resize(size_t(r.next() * b.size()));
            if (auto t = decodeImage(hs.renderer(), b)) {
                // Damage may leave a picture readable, so either result is accepted. One that does
                // decode must still respect the size limit.
                ++decoded;
                EXPECT_LE(t->width(), kMaxImageSide);
            }
        }
    }
    SUCCEED() << decoded << " damaged pictures still decoded";
}

}  // namespace
}  // namespace pv
