// Per-frame cost of the match scene on a headless game: the whole frame drawn
// offscreen (the frame forced dirty), and the same frame without the drawing.
// An endless innings is batted by a scripted player (Space as the ball comes in).
#include <benchmark/benchmark.h>

#include <SDL_keycode.h>
#include <unistd.h>

#include <filesystem>

#include "game/EngineRoot.hpp"
#include "game/basescreen/BaseGameScreenInspect.hpp"
#include "game/PVL.hpp"
#include "game/ScreenHost.hpp"
#include "game/basescreen/BaseGameScreen.hpp"
#include "platform/runtime/Application.hpp"
#include "BuildPaths.hpp"

namespace {

using namespace pv;
using namespace pv::game;

// An innings that does not run out: the totals that could end it are rewritten after each base
// calculation.
class BenchMatch : public BaseGameScreen {
protected:
    // Both fields are set before the base onShow, so its setup already sees a test match with no
    // table name.
    void onShow() override {
        isTestMatch = true;
        _tableName.clear();
        BaseGameScreen::onShow();
        startGameCountDown();
    }
    // The base runs first; in the other order, totals it computes could overwrite these two.
    void gameCalculation() override {
        BaseGameScreen::gameCalculation();
        _totalBalls = 0;
        _totalWicket = 1000000;
    }
};

// Stands in as the match's host. Navigation and storing do nothing, so play neither changes screen
// nor saves through it.
class BenchHost : public CustomSprite, public ScreenHost {
public:
    using ScreenHost::communicatorEvent;
    void communicatorEvent(Navigation) override {}
    void storeToSO(const std::string&, const nlohmann::json&) override {}
};

class MatchScene {
public:
    // The process id in the folder name keeps benchmarks running at the same time out of each
    // other's data.
    MatchScene() : dir_(std::filesystem::temp_directory_path() / ("pv_match_bench_" + std::to_string(::getpid()))) {
        Options o;
        o.headless = true;
        o.screenWidth = 960;
        o.screenHeight = 540;
        o.dataDir = dir_;
        o.assetsDir = PV_SOURCE_ASSETS;
        app_ = std::make_unique<Application>(o);
        game_ = std::make_unique<PVL>(*app_);
        // The cap of 2000 frames ends the wait even if loading never completes.
        for (int i = 0; i < 2000 && !game_->root()->loaded(); ++i) app_->frame();
        EngineRoot* root = game_->root();
        root->disableAllScreen();
        auto* host = root->addChild(std::make_unique<BenchHost>());
        match_ = host->addChild(std::make_unique<BenchMatch>());
        match_->setVisible(true);
        for (int i = 0; i < 5 * 60; ++i) app_->frame();  // the splash gone, the first ball in
    }
    // The game goes before the application it was built on, and the folder last. The error_code
    // overload reports a failed removal without throwing from the destructor.
    ~MatchScene() {
        game_.reset();
        app_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // One frame of play: the player swings once per ball.
    void frame(bool draw) {
        const pitch::Pitch& p = BaseGameScreenInspect::pitchCore(*match_);
        // One press per ball count: with the count at 4, the first frame with x at or below 330
        // sets swungAt_ to 4, and later frames are refused until the count changes.
        if (p.deliveryInPlay() && !p.ball().hit && p.ball().x() <= 330 && swungAt_ != p.scorecard()._ballsCnt) {
            swungAt_ = p.scorecard()._ballsCnt;
            app_->pressKey(SDLK_SPACE);
        }
        if (draw) {
            // An unchanged stage is not redrawn by frame(), so it is marked dirty to make each
            // measured frame pay for drawing.
            app_->stage().setDirty();
            app_->frame();
        } else {
            // Timers and stage are stepped by hand, a sixtieth of a second each, so play moves on
            // without frame().
            app_->timers().advance(1.0 / 60);
            app_->stage().advanceTime(1.0 / 60);
        }
    }
    int balls() const { return BaseGameScreenInspect::scorecard(*match_)._ballsCnt; }

private:
    std::filesystem::path dir_;
    std::unique_ptr<Application> app_;
    std::unique_ptr<PVL> game_;
    // Borrowed: the display tree owns the match, so this dangles once game_ is reset.
    BenchMatch* match_ = nullptr;
    // Starts at -1, which no ball count equals, so the first ball can be swung at.
    int swungAt_ = -1;
};

// Loading and settling happen in the scene's constructor, outside the timed loop. Balls are
// counted from there, showing that play really advanced.
void run(benchmark::State& state, bool draw) {
    MatchScene scene;
    const int startBalls = scene.balls();
    long long frames = 0;
    for (auto _ : state) {
        scene.frame(draw);
        ++frames;
    }
    state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["balls"] = scene.balls() - startBalls;
}

void BM_MatchFrameDrawnOffscreen(benchmark::State& state) { run(state, true); }
void BM_MatchFrameWithoutDrawing(benchmark::State& state) { run(state, false); }

}  // namespace

BENCHMARK(BM_MatchFrameDrawnOffscreen)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_MatchFrameWithoutDrawing)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK_MAIN();
