/*
 * Keeps the batsman's current frame and derives the bat box, its force and the hit window from it.
 * A tween moves the frame in `advance`, but the box follows only when `updateBat` runs.
 */
#include "game/pitch/Batsman.hpp"

#include <cmath>

namespace pv::game::pitch {

Batsman::Batsman(Vec2 entry) : entry_(entry) {
    _batQuad.x = entry.x;
    _batQuad.y = entry.y;
    _batQuad.pivotX = kBatWidth / 2;
    _batQuad.pivotY = 0;
    _batQuad.rotation = -85;
}

void Batsman::setCurrentFrame(double frame) { frame_ = std::isfinite(frame) ? static_cast<int>(std::trunc(frame)) : 0; }

const BatPose* Batsman::_frameQuadDet(int frame) {
    // Works as an index because the pose rows are consecutive from 47: frame 52 is row 5, and
    // stance frames below 47 come out negative and have no pose.
    int i = frame - kBatPoses.front().frame;
    if (i < 0 || i >= int(kBatPoses.size())) return nullptr;
    return &kBatPoses[size_t(i)];
}

void Batsman::updateBat() {
    if (const BatPose* pose = _frameQuadDet(frame_)) {
        _batQuad.x = entry_.x + pose->dx;
        _batQuad.y = entry_.y + pose->dy;
        _batQuad.rotation = pose->rotation;
        force = pose->force;
    }
    canhit = frame_ >= kHitFirst && frame_ <= kHitLast;
}

void Batsman::setColor(const ShirtColor& cObj) {
    if (cObj.body) bodyTint_ = cObj.body->tint();
    if (cObj.helmet) helmetTint_ = cObj.helmet->tint();
    if (cObj.calor) collarTint_ = cObj.calor->tint();
}

void Batsman::startStance() {
    setCurrentFrame(0);
    stance_ = true;
    tween_.start(0, kStanceEnd, kStanceSeconds, ValueTween::Repeat::Forever);
}

bool Batsman::swing() {
    // Frame 47 itself may start a swing. After one ends at 59, further swings are refused until
    // the frame is set back, as `startStance` does.
    if (frame_ > kStanceEnd) return false;
    setCurrentFrame(kStanceEnd);
    stance_ = false;
    tween_.start(kStanceEnd, kSwingEnd, kSwingSeconds);
    return true;
}

void Batsman::advance(double seconds) {
    if ((paused_ && stance_) || !tween_.active()) return;
    setCurrentFrame(tween_.advance(seconds));
}

}  // namespace pv::game::pitch
