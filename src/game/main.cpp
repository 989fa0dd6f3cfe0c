#include <cstdio>

#include "game/EngineRoot.hpp"
#include "game/PVL.hpp"
#include "game/basescreen/DevMatchHost.hpp"
#include "game/basescreen/MatchScriptCommands.hpp"
#include "platform/runtime/Application.hpp"
#include "platform/runtime/DemoScene.hpp"

int main(int argc, char** argv) {
    std::string error;
    // Each flag with what it does, as --help lists it.
    auto options = pv::Options::parse(
        argc, argv, error,
        {"dev-match           right after start-up, a default match (6 balls, target 6, 3 wickets)",
         "demo                the display layer's own demo scene, without the game"});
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
    return app.run();
}
