#pragma once
// A particle emitter: many small textured quads drawn in one call, emitted at
// a steady rate from a point that may move (a trail), each living a while
// and changing size, colour and rotation on the way.
//
// Angles are in degrees, 0 pointing right and growing clockwise (y points
// down); speeds in units a second; accelerations in units a second squared.
// Every "variance" widens its value to value +- variance at random.
#include <optional>
#include <string_view>
#include <vector>

#include "platform/display/Node.hpp"
#include "platform/display/RenderContext.hpp"
#include "platform/display/Texture.hpp"
#include "platform/display/Ticker.hpp"
#include "platform/runtime/Random.hpp"

namespace pv {

struct ParticleColor {
    double r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const ParticleColor&, const ParticleColor&) = default;
};

enum class ParticleBlend { Normal, Additive };

struct ParticleConfig {
    int maxParticles = 50;
    double emissionRate = 0;  // particles a second; 0: maxParticles / lifespan
    double lifespan = 1, lifespanVariance = 0;
    double angle = 0, angleVariance = 0;
    double speed = 100, speedVariance = 0;
    double gravityX = 0, gravityY = 0;
    // Along the line from the emitter (radial) and across it (tangential).
    double radialAcceleration = 0, radialAccelerationVariance = 0;
    double tangentialAcceleration = 0, tangentialAccelerationVariance = 0;
    double startSize = 16, startSizeVariance = 0;
    double endSize = 16, endSizeVariance = 0;
    ParticleColor startColor, startColorVariance{0, 0, 0, 0};
    ParticleColor endColor, endColorVariance{0, 0, 0, 0};
    double rotationStart = 0, rotationStartVariance = 0;
    double rotationEnd = 0, rotationEndVariance = 0;
    // Spread of the birth place around the emitter.
    double emitterXVariance = 0, emitterYVariance = 0;
    double duration = -1;  // seconds of emission after start; negative: until stopped
    ParticleBlend blend = ParticleBlend::Normal;

    // The limits every value is brought into (a description from a file or a
    // string may hold anything).
    void sanitize();
};

// Reads our emitter description: one element per value inside
// <particleEmitterConfig>, e.g. <maxParticles value="80"/>,
// <speed value="40" variance="10"/>, <gravity x="0" y="98"/>,
// <startColor red="1" green="0.5" blue="0" alpha="1"/>, <blend value="additive"/>.
// Unknown elements and attributes are ignored; a missing or bad number keeps
// the default.
ParticleConfig parseParticleConfig(std::string_view xml);

class ParticleSystem : public Node {
public:
    // Without `random` the emitter uses its own generator, seeded with `seed`.
    ParticleSystem(ParticleConfig config, std::optional<Texture> texture, Random* random = nullptr,
                   uint64_t seed = 0x5eed);
    ParticleSystem(std::string_view xml, std::optional<Texture> texture, Random* random = nullptr);
    ~ParticleSystem() override;

    const ParticleConfig& config() const { return config_; }
    void setConfig(ParticleConfig c);
    void setTexture(std::optional<Texture> t) {
        if (t.has_value() == texture_.has_value() && (!t || t->samePicture(*texture_))) return;
        texture_ = std::move(t);
        markDirty();
    }

    // Emits for the description's duration, or for `duration` seconds (negative: until stopped).
    void start();
    void start(double duration);
    // Ends emission; live particles play out unless cleared.
    void stop(bool clearParticles = false);
    void clear();
    bool emitting() const { return emitting_; }

    // Where particles are born, in the node's space.
    double emitterX() const { return emitterX_; }
    double emitterY() const { return emitterY_; }
    void setEmitterX(double x) { emitterX_ = x; }
    void setEmitterY(double y) { emitterY_ = y; }
    void setEmitterPosition(double x, double y) {
        emitterX_ = x;
        emitterY_ = y;
    }

    size_t numParticles() const { return particles_.size(); }
    // Particles born since construction.
    uint64_t emittedCount() const { return emitted_; }

    // Moves everything on by dt seconds (the clock calls this while on stage).
    void advance(double dt);

    void onAddedToStage() override;
    void onRemovedFromStage() override;

protected:
    void draw(RenderContext& ctx, const Matrix& m, double a) override;
    std::optional<Rect> contentBounds() const override;

private:
    struct Particle {
        double x, y, startX, startY;
        double vx, vy;
        double radial, tangential;
        double size, sizeDelta;
        double rotation, rotationDelta;
        ParticleColor color, colorDelta;
        double age, life;
    };
    double spread(double value, double variance);
    void spawn();
    void schedule();
    void unschedule();
    bool active() const { return emitting_ || !particles_.empty(); }

    ParticleConfig config_;
    std::optional<Texture> texture_;
    Random own_;
    Random* random_;
    std::vector<Particle> particles_;
    bool emitting_ = false;
    double emitLeft_ = -1;  // seconds of emission left; negative: no end
    double emitClock_ = 0;  // time towards the next birth
    double emitterX_ = 0, emitterY_ = 0;
    uint64_t emitted_ = 0;
    Ticker ticker_;
    std::vector<MeshVertex> verts_;
    std::vector<int> indices_;
};

}  // namespace pv
