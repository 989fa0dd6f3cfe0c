#pragma once
// The pictures of the game's loaded asset store (`MAIN_ASSETMANAGER`) by name:
// nothing while no store is loaded, and nothing for a name the folder lacks,
// so that a widget without its picture is skipped or drawn empty, never a crash.
#include <optional>
#include <string>
#include <vector>

#include "game/data/StaticKeyEngine.hpp"
#include "platform/display/AssetStore.hpp"

namespace pv::game {

inline std::optional<Texture> artTexture(const std::string& name) {
    auto* assets = StaticKeyEngine::key.MAIN_ASSETMANAGER;
    return assets ? assets->getTexture(name) : std::nullopt;
}

// Frames named prefix + 4 digits, in name order.
inline std::vector<Texture> artFrames(const std::string& prefix) {
    auto* assets = StaticKeyEngine::key.MAIN_ASSETMANAGER;
    return assets ? assets->getTextures(prefix) : std::vector<Texture>{};
}

}  // namespace pv::game
