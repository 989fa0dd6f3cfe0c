#include "game/PreLoader.hpp"

#include <SDL.h>
#include <SDL_image.h>

namespace pv::game {

namespace {
std::optional<Texture> picture(SDL_Renderer* r, const std::filesystem::path& file) {
    SDL_Surface* s = IMG_Load(file.c_str());
    if (!s) return std::nullopt;
    auto t = Texture::fromSurface(r, s, false, file.stem().string());
    SDL_FreeSurface(s);
    return t;
}
}  // namespace

PreLoader::PreLoader(SDL_Renderer* renderer, const std::filesystem::path& dir, double W, double H, double unitsPerPixel) {
    name = "PreLoader";
    setScale(unitsPerPixel);  // children are laid out in device pixels
    auto bgTex = picture(renderer, dir / "preloaderbg.svg");
    if (!bgTex) {
        make<Quad>(W, H, 0x0B1E3A);
        return;
    }
    auto* bg = make<Image>(*bgTex);
    bg->name = "preloaderbg";
    // Cover the screen, keeping the picture's aspect; overflow goes right or down.
    double bw = bgTex->width(), bh = bgTex->height();
    double scale = (H / W < bh / bw) ? W / bw : H / bh;
    bg->setScale(scale);

    auto logoTex = picture(renderer, dir / "logo.svg");
    if (!logoTex) return;
    double lw = logoTex->width() * scale, lh = logoTex->height() * scale;
    logoBox_ = make<Node>();
    logoBox_->name = "logo";
    // Centred on the screen (the picture's own arithmetic put its left edge
    // at the centre, off to the right at every size).
    logoBox_->setPosition((W - lw) / 2, (H - lh) / 2);
    auto* logo = logoBox_->make<Image>(*logoTex);
    logo->setScale(scale);
    logoRect_ = {0, 0, lw, lh};
    updateMasking(0);
}

void PreLoader::updateMasking(double val) {
    mask_ = val;
    if (logoBox_) logoBox_->setClipRect(Rect{0, 0, logoRect_.width * val, logoRect_.height});
}

void PreLoader::openShutter() {
    removeChildren();
    logoBox_ = nullptr;
    destroyLater();
}

}  // namespace pv::game
