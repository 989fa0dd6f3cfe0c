#pragma once
// The fielder: the catch animation held at frame 0 until a catch, its pivot at
// its centre, placed from the bottom-right corner, gliding and pulsing on the
// display clock.
#include "game/pitch/Types.hpp"
#include "game/pitch/ValueTween.hpp"
#include "platform/geom/Geom.hpp"

namespace pv::game::pitch {

class Fielder {
public:
    static constexpr double kRightOffset = -60;
    static constexpr double kGlideSeconds = 1, kPulseSeconds = 1;

    Fielder(double stageHeight, TextureSize frame);

    bool visible() const { return visible_; }
    void setVisible(bool value) { visible_ = value; }
    // Frame 0 and stopped (the catch animation not started).
    bool atFrameZero() const { return !catching_; }
    bool catching() const { return catching_; }
    void startCatch() { catching_ = true; }
    void resetFrame() { catching_ = false; }

    // Sets the scale, then puts the centre at BR offset (-60, dy) for that scale,
    // gliding there over 1 s or jumping; then pulses the scale to `pulseTo` and
    // back, 1 s each way, without end. Shows the fielder.
    void place(double scale, double dy, bool glide, double pulseTo);
    void setScale(double scale) { transform_.scaleX = transform_.scaleY = scale; }
    void stopTweens();
    void advance(double seconds);

    const Transform2D& transform() const { return transform_; }
    Rect frameRect() const { return {0, 0, frame_.width, frame_.height}; }
    Rect box() const { return transform_.boundsInParent(frameRect()); }
    // Where a placement with this scale and dy puts the centre.
    Vec2 pointFor(double scale, double dy) const;

private:
    double stageHeight_;
    TextureSize frame_;
    Transform2D transform_;
    bool visible_ = false;
    bool catching_ = false;
    ValueTween glideX_, glideY_, pulse_;
};

}  // namespace pv::game::pitch
