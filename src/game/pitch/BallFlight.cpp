/*
 * Moves the delivered ball tick by tick, before and after the bat meets it, and keeps its spin,
 * tint and trail state. `init` loads speeds, gravity and bounce from the delivery table, and
 * `movement` then uses them until `hit` switches it to the other flight rule. Hiding the ball
 * parks it, so the position does not survive `setVisible(false)`.
 */
#include "game/pitch/BallFlight.hpp"

#include <cmath>

#include "game/pitch/DeliveryType.hpp"

namespace pv::game::pitch {

BallFlight::BallFlight(double stageHeight, TextureSize picture)
    : groundY(static_cast<int>(stageHeight - 80)), stageHeight_(stageHeight), pictureSize_(picture) {
    picture_.scaleX = picture_.scaleY = kPictureScale;
    // Centres the scaled picture on the node's origin, so rotation spins it in place: a width of
    // 100 gives x = -17.5.
    picture_.x = -picture.width * kPictureScale / 2;
    picture_.y = -picture.height * kPictureScale / 2;
    setVisible(false);
}

void BallFlight::init(int type) {
    hit = run = wicket = false;
    trailEmitting_ = false;
    if (auto row = deliveryType(type)) {
        xSpeed = row->xSpeed;
        ySpeed = row->ySpeed;
        gravity = row->gravity;
        bounce = row->bounce;
        setPosition(kDeliveryEntryX, stageHeight_ - row->entryRise);
    }
    xSpeed += kInitSpeedOffset;
}

void BallFlight::movement() {
    // Checked before anything changes, so a throw leaves speed and position as they were.
    if (std::abs(xSpeed) < 10) throw BallPauseError();
    if (!hit) {
        ySpeed += gravity;
        double nx = std::trunc(x() + xSpeed);
        double ny = std::trunc(y() + ySpeed);
        if (ny > groundY) {
            // The step is redone from the old y with the reversed speed. With ground 400, y 395,
            // ySpeed 10.5 and bounce -0.5, 405 is too low; ySpeed becomes -5.25 and y 389.
            ySpeed *= bounce;
            ny = std::trunc(y() + ySpeed);
        }
        setPosition(nx, ny);
    } else {
        setPosition(x() + xSpeed, y() + ySpeed);
        ySpeed += gravity;
        xSpeed *= 0.998;
        ySpeed *= 0.998;
        // Left below the line on purpose: a landing ball skims on from where it is.
        if (y() > groundY) ySpeed *= bounce;
    }
    setRotation(rotation() + xSpeed);
}

void BallFlight::setRotation(double degrees) {
    // Kept in (-180, 180] as the display framework keeps its angles.
    degrees = std::fmod(degrees, 360.0);
    if (degrees > 180) degrees -= 360;
    else if (degrees <= -180) degrees += 360;
    transform_.rotation = degrees;
}

void BallFlight::updateColor(bool isReset) { tint_ = isReset ? kWhite : kMagenta; }

void BallFlight::startParticle() {
    trailStart_ = {x(), y()};
    trailEmitting_ = true;
}

void BallFlight::setVisible(bool value) {
    visible_ = value;
    if (!value) {
        setPosition(kDeliveryEntryX, stageHeight_ - 210);
        trailEmitting_ = false;
    }
}

Rect BallFlight::box() const { return transform_.boundsInParent(picture_.boundsInParent(pictureRect())); }

}  // namespace pv::game::pitch
