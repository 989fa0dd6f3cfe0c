// What a screen the player only looks at costs: the whole game headless on its
// menu (and on the Career tab), ten seconds of game time a run, after it has
// settled. `cpu_ms` is the process's CPU time for those 600 frames; in a window
// they take 10 s, so `core_percent` is the share of one core the idle screen
// keeps busy there; `drawn` is the frames drawn in them (0 when idle).
#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "BuildPaths.hpp"
#include "game/PVL.hpp"
#include "game/data/StaticKeyEngine.hpp"
#include "game/data/UserData.hpp"
#include "game/EngineRoot.hpp"
#include "game/MenuScreen.hpp"
#include "platform/runtime/Application.hpp"

using namespace pv;
using namespace pv::game;
namespace fs = std::filesystem;

namespace {

double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void idleRun(benchmark::State& state, const char* tab) {
    const fs::path dir = fs::temp_directory_path() / ("pv_idle_bench_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    StaticKeyEngine::resetForTests();
    UserData::resetForTests();
    UserData::key.SKIP_TRAIN = 1;
    Options o;
    o.headless = true;
    o.screenWidth = 960;
    o.screenHeight = 540;
    o.dataDir = dir;
    o.assetsDir = PV_SOURCE_ASSETS;
    auto app = std::make_unique<Application>(o);
    auto game = std::make_unique<PVL>(*app);
    for (int i = 0; i < 600 && !game->root()->loaded(); ++i) app->frame();
    for (int i = 0; i < 300; ++i) app->frame();  // the splash goes, the menu settles
    if (tab) {
        if (Node* b = game->root()->menu()->control(tab)) {
            Vec2 at = b->localToGlobal(
                {b->localBounds().x + b->localBounds().width / 2, b->localBounds().y + b->localBounds().height / 2});
            app->touch(0, TouchPhase::Began, at);
            app->touch(0, TouchPhase::Ended, at);
        }
        for (int i = 0; i < 300; ++i) app->frame();
    }
    double cpu = 0;
    int drawn = 0;
    for (auto _ : state) {
        const int before = app->framesRendered();
        const double t0 = cpuMs();
        for (int i = 0; i < 600; ++i) app->frame();
        cpu += cpuMs() - t0;
        drawn += app->framesRendered() - before;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = cpu / runs;
    state.counters["core_percent"] = cpu / runs / 10000 * 100;
    state.counters["drawn"] = drawn / runs;
    game.reset();
    app.reset();
    StaticKeyEngine::resetForTests();
    UserData::resetForTests();
    fs::remove_all(dir);
}

void BM_IdleMenuTenSeconds(benchmark::State& state) { idleRun(state, nullptr); }
BENCHMARK(BM_IdleMenuTenSeconds)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_IdleCareerTabTenSeconds(benchmark::State& state) { idleRun(state, "careerBtn"); }
BENCHMARK(BM_IdleCareerTabTenSeconds)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
