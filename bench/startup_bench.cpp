// The built game as a whole process, headless at 960x540: start-up to the first
// frame that shows the menu, without and with the picture cache, and the peak
// memory of the menu plus a whole development match. Runs build/pitchvale.
//
// Cold and warm starts are measured in pairs (a cold start fills a fresh data
// folder, the warm one starts again on it), and the medians are reported, so a
// busy machine slows both alike.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BuildPaths.hpp"

namespace fs = std::filesystem;

namespace {

const std::string kGame = std::string(PV_BINARY_DIR) + "/pitchvale";

// Runs the game with `args`; returns the exit status and what it printed.
int runGame(const std::vector<std::string>& args, std::string* out = nullptr) {
    std::string cmd = "'" + kGame + "'";
    for (auto& a : args) cmd += " '" + a + "'";
    cmd += " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p))
        if (out) out->append(buf, n);
    int st = pclose(p);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

double timedStart(const fs::path& dataDir) {
    auto t0 = std::chrono::steady_clock::now();
    int st = runGame({"--headless", "--screen", "960x540", "--quit-at-menu", "--data-dir", dataDir.string()});
    auto t1 = std::chrono::steady_clock::now();
    return st == 0 ? std::chrono::duration<double, std::milli>(t1 - t0).count() : -1;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

fs::path scratch(const char* what) {
    return fs::temp_directory_path() / ("pv_bench_" + std::string(what) + "_" + std::to_string(::getpid()));
}

void BM_StartUpToMenu(benchmark::State& state) {
    if (!fs::exists(kGame)) {
        state.SkipWithError("build the game first (build/pitchvale)");
        return;
    }
    std::vector<double> cold, warm;
    const fs::path dir = scratch("startup");
    for (auto _ : state) {
        fs::remove_all(dir);
        double c = timedStart(dir);
        double w = timedStart(dir);
        if (c < 0 || w < 0) {
            state.SkipWithError("the game did not reach the menu");
            break;
        }
        cold.push_back(c);
        warm.push_back(w);
    }
    fs::remove_all(dir);
    state.counters["cold_ms"] = median(cold);
    state.counters["warm_ms"] = median(warm);
}
BENCHMARK(BM_StartUpToMenu)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);

// VmHWM as the game reports it at the end of the run.
void BM_PeakMemoryMenuAndDevMatch(benchmark::State& state) {
    if (!fs::exists(kGame)) {
        state.SkipWithError("build the game first (build/pitchvale)");
        return;
    }
    const fs::path dir = scratch("memory");
    const std::string script = fs::path(PV_SOURCE_ASSETS).parent_path() / "scripts" / "dev-match.script";
    std::vector<double> peaks;
    for (auto _ : state) {
        std::string out;
        int st = runGame({"--headless", "--screen", "960x540", "--dev-match", "--seed", "5", "--report-memory",
                          "--data-dir", (dir / "data").string(), "--out", (dir / "out").string(), "--script", script},
                         &out);
        auto at = out.find("VmHWM:");
        if (st != 0 || at == std::string::npos) {
            state.SkipWithError("the match did not run to its end");
            break;
        }
        peaks.push_back(std::stod(out.substr(at + 6)) / 1024.0);
    }
    fs::remove_all(dir);
    state.counters["peak_MiB"] = median(peaks);
}
BENCHMARK(BM_PeakMemoryMenuAndDevMatch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
