/*
 * Places the fielder from the stage's bottom-right corner and runs the position and scale tweens.
 * The glide target is worked out from the starting scale, so the pulse does not shift it.
 */
#include "game/pitch/Fielder.hpp"

namespace pv::game::pitch {

Fielder::Fielder(double stageHeight, TextureSize frame) : stageHeight_(stageHeight), frame_(frame) {
    transform_.pivotX = frame.width / 2;
    transform_.pivotY = frame.height / 2;
}

Vec2 Fielder::pointFor(double scale, double dy) const {
    double w = frame_.width * scale, h = frame_.height * scale;
    // For a frame 200 wide at scale 0.5, x is `kStageWidth` - 100 - 60.
    return {kStageWidth - w + kRightOffset, stageHeight_ - h + dy};
}

void Fielder::place(double scale, double dy, bool glide, double pulseTo) {
    // Old tweens must end first, or a running glide would overwrite a jump on the next `advance`.
    stopTweens();
    setScale(scale);
    Vec2 p = pointFor(scale, dy);
    if (glide) {
        glideX_.start(transform_.x, p.x, kGlideSeconds);
        glideY_.start(transform_.y, p.y, kGlideSeconds);
    } else {
        transform_.x = p.x;
        transform_.y = p.y;
    }
    pulse_.start(scale, pulseTo, kPulseSeconds, ValueTween::Repeat::ForeverReversing);
    visible_ = true;
}

void Fielder::stopTweens() {
    glideX_.stop();
    glideY_.stop();
    pulse_.stop();
}

void Fielder::advance(double seconds) {
    if (glideX_.active()) transform_.x = glideX_.advance(seconds);
    if (glideY_.active()) transform_.y = glideY_.advance(seconds);
    if (pulse_.active()) setScale(pulse_.advance(seconds));
}

}  // namespace pv::game::pitch
