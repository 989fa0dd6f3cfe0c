/*
 * Mirrors the core's ball on the display and runs its particle trail. The constructor builds the
 * picture, and onAddedToStage adds the trail once there is a parent to hold it. From then on sync
 * copies the pose and ends the trail, startTrail begins it, and afterTick keeps its emitter
 * gliding after the ball. At most one glide is kept, with its id in glide_, where 0 means none.
 */
#include "game/util/Ball.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "game/data/StaticKeyEngine.hpp"
#include "game/util/CopyTransform.hpp"
#include "platform/display/AssetStore.hpp"

namespace pv::game {

namespace {
constexpr const char* kTrailTexture = "generated/ball_trail";
constexpr int kDotSize = 16;

// A short warm streak: soft dots that shrink and fade within half a second.
constexpr std::string_view kTrailXml = R"(<particleEmitterConfig>
  <maxParticles value="80"/>
  <emissionRate value="140"/>
  <lifespan value="0.5" variance="0.1"/>
  <angle value="180" variance="20"/>
  <speed value="25" variance="10"/>
  <gravity x="0" y="15"/>
  <startSize value="18" variance="4"/>
  <endSize value="3" variance="1"/>
  <startColor red="1" green="0.95" blue="0.8" alpha="0.9"/>
  <startColorVariance red="0" green="0.05" blue="0.1" alpha="0.1"/>
  <endColor red="1" green="0.55" blue="0.3" alpha="0"/>
  <emitterVariance x="2" y="2"/>
  <blend value="normal"/>
</particleEmitterConfig>)";
}  // namespace

std::string_view Ball::trailDescription() { return kTrailXml; }

std::optional<Texture> Ball::trailTexture() {
    auto* assets = StaticKeyEngine::key.MAIN_ASSETMANAGER;
    if (!assets) return std::nullopt;
    // The dot is drawn once and registered under this name; later balls take it from the store.
    if (auto made = assets->getTextureNames(kTrailTexture); !made.empty()) return assets->getTexture(kTrailTexture);
    if (!assets->renderer()) return std::nullopt;
    // A soft white dot: full in the middle, fading to nothing at the rim.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kDotSize, kDotSize, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return std::nullopt;
    auto* px = static_cast<uint8_t*>(s->pixels);
    // The centre is 7.5, between the middle pixels, and distances are divided by 8. Pixel (7,7)
    // has d of about 0.088 and alpha 212, the edge pixel (0,7) gets alpha 1, and the corner, with
    // d about 1.33, is clamped to 0.
    const double c = (kDotSize - 1) / 2.0;
    for (int y = 0; y < kDotSize; ++y) {
        for (int x = 0; x < kDotSize; ++x) {
            double d = std::hypot(x - c, y - c) / (c + 0.5);
            double a = std::clamp(1.0 - d, 0.0, 1.0);
            // Rows are stepped by the surface's pitch, which may be larger than 16 * 4 bytes.
            // RGBA32 fixes the byte order as red, green, blue, alpha on every machine.
            uint8_t* p = px + y * s->pitch + x * 4;
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(std::lround(255 * a * a));
        }
    }
    auto tex = Texture::fromSurface(assets->renderer(), s, false, kTrailTexture);
    SDL_FreeSurface(s);
    if (tex) assets->addTexture(kTrailTexture, *tex);
    return tex;
}

Ball::Ball(const pitch::BallFlight& core) : core_(core) {
    name = "Ball";
    auto* assets = StaticKeyEngine::key.MAIN_ASSETMANAGER;
    picture_ = make<CustomImage>(assets ? assets->getTexture("gamescreen/ball") : std::nullopt);
    picture_->name = "ballImg";
    picture_->setTouchable(false);
    setTouchable(false);
    sync();
}

void Ball::onAddedToStage() {
    // Coming back to the stage must not add a second trail.
    if (trail_ || !parent()) return;
    // Beside the ball, just above it, so the streak is not turned with the spin.
    auto trail = std::make_unique<CustomSparkSystem>(kTrailXml, trailTexture());
    trail->name = "ballTrail";
    trail->setTouchable(false);
    const int at = parent()->childIndex(this);
    trail_ = parent()->addChildAt(std::move(trail), size_t(at + 1));
}

void Ball::sync() {
    copyTransform(*this, core_.transform());
    copyTransform(*picture_, core_.pictureTransform());
    picture_->setColor(core_.tint());
    Node::setVisible(core_.visible());
    // Only the end of the trail is handled here; its start comes through startTrail. The glide is
    // cancelled too, or it would go on moving an emitter that has stopped.
    if (trail_ && trail_->emitting() && !core_.trailEmitting()) {
        trail_->stop();
        if (Clock* c = clock(); c && glide_) c->cancel(glide_);
        glide_ = 0;
    }
}

void Ball::startTrail() {
    if (!trail_) return;
    const Vec2 p = core_.trailStart();
    // The emitter is moved before it starts, so no dots appear where the last trail ended.
    trail_->setEmitterPosition(p.x, p.y);
    trail_->start();
}

void Ball::afterTick() {
    if (!trail_ || !trail_->emitting() || !core_.trailEmitting()) return;
    Clock* c = clock();
    if (!c) return;
    // Two glides at once would both set the emitter's position, so the old one goes first. The new
    // one begins wherever the emitter is now, so an unfinished glide changes direction without a
    // jump.
    if (glide_) c->cancel(glide_);
    const Vec2 to = core_.trailTarget();
    CustomSparkSystem* t = trail_;
    // Tied to the life tokens of both ball and trail, because the setters below hold the trail by
    // raw pointer.
    Tween& tw = c->tweenValue(kTrailGlide, ease::linear, {lifeToken(), t->lifeToken()}, this);
    tw.animate(t->emitterX(), to.x, [t](double v) { t->setEmitterX(v); }).animate(t->emitterY(), to.y, [t](double v) {
        t->setEmitterY(v);
    });
    glide_ = tw.id();
}

}  // namespace pv::game
