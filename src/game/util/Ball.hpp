#pragma once
// `Ball` on screen: the picture "gamescreen/ball" and its particle trail, drawn
// from the batting core's ball (game/pitch/BallFlight.hpp). The core flies and tests
// the ball; this node only copies the core's transforms, so the box the screen
// shows is the box that was tested.
//
// The trail is an emitter of our own (embedded description, generated dot
// picture) that lives beside the ball in the ball's parent, above it. It draws
// from its own seeded generator, never from the run's random source, so it
// cannot change a match.
#include <optional>

#include "game/custom/Controls.hpp"
#include "game/custom/Widgets.hpp"
#include "game/pitch/BallFlight.hpp"

namespace pv::game {

class Ball : public CustomSprite {
public:
    // Seconds of the trail's glide to the point behind the ball, started each tick.
    static constexpr double kTrailGlide = 0.1;

    explicit Ball(const pitch::BallFlight& core);

    // Copies the core's position, spin, tint and visibility; stops the trail
    // when the core's has stopped.
    void sync();
    // After a physics tick: while the trail emits, a new 0.1-s glide of its
    // emitter towards the point behind the ball.
    void afterTick();
    // The core started its trail (`startParticle`).
    void startTrail();

    Image* picture() const { return picture_; }
    CustomSparkSystem* trail() const { return trail_; }

    void onAddedToStage() override;

    // The emitter description and the particle picture of the trail.
    static std::string_view trailDescription();
    static std::optional<Texture> trailTexture();

private:
    const pitch::BallFlight& core_;
    CustomImage* picture_ = nullptr;
    CustomSparkSystem* trail_ = nullptr;
    TaskId glide_ = 0;
};

}  // namespace pv::game
