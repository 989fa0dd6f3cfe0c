// Physics ticks per second of whole innings played headless.
#include <benchmark/benchmark.h>

#include "game/pitch/HeadlessInnings.hpp"

using namespace pv::game::pitch;

namespace {

// Limits for one innings: a test match gets 2 wickets, the other kind 3. Field size and script are
// the same for both, so the benchmarks differ only in the arguments passed here.
InningsSetup setup(bool expert, int balls, int target, bool testMatch) {
    InningsSetup s;
    s.config = PitchConfig::match(480, 34, expert);
    s.textures = {{60, 60}, {100, 140}};
    s.totalBalls = balls;
    s.targetScore = target;
    s.totalWicket = testMatch ? 2 : 3;
    s.isTestMatch = testMatch;
    s.script.swingAtX = {330, 300, 0, 360, 280, 400, 320, 350};
    s.script.pressAfter = {0.0, 0.3, 0.1, 0.5, -1, 0.0, 0.2};
    s.script.holdSeconds = {3, 0.8, 1.2, 2.0, 0.5, 1, 3};
    return s;
}

// Seeds restart at 1 on each call and rise by one per innings, so runs with equal iteration counts
// play the same innings.
void runInnings(benchmark::State& state, const InningsSetup& s) {
    long long ticks = 0, balls = 0;
    uint64_t seed = 1;
    for (auto _ : state) {
        pv::Random r(seed++);
        InningsRecord rec = playInnings(r, s);
        ticks += rec.ticks;
        // Counts the balls actually recorded, so an innings that stops early adds fewer than its
        // limit.
        balls += long(rec.results.size());
        benchmark::DoNotOptimize(rec.card._score);
    }
    // kIsRate divides the sum by the measured time: 6000 ticks in 2 seconds show as 3000.
    state.counters["ticks/s"] = benchmark::Counter(double(ticks), benchmark::Counter::kIsRate);
    state.counters["balls/s"] = benchmark::Counter(double(balls), benchmark::Counter::kIsRate);
}

// Five overs of six balls give the limit of 30.
void BM_ExpertFiveOverChase(benchmark::State& state) { runInnings(state, setup(true, 30, 80, false)); }
void BM_BeginnerTestMatch(benchmark::State& state) { runInnings(state, setup(false, 0, 0, true)); }

}  // namespace

BENCHMARK(BM_ExpertFiveOverChase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BeginnerTestMatch)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
