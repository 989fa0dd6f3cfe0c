#pragma once
// A headless application with the shortcuts the widget tests use: frames of
// virtual time, touches and solid pictures.
#include <memory>

#include "Headless.hpp"
#include "platform/display/Texture.hpp"

namespace pv::test {

struct HeadlessStage {
    std::unique_ptr<Application> app = headlessApp(960, 540);

    Stage& stage() { return app->stage(); }
    SDL_Renderer* renderer() { return app->renderer(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) app->frame();
    }
    void touch(TouchPhase phase, double x, double y, int id = 0) { app->touch(id, phase, {x, y}); }
    void tap(double x, double y, int id = 0) {
        touch(TouchPhase::Began, x, y, id);
        touch(TouchPhase::Ended, x, y, id);
    }
    Texture solid(int w, int h, uint32_t argb = 0xFFFFFFFF) { return *Texture::solid(renderer(), w, h, argb); }
    uint32_t pixel(int x, int y) { return pixelAt(*app, x, y); }
};

}  // namespace pv::test
