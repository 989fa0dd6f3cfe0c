#pragma once
// A headless application for tests: offscreen video, virtual clock.
#include <SDL.h>

#include <memory>

#include "platform/runtime/Application.hpp"

namespace pv::test {

inline std::unique_ptr<Application> headlessApp(int w = 800, int h = 480) {
    Options o;
    o.headless = true;
    o.screenWidth = w;
    o.screenHeight = h;
    auto app = std::make_unique<Application>(o);
    app->stage().setStageSize(w, h);
    return app;
}

// Renders the stage and reads the pixel at (x, y) in device pixels as 0xRRGGBB.
inline uint32_t pixelAt(Application& app, int x, int y) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(app.renderer(), &w, &h);
    app.stage().render(app.renderer(), w, h, true);
    SDL_Rect r{x, y, 1, 1};
    uint8_t px[4] = {};
    SDL_RenderReadPixels(app.renderer(), &r, SDL_PIXELFORMAT_RGBA32, px, 4);
    return (uint32_t(px[0]) << 16) | (uint32_t(px[1]) << 8) | px[2];
}

}  // namespace pv::test
