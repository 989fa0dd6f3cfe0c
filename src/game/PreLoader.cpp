#include "game/PreLoader.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/display/AssetStore.hpp"

namespace pv::game {

PreLoader::PreLoader(SDL_Renderer* renderer, const std::filesystem::path& dir, double W, double H, double unitsPerPixel,
                     const std::optional<std::filesystem::path>& cacheDir) {
    name = "PreLoader";
    auto picture = [&](SDL_Renderer* r, const std::filesystem::path& file) {
        return AssetStore::loadPicture(r, file, 1, cacheDir);
    };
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
