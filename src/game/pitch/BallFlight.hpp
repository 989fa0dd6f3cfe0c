#pragma once
// `BallFlight`: the delivered ball in the batting core (util/Ball is the
// picture that follows it). Incoming flight moves on whole units and bounces
// before it moves; a hit ball moves first, then takes gravity, drag and bounce.
#include <stdexcept>

#include "game/pitch/Types.hpp"
#include "platform/geom/Geom.hpp"

namespace pv::game::pitch {

// Raised by `movement` when the horizontal speed has fallen below 10 units per
// tick; no delivery or hit gets there, so it marks a broken state.
class BallPauseError : public std::logic_error {
public:
    BallPauseError() : std::logic_error("Ball Pause Error") {}
};

class BallFlight {
public:
    static constexpr int YORKER = 1, FULLTASS = 2, GOODLENGTH = 3, FULLPITCH = 4, SHORTPITCH = 5, BOUNCER = 6,
                         lastBall = 7;
    static constexpr double kPictureScale = 0.35;
    static constexpr uint32_t kWhite = 0xFFFFFF, kMagenta = 0xFF00FF;

    // Built hidden, as the match screen adds it.
    BallFlight(double stageHeight, TextureSize picture);

    bool hit = false;               // the bat has met the ball
    bool run = false;               // a run zone has met it after the hit
    bool wicket = false;            // it has bowled or been caught
    double xSpeed = 0, ySpeed = 0;  // units per tick; negative x is towards the batsman
    double gravity = 0;
    double bounce = 0;  // negative factor for ySpeed below the ground line
    int groundY = 400;  // the stage height minus 80, truncated

    // Starts a delivery of `type`; a number without a row keeps the last speeds
    // and position and still adds 4 to xSpeed.
    void init(int type);
    // One tick of flight; throws BallPauseError when |xSpeed| < 10.
    void movement();
    // White when isReset, else magenta (the super ball).
    void updateColor(bool isReset = false);
    // Puts the trail at the ball and starts it.
    void startParticle();

    bool visible() const { return visible_; }
    // Hiding also parks the ball at (810, H - 210) and stops the trail, every time.
    void setVisible(bool value);

    double x() const { return transform_.x; }
    double y() const { return transform_.y; }
    double rotation() const { return transform_.rotation; }  // degrees, clockwise
    void setPosition(double x, double y) { transform_.x = x, transform_.y = y; }
    void setRotation(double degrees);
    uint32_t tint() const { return tint_; }

    // The ball's node in the match screen, and its picture inside it: the
    // screen copies both onto its nodes so that it draws what is tested.
    const Transform2D& transform() const { return transform_; }
    const Transform2D& pictureTransform() const { return picture_; }
    Rect pictureRect() const { return {0, 0, pictureSize_.width, pictureSize_.height}; }
    // Bounds in the match screen of the rotated picture.
    Rect box() const;

    // The trail: emitting, the point it was started at, and where each tick's
    // 0.1-s tween moves its emitter to.
    bool trailEmitting() const { return trailEmitting_; }
    Vec2 trailStart() const { return trailStart_; }
    Vec2 trailTarget() const { return {x() + 20, y() - 5}; }

private:
    double stageHeight_;
    TextureSize pictureSize_;
    Transform2D transform_;
    Transform2D picture_;
    bool visible_ = true;
    uint32_t tint_ = kWhite;
    bool trailEmitting_ = false;
    Vec2 trailStart_;
};

}  // namespace pv::game::pitch
