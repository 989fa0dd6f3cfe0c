#pragma once
// The power meter's `ratio` (0.2 at rest, 1 full) and the glow's vertical scale,
// charged while the meter is held and draining after release.
#include "game/pitch/ValueTween.hpp"

namespace pv::game::pitch {

class PowerMeter {
public:
    static constexpr double _minimumPower = 0.2;

    explicit PowerMeter(double stageHeight);

    double ratio() const { return ratio_; }
    double glowScale() const { return glow_; }

    // Back to rest, no tweens.
    void reset();
    // Touch "began": rises to 1 over (1 − ratio) × 2 s.
    void began();
    // Touch "ended": falls to 0.2 over ratio × 4 s.
    void ended();
    void stop();
    void advance(double seconds);

private:
    double heightFactor_;  // 480 / H
    double ratio_ = _minimumPower, glow_;
    ValueTween ratioTween_, glowTween_;
};

}  // namespace pv::game::pitch
