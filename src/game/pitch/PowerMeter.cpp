/*
 * Moves the power ratio and the glow with two separate tweens, which began, ended and reset stop
 * before setting a new course.
 */
#include "game/pitch/PowerMeter.hpp"

namespace pv::game::pitch {

PowerMeter::PowerMeter(double stageHeight)
    : heightFactor_(stageHeight > 0 ? 480 / stageHeight : 1), glow_(_minimumPower * heightFactor_) {}

void PowerMeter::reset() {
    stop();
    ratio_ = _minimumPower;
    glow_ = _minimumPower * heightFactor_;
}

void PowerMeter::began() {
    stop();
    if (ratio_ < 1) ratioTween_.start(ratio_, 1, (1 - ratio_) * 2);
    // At stage height 600 the factor is 0.8: from rest, ratio takes 1.6 s and glow 1.68 s.
    glowTween_.start(glow_, 1, (1 - ratio_ * heightFactor_) * 2);
}

void PowerMeter::ended() {
    stop();
    if (ratio_ > _minimumPower) ratioTween_.start(ratio_, _minimumPower, ratio_ * 4);
    glowTween_.start(glow_, _minimumPower * heightFactor_, ratio_ * heightFactor_ * 4);
}

void PowerMeter::stop() {
    ratioTween_.stop();
    glowTween_.stop();
}

void PowerMeter::advance(double seconds) {
    if (ratioTween_.active()) ratio_ = ratioTween_.advance(seconds);
    if (glowTween_.active()) glow_ = glowTween_.advance(seconds);
}

}  // namespace pv::game::pitch
