// Frame cost of the display layer, rendered offscreen.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/display/AssetStore.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/RenderContext.hpp"
#include "platform/runtime/Application.hpp"
#include "BuildPaths.hpp"

using namespace pv;

namespace {

std::unique_ptr<Application> makeApp() {
    Options o;
    o.headless = true;
    o.screenWidth = 960;
    o.screenHeight = 540;
    auto app = std::make_unique<Application>(o);
    app->stage().setStageSize(853, 480);
    return app;
}

void buildImages(Application& app, int count, bool tweens) {
    auto tex = *Texture::solid(app.renderer(), 32, 32, 0xFF33AA55);
    for (int i = 0; i < count; ++i) {
        auto* img = app.stage().make<Image>(tex);
        img->setPosition((i * 37) % 820, (i * 53) % 450);
        img->setPivot(16, 16);
        if (tweens) img->tween(1.0 + (i % 7) * 0.1).to(TweenProp::Rotation, 360).fadeTo(0.5).repeat(-1).reverse();
    }
}

void BM_FrameThousandTweenedImages(benchmark::State& state) {
    auto app = makeApp();
    buildImages(*app, 1000, true);
    for (auto _ : state) app->frame();
    state.counters["drawCalls"] = app->stage().lastDrawCalls();
}
BENCHMARK(BM_FrameThousandTweenedImages)->Unit(benchmark::kMillisecond);

// The same, but the pictures alternate between two textures every `run` sprites:
// the draw calls should be one per change.
void BM_FrameTextureRuns(benchmark::State& state) {
    auto app = makeApp();
    const int run = static_cast<int>(state.range(0));
    Texture a = *Texture::solid(app->renderer(), 32, 32, 0xFF33AA55);
    Texture b = *Texture::solid(app->renderer(), 32, 32, 0xFFAA3355);
    for (int i = 0; i < 1000; ++i) {
        auto* img = app->stage().make<Image>((i / run) % 2 ? b : a);
        img->setPosition((i * 37) % 820, (i * 53) % 450);
        img->tween(1.0 + (i % 7) * 0.1).to(TweenProp::Rotation, 360).repeat(-1);
    }
    for (auto _ : state) app->frame();
    state.counters["drawCalls"] = app->stage().lastDrawCalls();
    state.counters["textureChanges"] = (1000 + run - 1) / run;
}
BENCHMARK(BM_FrameTextureRuns)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// The sprites of the tree, as plain data for the raw loop.
struct RawSprite {
    double x, y, rotation, alpha;
};

// What moves a sprite of the mixed scene, as screens move theirs: a slide, a
// fade or a turn, there and back forever. Most sprites stand still, a few of
// them turned.
struct RawMotion {
    TweenProp prop;
    double from, to, duration;
};

std::optional<RawMotion> motionOf(int i) {
    const double duration = 1.0 + (i % 7) * 0.1;
    const double x = (i * 37) % 820;
    switch (i % 8) {
        case 0:
            return RawMotion{TweenProp::X, x, x + 40, duration};
        case 1:
            return RawMotion{TweenProp::Alpha, 1, 0.3, duration};
        case 2:
            return RawMotion{TweenProp::Rotation, 0, 360, duration};
        default:
            return std::nullopt;
    }
}

// 1000 sprites: three in eight tweened (position, alpha, rotation), one in
// eight turned and still, the rest upright and still.
void buildMixedScene(Application& app, std::vector<RawSprite>& sprites,
                     std::vector<std::optional<RawMotion>>& motions) {
    auto tex = *Texture::solid(app.renderer(), 32, 32, 0xFF33AA55);
    for (int i = 0; i < 1000; ++i) {
        auto* img = app.stage().make<Image>(tex);
        img->setPosition((i * 37) % 820, (i * 53) % 450);
        img->setPivot(16, 16);
        if (i % 8 == 3) img->setRotation(30);
        auto motion = motionOf(i);
        if (motion) img->tween(motion->duration).to(motion->prop, motion->to).repeat(-1).reverse();
        sprites.push_back({img->x(), img->y(), img->rotation(), img->alpha()});
        motions.push_back(motion);
    }
}

// A tween there and back forever, as the tree's `repeat(-1).reverse()` runs it.
double pingPong(const RawMotion& m, double elapsed) {
    const double runs = elapsed / m.duration;
    const double whole = std::floor(runs);
    double k = runs - whole;
    if (static_cast<int64_t>(whole) % 2) k = 1 - k;
    return m.from + (m.to - m.from) * k;
}

// CPU side only: the tree's frame (its tweens advanced, the tree walked and its
// vertices gathered, with drawing stubbed: no renderer) beside a plain loop
// that moves the same sprites and computes the same vertices. Arg 1: a share of
// the sprites tweened as above; 0: the same scene standing still. `ratio` =
// tree time / raw time per frame, measured in one run.
void BM_TreeCpuVersusRawLoop(benchmark::State& state) {
    const bool moving = state.range(0) != 0;
    auto app = makeApp();
    std::vector<RawSprite> sprites;
    std::vector<std::optional<RawMotion>> motions;
    buildMixedScene(*app, sprites, motions);
    if (!moving) app->stage().clock().stop();
    GeometryBuffer geometry;
    std::vector<SDL_Vertex> raw;
    raw.reserve(sprites.size() * 4);
    const double sx = 960.0 / 853, sy = 540.0 / 480, dt = 1.0 / 60;
    double treeNs = 0, rawNs = 0, rawElapsed = 0;
    int calls = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        {
            app->stage().clock().advance(dt);
            RenderContext ctx(nullptr, sx, sy, &geometry);
            for (auto& c : app->stage().children()) c->render(ctx, Matrix{}, 1.0);
            ctx.flush();
            calls = ctx.drawCalls();
        }
        auto t1 = std::chrono::steady_clock::now();
        if (moving) {
            rawElapsed += dt;
            for (size_t i = 0; i < sprites.size(); ++i) {
                if (!motions[i]) continue;
                const double v = pingPong(*motions[i], rawElapsed);
                RawSprite& s = sprites[i];
                (motions[i]->prop == TweenProp::X       ? s.x
                 : motions[i]->prop == TweenProp::Alpha ? s.alpha
                                                        : s.rotation) = v;
            }
        }
        raw.clear();
        for (const RawSprite& s : sprites) {
            double rad = s.rotation * M_PI / 180, cs = std::cos(rad), sn = std::sin(rad);
            const double corner[4][2] = {{-16, -16}, {16, -16}, {16, 16}, {-16, 16}};
            const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            Uint8 a = static_cast<Uint8>(std::lround(255 * s.alpha));
            for (int k = 0; k < 4; ++k) {
                double px = s.x + corner[k][0] * cs - corner[k][1] * sn,
                       py = s.y + corner[k][0] * sn + corner[k][1] * cs;
                raw.push_back({{static_cast<float>(std::round(px * sx)), static_cast<float>(std::round(py * sy))},
                               {255, 255, 255, a},
                               {uv[k][0], uv[k][1]}});
            }
        }
        benchmark::DoNotOptimize(raw.data());
        auto t2 = std::chrono::steady_clock::now();
        treeNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        rawNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["tree_us"] = treeNs / frames / 1000;
    state.counters["raw_us"] = rawNs / frames / 1000;
    state.counters["ratio"] = rawNs > 0 ? treeNs / rawNs : 0;
    state.counters["drawCalls"] = calls;
}
BENCHMARK(BM_TreeCpuVersusRawLoop)->ArgName("tweened")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Drawn for real: the tree's frame beside raw SDL drawing of the same sprites,
// one SDL_RenderGeometry per sprite as a hand-written loop would.
void BM_RawSdlLoopDrawn(benchmark::State& state) {
    auto app = makeApp();
    auto tex = *Texture::solid(app->renderer(), 32, 32, 0xFF33AA55);
    std::vector<RawSprite> sprites;
    for (int i = 0; i < 1000; ++i) sprites.push_back({double((i * 37) % 820), double((i * 53) % 450), i * 3.0, 0.8});
    const double sx = 960.0 / 853, sy = 540.0 / 480;
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    for (auto _ : state) {
        SDL_RenderClear(app->renderer());
        for (const RawSprite& s : sprites) {
            double rad = s.rotation * M_PI / 180, cs = std::cos(rad), sn = std::sin(rad);
            const double corner[4][2] = {{-16, -16}, {16, -16}, {16, 16}, {-16, 16}};
            const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            SDL_Vertex v[4];
            for (int k = 0; k < 4; ++k) {
                double px = s.x + corner[k][0] * cs - corner[k][1] * sn,
                       py = s.y + corner[k][0] * sn + corner[k][1] * cs;
                v[k] = {{static_cast<float>(px * sx), static_cast<float>(py * sy)},
                        {255, 255, 255, 204},
                        {uv[k][0], uv[k][1]}};
            }
            SDL_RenderGeometry(app->renderer(), tex.gpu()->sdl(), v, 4, idx, 6);
        }
        SDL_RenderPresent(app->renderer());
    }
    state.counters["drawCalls"] = 1000;
}
BENCHMARK(BM_RawSdlLoopDrawn)->Unit(benchmark::kMillisecond);

void BM_UnchangedFrame(benchmark::State& state) {
    auto app = makeApp();
    buildImages(*app, 1000, false);
    app->frame();
    int before = app->framesRendered();
    for (auto _ : state) app->frame();
    state.counters["rendered"] = app->framesRendered() - before;  // stays 0
}
BENCHMARK(BM_UnchangedFrame)->Unit(benchmark::kMicrosecond);

void BM_LoadAssetFolder(benchmark::State& state) {
    auto app = makeApp();
    for (auto _ : state) {
        AssetStore store(app->renderer());
        store.enqueue(PV_SOURCE_ASSETS);
        store.loadAll();
        benchmark::DoNotOptimize(store.progress());
    }
}
BENCHMARK(BM_LoadAssetFolder)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
