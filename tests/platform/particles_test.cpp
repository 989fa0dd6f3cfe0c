// The particle emitter on a headless stage's virtual clock, and its description reader.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "HeadlessStage.hpp"
#include "platform/display/Particles.hpp"

namespace pv {
namespace {

using test::HeadlessStage;

// Builds the description the tests share: particles of speed 30 that fly off at every angle, as a
// variance of 180 degrees to either side covers the circle. It sets no emissionRate, so the tests
// expect count / lifespan births a second, for example 30 / 1.0 = 30.
ParticleConfig steady(int count, double lifespan) {
    ParticleConfig c;
    c.maxParticles = count;
    c.lifespan = lifespan;
    c.speed = 30;
    c.angleVariance = 180;
    return c;
}

TEST(ParticleSystem, EmitsTheConfiguredCountWithinTheLifespan) {
    HeadlessStage hs;
    auto* ps = hs.stage().addChild(std::make_unique<ParticleSystem>(steady(30, 1.0), hs.solid(4, 4)));
    ps->setEmitterPosition(200, 200);
    ps->start();
    // Sixty frames make one second of virtual time: at 30 births a second the thirtieth has come,
    // and with a life of one second none is gone yet.
    hs.frames(60);
    EXPECT_EQ(ps->emittedCount(), 30u);
    EXPECT_EQ(ps->numParticles(), 30u);
    // Steady state: as many are born as die, never more than the maximum.
    for (int i = 0; i < 90; ++i) {
        hs.frames(1);
        EXPECT_LE(ps->numParticles(), 30u);
    }
    EXPECT_EQ(ps->numParticles(), 30u);
    // The loop ran 90 frames, 1.5 s, so 1.5 * 30 = 45 births join the first 30 while the live
    // count stays level.
    EXPECT_EQ(ps->emittedCount(), 30u + 45u);
}

TEST(ParticleSystem, AllDieWithinTheLifespanOnceStoppedAndTheClockLetsGo) {
    HeadlessStage hs;
    // Taken before the system joins the stage, so the last check shows the clock back at the tasks
    // it had without it.
    size_t idleTasks = hs.stage().clock().size();
    ParticleConfig c = steady(40, 0.5);
    c.lifespanVariance = 0.25;
    auto* ps = hs.stage().addChild(std::make_unique<ParticleSystem>(c, hs.solid(4, 4)));
    ps->start();
    hs.frames(30);
    EXPECT_GT(ps->numParticles(), 0u);
    ps->stop();
    EXPECT_FALSE(ps->emitting());
    // Remembered after the stop, to show that later frames add no births while the old particles
    // die out.
    uint64_t born = ps->emittedCount();
    hs.frames(45);  // the longest life: 0.75 s
    EXPECT_EQ(ps->numParticles(), 0u);
    EXPECT_EQ(ps->emittedCount(), born);
    EXPECT_EQ(hs.stage().clock().size(), idleTasks);
}

TEST(ParticleSystem, StopWithClearEmptiesAtOnce) {
    HeadlessStage hs;
    auto* ps = hs.stage().addChild(std::make_unique<ParticleSystem>(steady(20, 1), std::nullopt));
    ps->start();
    hs.frames(20);
    // Twenty frames are a third of a second and a particle lives a whole one, so none can have
    // died of age: the count drops to zero through the true argument, without another frame.
    ps->stop(true);
    EXPECT_EQ(ps->numParticles(), 0u);
}

TEST(ParticleSystem, DurationEndsEmission) {
    HeadlessStage hs;
    auto* ps = hs.stage().addChild(std::make_unique<ParticleSystem>(steady(60, 1), std::nullopt));
    ps->start(0.5);
    // Half a second at 60 births a second gives 30. The 31st frame lies just past that end, so the
    // stop has been handled by then.
    hs.frames(31);
    EXPECT_FALSE(ps->emitting());
    EXPECT_EQ(ps->emittedCount(), 30u);
    // The last particle is born by 0.5 s and lives 1 s, while 31 + 60 frames reach about 1.52 s.
    hs.frames(60);
    EXPECT_EQ(ps->numParticles(), 0u);
}

TEST(ParticleSystem, RunsOnlyOnStage) {
    HeadlessStage hs;
    auto owned = std::make_unique<ParticleSystem>(steady(20, 1), std::nullopt);
    // The owner is moved into the stage below, so a raw pointer is kept to go on asking the
    // system.
    ParticleSystem* ps = owned.get();
    ps->start();
    hs.frames(30);
    EXPECT_EQ(ps->emittedCount(), 0u);
    hs.stage().addChild(std::move(owned));
    hs.frames(30);
    // Half a second on stage at 20 a second gives 10, not 20: the time spent off stage after
    // start() is not made up.
    EXPECT_EQ(ps->emittedCount(), 10u);
    // The result is held in a variable so that ps still points to a living system for the last
    // check.
    auto back = ps->removeFromParent();
    hs.frames(30);
    EXPECT_EQ(ps->emittedCount(), 10u);
}

TEST(ParticleSystem, TheSameSeedGivesTheSameParticles) {
    HeadlessStage hs;
    ParticleConfig c = steady(25, 1);
    // These spreads make speed, birthplace and size depend on the random draws, so the bounds
    // would differ if the draws did.
    c.speedVariance = 20;
    c.emitterXVariance = 10;
    c.startSizeVariance = 4;
    // Each system has its own generator. With one shared between them the draws would be split and
    // the two would drift apart.
    Random r1(42), r2(42);
    auto* a = hs.stage().addChild(std::make_unique<ParticleSystem>(c, std::nullopt, &r1));
    auto* b = hs.stage().addChild(std::make_unique<ParticleSystem>(c, std::nullopt, &r2));
    a->start();
    b->start();
    hs.frames(40);
    EXPECT_EQ(a->bounds(), b->bounds());
    // Two empty systems could have equal bounds as well, so the width shows that there was
    // something to compare.
    EXPECT_GT(a->bounds().width, 0);
}

TEST(ParticleSystem, TheEmitterMovesButLiveParticlesStayWhereTheyWereBorn) {
    HeadlessStage hs;
    ParticleConfig c = steady(10, 2);
    c.speed = 0;
    c.angleVariance = 0;
    c.startSize = c.endSize = 2;
    auto* ps = hs.stage().addChild(std::make_unique<ParticleSystem>(c, std::nullopt));
    ps->setEmitterPosition(100, 100);
    ps->start();
    hs.frames(30);
    ps->setEmitterPosition(300, 100);
    hs.frames(30);
    // Lives last 2 s, so one second in, the particles born at 100 are still there beside those
    // born at 300. With size 2 the first span 99 to 101 and the others 299 to 301, which gives the
    // outer edges checked here.
    Rect b = ps->bounds();
    EXPECT_DOUBLE_EQ(b.x, 99);
    EXPECT_DOUBLE_EQ(b.right(), 301);
}

TEST(ParticleSystem, DrawsEveryParticleInOneCallAndBlendsAsConfigured) {
    struct Case {
        ParticleBlend blend;
        // The lowest byte of the pixel at the particle's centre. The colours are all grey, so one
        // channel is enough.
        uint8_t expected;
    };
    // A white particle at alpha 0.5 over grey 0x40: covering gives 0x40/2 + 0x80, adding 0x40 + 0x80.
    const Case cases[] = {{ParticleBlend::Normal, 0xA0}, {ParticleBlend::Additive, 0xC0}};
    for (const auto& k : cases) {
        HeadlessStage hs;
        hs.stage().setBackgroundColor(0x404040);
        ParticleConfig c = steady(50, 10);
        c.speed = 0;
        c.angleVariance = 0;
        c.startSize = c.endSize = 20;
        c.startColor = c.endColor = {1, 1, 1, 0.5};
        // Without this, 50 / 10 would give five a second, and the expected values hold for a
        // single layer over the background.
        c.emissionRate = 1;  // one particle a second
        c.blend = k.blend;
        auto* ps = hs.stage().addChild(std::make_unique<ParticleSystem>(c, hs.solid(8, 8)));
        ps->setEmitterPosition(100, 100);
        ps->start();
        hs.frames(60);
        ASSERT_EQ(ps->numParticles(), 1u);
        EXPECT_NEAR(int(hs.pixel(100, 100) & 0xFF), k.expected, 2);
        // A particle of size 20 centred on 100 ends at 110, so the background must be untouched at
        // 130.
        EXPECT_EQ(hs.pixel(130, 100), 0x404040u);

        // The running system takes the new description without another start(); the rest of it is
        // copied from c.
        ps->setConfig([&] {
            auto d = c;
            d.emissionRate = 100;
            d.startColor.a = d.endColor.a = 0.1;
            return d;
        }());
        hs.frames(60);  // fifty more live now
        // At 100 births a second the maximum of 50 is the limit, hence a bound of 40 and not 100.
        EXPECT_GT(ps->numParticles(), 40u);
        // The value is dropped. The read comes first so that the draw count below is that of a
        // picture with the many particles in it.
        hs.pixel(0, 0);
        EXPECT_EQ(hs.stage().lastDrawCalls(), 1);
    }
}

// ---- the description ----

struct XmlCase {
    const char* what;
    std::string xml;
    // Gets the parsed result. Cases that expect defaults capture a copy of a fresh ParticleConfig
    // to compare with.
    std::function<void(const ParticleConfig&)> check;
};

// The reader has no way to report failure: bad text yields a usable description with defaults in
// place of what could not be read. Names are matched by case, so a Speed of 1 after a speed of 55
// leaves 55.
TEST(ParticleConfigXml, ReadsValuesAndToleratesBadInput) {
    const ParticleConfig d;
    const std::vector<XmlCase> cases = {
        {"every kind of element",
         R"(<?xml version="1.0"?><!-- trail --><particleEmitterConfig>
              <maxParticles value="80"/><lifespan value="0.6" variance="0.2"/>
              <speed value="40" variance="10"/><angle value="180" variance="15"/>
              <gravity x="0" y="98"/><emitterVariance x="3" y="4"/>
              <startSize value="12" variance="2"/><endSize value="2"/>
              <startColor red="1" green="0.5" blue="0" alpha="0.9"/>
              <endColorVariance alpha="0.1"/>
              <rotationEnd value="360" variance="45"/><duration value="2.5"/>
              <emissionRate value="120"/><blend value="additive"/>
            </particleEmitterConfig>)",
         [](const ParticleConfig& c) {
             EXPECT_EQ(c.maxParticles, 80);
             EXPECT_DOUBLE_EQ(c.lifespan, 0.6);
             EXPECT_DOUBLE_EQ(c.lifespanVariance, 0.2);
             EXPECT_DOUBLE_EQ(c.speed, 40);
             EXPECT_DOUBLE_EQ(c.speedVariance, 10);
             EXPECT_DOUBLE_EQ(c.angle, 180);
             EXPECT_DOUBLE_EQ(c.gravityY, 98);
             EXPECT_DOUBLE_EQ(c.emitterXVariance, 3);
             EXPECT_DOUBLE_EQ(c.emitterYVariance, 4);
             EXPECT_DOUBLE_EQ(c.startSize, 12);
             EXPECT_DOUBLE_EQ(c.endSize, 2);
             EXPECT_EQ(c.startColor, (ParticleColor{1, 0.5, 0, 0.9}));
             EXPECT_DOUBLE_EQ(c.endColorVariance.a, 0.1);
             EXPECT_DOUBLE_EQ(c.rotationEnd, 360);
             EXPECT_DOUBLE_EQ(c.rotationEndVariance, 45);
             EXPECT_DOUBLE_EQ(c.duration, 2.5);
             EXPECT_DOUBLE_EQ(c.emissionRate, 120);
             EXPECT_EQ(c.blend, ParticleBlend::Additive);
         }},
        {"empty text", "", [d](const ParticleConfig& c) { EXPECT_EQ(c.maxParticles, d.maxParticles); }},
        {"not XML at all", "maxParticles=3 <<<>>> &&& \"",
         [d](const ParticleConfig& c) { EXPECT_EQ(c.maxParticles, d.maxParticles); }},
        {"bad numbers keep the defaults",
         R"(<speed value="fast" variance=""/><lifespan value="1e999"/><angle value="nan"/>
            <startSize value="12px"/><maxParticles value="many"/><gravity x="0x10" y=" 5 "/>)",
         [d](const ParticleConfig& c) {
             EXPECT_DOUBLE_EQ(c.speed, d.speed);
             EXPECT_DOUBLE_EQ(c.speedVariance, 0);
             EXPECT_DOUBLE_EQ(c.lifespan, d.lifespan);
             EXPECT_DOUBLE_EQ(c.angle, d.angle);
             // A number followed by other text is refused whole; 12px does not become 12.
             EXPECT_DOUBLE_EQ(c.startSize, d.startSize);
             EXPECT_EQ(c.maxParticles, d.maxParticles);
             // Hexadecimal is not read: 0x10 must not turn into 16.
             EXPECT_DOUBLE_EQ(c.gravityX, 0);
             // Blanks around a number are allowed, unlike letters after it.
             EXPECT_DOUBLE_EQ(c.gravityY, 5);
         }},
        {"out of range values are held to their limits",
         R"(<maxParticles value="-5"/><lifespan value="-3" variance="-1"/><startColor red="7" alpha="-2"/>
            <startSize value="-10"/><duration value="-7"/><emissionRate value="1e300"/>)",
         [d](const ParticleConfig& c) {
             // A negative count falls back to the default, while the lifespan and size below are
             // raised to 0.
             EXPECT_EQ(c.maxParticles, d.maxParticles);
             EXPECT_DOUBLE_EQ(c.lifespan, 0);
             EXPECT_DOUBLE_EQ(c.lifespanVariance, 0);
             EXPECT_DOUBLE_EQ(c.startColor.r, 1);
             EXPECT_DOUBLE_EQ(c.startColor.a, 0);
             EXPECT_DOUBLE_EQ(c.startSize, 0);
             // The lowest duration is -1 and not 0, so -7 ends there.
             EXPECT_DOUBLE_EQ(c.duration, -1);
             EXPECT_LE(c.emissionRate, 100000);
         }},
        {"unknown elements and attributes are ignored, quotes of either kind",
         R"(<particleEmitterConfig><wobble value="9"/><speed colour="red" value='55'/><Speed value="1"/></particleEmitterConfig>)",
         [](const ParticleConfig& c) { EXPECT_DOUBLE_EQ(c.speed, 55); }},
        {"unquoted values and missing slashes", "<speed value=33><maxParticles value=7>",
         [](const ParticleConfig& c) {
             EXPECT_DOUBLE_EQ(c.speed, 33);
             EXPECT_EQ(c.maxParticles, 7);
         }},
        {"cut off in the middle", R"(<maxParticles value="12"/><speed value="4)",
         [](const ParticleConfig& c) {
             EXPECT_EQ(c.maxParticles, 12);
             // The text ends before the closing quote, and what was read up to there still counts.
             EXPECT_DOUBLE_EQ(c.speed, 4);
         }},
        {"an unclosed tag does not swallow the next", R"(<speed value="9" <angle value="45"/>)",
         [](const ParticleConfig& c) {
             EXPECT_DOUBLE_EQ(c.speed, 9);
             EXPECT_DOUBLE_EQ(c.angle, 45);
         }},
        {"a comment hides what is in it",
         R"(<!-- <speed value="1"/> --><angle value="10"/><!-- unterminated <speed value="2"/>)",
         [d](const ParticleConfig& c) {
             // Neither speed may count: the first is in a closed comment, the second in one that
             // runs to the end of the text.
             EXPECT_DOUBLE_EQ(c.speed, d.speed);
             EXPECT_DOUBLE_EQ(c.angle, 10);
         }},
        {"blend names", R"(<blend value="normal"/><blend value="glow"/>)",
         [](const ParticleConfig& c) { EXPECT_EQ(c.blend, ParticleBlend::Normal); }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // Several cases have no particleEmitterConfig around their elements, so the reader must
        // accept bare ones too.
        k.check(parseParticleConfig(k.xml));
    }
}

TEST(ParticleConfigXml, RandomTextNeverBreaksTheReader) {
    // A fixed seed makes the 2000 texts the same on every run, so a failure can be repeated.
    Random r(99);
    const std::string alphabet = "<>/=\"' !-?abcdeflmnoprstuvxyz0123456789.e+";
    const std::string seed =
        R"(<particleEmitterConfig><maxParticles value="80"/><speed value="40" variance="10"/></particleEmitterConfig>)";
    for (int i = 0; i < 2000; ++i) {
        std::string s = seed;
        int edits = 1 + int(r.next() * 8);
        for (int e = 0; e < edits && !s.empty(); ++e) {
            // Both index computations here rely on next() staying below 1; at 1 they would point
            // past the end.
            size_t at = size_t(r.next() * s.size());
            s[at] = alphabet[size_t(r.next() * alphabet.size())];
        }
        // Cuts the text anywhere from nothing to its full length; the + 1 is what lets the full
        // length occur.
        s.resize(size_t(r.next() * (s.size() + 1)));
        ParticleConfig c = parseParticleConfig(s);
        EXPECT_GE(c.maxParticles, 0);
        // Changed digits can make the count larger or unreadable, yet it has to stay within 0 to
        // 10000.
        EXPECT_LE(c.maxParticles, 10000);
        EXPECT_TRUE(std::isfinite(c.speed));
    }
}

TEST(ParticleConfigXml, TheSystemTakesADescriptionString) {
    // The system is built from text directly and needs no stage for its description to be read.
    ParticleSystem ps(std::string_view(R"(<maxParticles value="7"/><blend value="add"/>)"), std::nullopt);
    EXPECT_EQ(ps.config().maxParticles, 7);
    // The short name add means the same as additive.
    EXPECT_EQ(ps.config().blend, ParticleBlend::Additive);
    EXPECT_FALSE(ps.touchable());
}

}  // namespace
}  // namespace pv
