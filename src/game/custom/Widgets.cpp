/*
 * Gives an image without a texture a black pixel from the shared asset store, or a default Texture
 * while no store is set.
 */
#include "game/custom/Widgets.hpp"

#include "game/data/StaticKeyEngine.hpp"
#include "platform/display/AssetStore.hpp"

namespace pv::game {

namespace {
Texture blackPixel() {
    auto* assets = StaticKeyEngine::key.MAIN_ASSETMANAGER;
    return assets ? assets->pixel(0xFF000000) : Texture{};
}
}  // namespace

CustomImage::CustomImage(std::optional<Texture> texture) : Anchored<Image>(texture ? *texture : blackPixel()) {}

}  // namespace pv::game
