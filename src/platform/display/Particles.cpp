/*
 * Simulates the emitter's particles and turns the live ones into a single mesh of quads. start()
 * arms emission and a ticker callback that calls advance() on every tick and reports through
 * active() whether there is anything left to do. advance() moves the existing particles, drops the
 * dead ones, then calls spawn() for the births that have fallen due, and draw() reads the result.
 * All random values come through spread(), so the order of calls in spawn() decides which random
 * number reaches which property.
 */
#include "platform/display/Particles.hpp"

#include <algorithm>
#include <cmath>

namespace pv {

namespace {
double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
// Packs the colour as 0xAARRGGBB: {1, 0.5, 0, 1} gives 0xFFFF8000, as 127.5 rounds to 128.
// Clamping comes first because a step can carry a channel slightly past its end value, and a
// negative one would wrap in the cast.
uint32_t argb(const ParticleColor& c) {
    auto b = [](double v) { return static_cast<uint32_t>(std::lround(clamp01(v) * 255)); };
    return (b(c.a) << 24) | (b(c.r) << 16) | (b(c.g) << 8) | b(c.b);
}
constexpr double kMaxStep = 1.0;  // longest step taken at once (a clock that stalled)
}  // namespace

// A generator passed in is not owned and must outlive the emitter. Otherwise random_ points at
// own_, which is declared before it.
ParticleSystem::ParticleSystem(ParticleConfig config, std::optional<Texture> texture, Random* random, uint64_t seed)
    : config_(std::move(config)), texture_(std::move(texture)), own_(seed), random_(random ? random : &own_) {
    config_.sanitize();
    setTouchable(false);
}

ParticleSystem::ParticleSystem(std::string_view xml, std::optional<Texture> texture, Random* random)
    : ParticleSystem(parseParticleConfig(xml), std::move(texture), random) {}

// The ticker is bound to the life token, so it ends with the emitter.
ParticleSystem::~ParticleSystem() = default;

void ParticleSystem::setConfig(ParticleConfig c) {
    config_ = std::move(c);
    config_.sanitize();
    // Survivors keep their birth order, so shrinking from the back drops the newest particles.
    if (particles_.size() > size_t(config_.maxParticles)) particles_.resize(size_t(config_.maxParticles));
    markDirty();
}

void ParticleSystem::start() { start(config_.duration); }

void ParticleSystem::start(double duration) {
    emitting_ = true;
    // Negative, infinite and NaN durations all become -1, no end. Zero is kept and still lets the
    // next step emit, because advance() counts the time down after the births.
    emitLeft_ = std::isfinite(duration) && duration >= 0 ? duration : -1;
    // The first birth comes one full interval after the start, not at once.
    emitClock_ = 0;
    schedule();
}

void ParticleSystem::stop(bool clearParticles) {
    emitting_ = false;
    if (clearParticles) clear();
    // With live particles left the ticker goes on, so that they can play out.
    if (!active()) unschedule();
}

void ParticleSystem::clear() {
    particles_.clear();
    markDirty();
}

double ParticleSystem::spread(double value, double variance) {
    // Maps a random number from 0..1 onto value +- variance: 40 with variance 10 and a draw of
    // 0.75 gives 45. A zero variance takes no random number, so making it non-zero shifts every
    // later draw from that generator.
    return variance == 0 ? value : value + variance * (random_->next() * 2 - 1);
}

void ParticleSystem::spawn() {
    const ParticleConfig& c = config_;
    double life = spread(c.lifespan, c.lifespanVariance);
    // The changes per second below divide by life. A birth refused here is not counted in emitted_
    // and not made up for later.
    if (!(life > 0)) return;
    Particle p{};
    p.life = life;
    // The emitter's own position, without the random offset, is the centre for radial and
    // tangential acceleration. It is copied at birth, so moving the emitter later does not bend
    // particles already in flight.
    p.startX = emitterX_;
    p.startY = emitterY_;
    p.x = spread(emitterX_, c.emitterXVariance);
    p.y = spread(emitterY_, c.emitterYVariance);
    double angle = degToRad(spread(c.angle, c.angleVariance));
    double speed = spread(c.speed, c.speedVariance);
    p.vx = std::cos(angle) * speed;
    p.vy = std::sin(angle) * speed;
    p.radial = spread(c.radialAcceleration, c.radialAccelerationVariance);
    p.tangential = spread(c.tangentialAcceleration, c.tangentialAccelerationVariance);
    double s0 = std::max(0.0, spread(c.startSize, c.startSizeVariance));
    double s1 = std::max(0.0, spread(c.endSize, c.endSizeVariance));
    p.size = s0;
    // Change per second: from 16 to 4 over 2 seconds is -6.
    p.sizeDelta = (s1 - s0) / life;
    double r0 = spread(c.rotationStart, c.rotationStartVariance);
    double r1 = spread(c.rotationEnd, c.rotationEndVariance);
    p.rotation = r0;
    p.rotationDelta = (r1 - r0) / life;
    auto colour = [&](const ParticleColor& v, const ParticleColor& var) {
        return ParticleColor{clamp01(spread(v.r, var.r)), clamp01(spread(v.g, var.g)), clamp01(spread(v.b, var.b)),
                             clamp01(spread(v.a, var.a))};
    };
    ParticleColor c0 = colour(c.startColor, c.startColorVariance);
    ParticleColor c1 = colour(c.endColor, c.endColorVariance);
    p.color = c0;
    p.colorDelta = {(c1.r - c0.r) / life, (c1.g - c0.g) / life, (c1.b - c0.b) / life, (c1.a - c0.a) / life};
    particles_.push_back(p);
    ++emitted_;
}

void ParticleSystem::advance(double dt) {
    if (!(dt > 0)) return;
    dt = std::min(dt, kMaxStep);
    // Frames of 1/60 s add up to a hair under whole seconds.
    constexpr double kEpsilon = 1e-9;
    auto dead = [](const Particle& p) { return p.age >= p.life - kEpsilon; };
    for (Particle& p : particles_) {
        p.age += dt;
        if (dead(p)) continue;
        double dx = p.x - p.startX, dy = p.y - p.startY;
        double d = std::hypot(dx, dy);
        double rx = 0, ry = 0;
        // A particle still at its centre has no direction, and dividing by the distance would give
        // NaN, so only gravity acts on it.
        if (d > 1e-6) {
            rx = dx / d;
            ry = dy / d;
        }
        // (rx, ry) points away from the centre and (-ry, rx) is a quarter turn from it. For a
        // particle directly to the right, a positive tangential value pushes down.
        p.vx += (config_.gravityX + rx * p.radial - ry * p.tangential) * dt;
        p.vy += (config_.gravityY + ry * p.radial + rx * p.tangential) * dt;
        p.x += p.vx * dt;
        p.y += p.vy * dt;
        p.size = std::max(0.0, p.size + p.sizeDelta * dt);
        p.rotation += p.rotationDelta * dt;
        p.color.r += p.colorDelta.r * dt;
        p.color.g += p.colorDelta.g * dt;
        p.color.b += p.colorDelta.b * dt;
        p.color.a += p.colorDelta.a * dt;
    }
    // Dead particles go before the births, so their places can be refilled in the same step.
    std::erase_if(particles_, dead);

    if (emitting_) {
        double rate = config_.emissionRate > 0 ? config_.emissionRate
                      : config_.lifespan > 0   ? config_.maxParticles / config_.lifespan
                                               : 0;
        if (rate > 0) {
            const double interval = 1 / rate;
            emitClock_ += dt;
            // Whole births due; the remainder stays on the clock. At 50 a second, a step of 0.05 s
            // gives 2 births and leaves 0.01 s.
            double due = std::floor((emitClock_ + kEpsilon) / interval);
            emitClock_ -= due * interval;
            // The inner min keeps the unsigned subtraction from wrapping. Births that find no room
            // are lost, as the clock has already paid for them, so no burst follows when places
            // free up.
            size_t room = size_t(config_.maxParticles) - std::min(particles_.size(), size_t(config_.maxParticles));
            size_t births = static_cast<size_t>(std::min(due, double(room)));
            for (size_t i = 0; i < births; ++i) spawn();
        }
        if (emitLeft_ >= 0) {
            emitLeft_ -= dt;
            if (emitLeft_ <= kEpsilon) emitting_ = false;
        }
    }
    markDirty();
}

void ParticleSystem::schedule() {
    if (!active()) return;
    // Idle (stopped, every particle gone) it leaves the clock until started again.
    ticker_.start(*this, [this](double dt) {
        advance(dt);
        return active();
    });
}

void ParticleSystem::unschedule() { ticker_.stop(); }

// Leaving the stage stops only the ticker; particles and emission time stay, and play resumes from
// there.
void ParticleSystem::onAddedToStage() { schedule(); }
void ParticleSystem::onRemovedFromStage() { unschedule(); }

void ParticleSystem::draw(RenderContext& ctx, const Matrix& m, double a) {
    if (particles_.empty()) return;
    const Texture* tex = texture_ && *texture_ ? &*texture_ : nullptr;
    double u0 = 0, v0 = 0, u1 = 1, v1 = 1, aspect = 1;
    if (tex) {
        double gw = tex->gpu()->width(), gh = tex->gpu()->height();
        const Rect& r = tex->region();
        u0 = r.x / gw;
        v0 = r.y / gh;
        u1 = r.right() / gw;
        v1 = r.bottom() / gh;
        // A particle's size is its width, and the height follows the picture: a 64x32 texture at
        // size 16 draws as 16x8.
        if (tex->width() > 0) aspect = tex->height() / tex->width();
    }
    verts_.resize(particles_.size() * 4);
    indices_.resize(particles_.size() * 6);
    for (size_t i = 0; i < particles_.size(); ++i) {
        const Particle& p = particles_[i];
        double hw = p.size / 2, hh = p.size * aspect / 2;
        double rad = degToRad(p.rotation);
        double cs = std::cos(rad), sn = std::sin(rad);
        const Vec2 corners[4] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
        const Vec2 uvs[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
        uint32_t col = argb(p.color);
        for (int k = 0; k < 4; ++k) {
            MeshVertex& v = verts_[i * 4 + k];
            v.pos = {p.x + corners[k].x * cs - corners[k].y * sn, p.y + corners[k].x * sn + corners[k].y * cs};
            v.uv = uvs[k];
            v.argb = col;
        }
        // Two triangles share the diagonal from corner 0 to corner 2; particle 2 uses vertices 8,
        // 9, 10 and 8, 10, 11.
        int b = static_cast<int>(i * 4);
        int* idx = &indices_[i * 6];
        idx[0] = b;
        idx[1] = b + 1;
        idx[2] = b + 2;
        idx[3] = b;
        idx[4] = b + 2;
        idx[5] = b + 3;
    }
    // Additive wins whatever blendEnabled() says.
    BlendMode mode = config_.blend == ParticleBlend::Additive ? BlendMode::Add
                     : blendEnabled()                         ? BlendMode::Normal
                                                              : BlendMode::Opaque;
    ctx.drawMesh(tex, verts_, indices_, m, color(), a, mode);
}

std::optional<Rect> ParticleSystem::contentBounds() const {
    if (particles_.empty()) return std::nullopt;
    BoundsBuilder bb;
    for (const Particle& p : particles_) {
        double h = p.size / 2;
        bb.add({p.x - h, p.y - h});
        bb.add({p.x + h, p.y + h});
    }
    return bb.rect();
}

}  // namespace pv
