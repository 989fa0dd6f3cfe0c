#pragma once
// `Batsman` on screen: the six frame animations (shadow, body, collar, head,
// helmet, bat) kept on the core's one frame, tinted in the side's kit, and the
// invisible bat box in the parent, posed from the core's `_batQuad`. The core
// (game/pitch/Batsman.hpp) owns the frame and the pose; this node copies them.
#include <array>

#include "game/custom/Widgets.hpp"
#include "game/pitch/Batsman.hpp"

namespace pv::game {

class Batsman : public CustomSprite {
public:
    explicit Batsman(const pitch::Batsman& core);

    // Frame, tints and the bat box from the core.
    void sync();

    // The bat box (black, alpha 0): in the parent, above what was there when
    // the batsman first entered the stage.
    CustomQuad* _batQuad = nullptr;
    CustomFrameClip* part(size_t index) const { return index < parts_.size() ? parts_[index] : nullptr; }
    size_t shownFrame() const { return shownFrame_; }

    void onAddedToStage() override;

private:
    const pitch::Batsman& core_;
    std::array<CustomFrameClip*, pitch::kBatsmanParts.size()> parts_{};
    size_t shownFrame_ = 0;
};

}  // namespace pv::game
