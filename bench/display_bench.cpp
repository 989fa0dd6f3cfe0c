// Frame cost of the display layer, rendered offscreen.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/display/AssetStore.hpp"
#include "platform/display/Image.hpp"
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
