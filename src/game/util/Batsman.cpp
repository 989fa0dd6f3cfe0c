/*
 * Shows the core's batsman as a stack of frame clips and poses the bat box beside it. The
 * constructor creates one clip per entry of pitch::kBatsmanParts, onAddedToStage adds the box to
 * the parent, and sync brings all of it up to the core's state. Before the box exists, sync
 * updates the clips alone.
 */
#include "game/util/Batsman.hpp"

#include <algorithm>

#include "game/data/StaticKeyEngine.hpp"
#include "game/util/CopyTransform.hpp"
#include "platform/display/AssetStore.hpp"

namespace pv::game {

namespace {
// Indices into pitch::kBatsmanParts of the layers the kit tints.
constexpr size_t kBody = 1, kCollar = 2, kHelmet = 4;
}  // namespace

Batsman::Batsman(const pitch::Batsman& core) : core_(core) {
    name = "Batsman";
    setTouchable(false);
    auto* assets = StaticKeyEngine::key.MAIN_ASSETMANAGER;
    for (size_t i = 0; i < parts_.size(); ++i) {
        const pitch::BatsmanPart& p = pitch::kBatsmanParts[i];
        std::vector<Texture> frames;
        // Without an asset store the clip is still made, with no frames, so sync can use every
        // entry of parts_ without a null check.
        if (assets) frames = assets->getTextures(std::string(p.texturePrefix));
        auto* clip = make<CustomFrameClip>(std::move(frames));
        clip->setTouchable(false);
        clip->position("", p.offset.x, p.offset.y);
        parts_[i] = clip;
    }
    const Vec2 entry = core.entry();
    setPosition(entry.x, entry.y);
}

void Batsman::onAddedToStage() {
    if (_batQuad || !parent()) return;
    auto box = std::make_unique<CustomQuad>(pitch::Batsman::kBatWidth, pitch::Batsman::kBatHeight, 0x000000);
    box->name = "batQuad";
    box->setAlpha(0);
    box->setTouchable(false);
    _batQuad = parent()->addChild(std::move(box));
    sync();
}

void Batsman::sync() {
    const int frame = core_.currentFrame();
    // A negative core frame shows as frame 0, since the value is stored unsigned.
    shownFrame_ = frame < 0 ? 0 : size_t(frame);
    for (CustomFrameClip* clip : parts_) {
        // A layer with fewer frames holds its last one.
        if (clip->numFrames() == 0) continue;
        // With core frame 12 and a layer of 10 frames this gives 9. The empty case is skipped
        // above because 0 - 1 would wrap to a huge index.
        const size_t f = std::min(shownFrame_, clip->numFrames() - 1);
        if (clip->currentFrame() != f) clip->setCurrentFrame(f);
    }
    // A tint the core does not give leaves the layer's present colour.
    if (auto t = core_.bodyTint()) parts_[kBody]->setColor(*t);
    if (auto t = core_.collarTint()) parts_[kCollar]->setColor(*t);
    if (auto t = core_.helmetTint()) parts_[kHelmet]->setColor(*t);
    if (_batQuad) copyTransform(*_batQuad, core_._batQuad);
}

}  // namespace pv::game
