#include <cstdio>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <fstream>
#include <string>

#include "game/EngineRoot.hpp"
#include "game/PVL.hpp"
#include "game/Settings.hpp"
#include "game/basescreen/DevMatchHost.hpp"
#include "game/basescreen/MatchScriptCommands.hpp"
#include "platform/runtime/Application.hpp"
#include "platform/runtime/DemoScene.hpp"

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Pictures are rasterised on worker threads and freed on the main thread once
    // they are textures. With an arena per thread, glibc keeps each worker's
    // freed pictures as its own spare memory (about 10 MB); with one arena the
    // main thread's textures reuse it.
    mallopt(M_ARENA_MAX, 1);
#endif
    pv::game::registerSettings();
    std::string error;
    // Each flag with what it does, as --help lists it.
    auto options = pv::Options::parse(
        argc, argv, error,
        {"dev-match           right after start-up, a default match (6 balls, target 6, 3 wickets)",
         "demo                the display layer's own demo scene, without the game",
         "quit-at-menu        stop right after the first frame that shows the menu (start-up measurements)",
         "report-memory       print the run's peak resident size (VmHWM) on exit"});
    if (!options) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    pv::Application app(*options);
    if (!app.ok()) {
        std::fprintf(stderr, "pitchvale: %s\n", app.error().c_str());
        return 1;
    }
    if (options->hasFlag("demo")) {
        // The display layer's own demo scene, without the game.
        pv::buildDemoScene(app, nullptr);
        return app.run();
    }
    pv::game::PVL game(app);
    pv::game::installMatchScriptCommands(*game.root());
    if (options->hasFlag("dev-match")) pv::game::DevMatchHost::install(*game.root());
    if (options->hasFlag("quit-at-menu")) {
        // Start-up measurements: stop once the first frame with the menu is drawn.
        auto& root = *game.root();
        root.onReady = [&app, prev = std::move(root.onReady)] {
            if (prev) prev();
            app.timers().delayedCall(0, [&app] { app.exit(0); });
        };
    }
    int status = app.run();
    if (options->hasFlag("report-memory")) {
        // The peak resident size of the whole run, for memory benchmarks.
        std::ifstream in("/proc/self/status");
        for (std::string line; std::getline(in, line);)
            if (line.starts_with("VmHWM:") || line.starts_with("RssAnon:") || line.starts_with("RssFile:"))
                std::printf("%s\n", line.c_str());
    }
    return status;
}
