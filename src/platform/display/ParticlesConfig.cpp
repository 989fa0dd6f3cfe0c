// Reading an emitter description: a tolerant scan of XML tags (no DTDs, no
// entities, no nesting rules: every start or empty tag is one value) and the
// limits every value is held to.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/Particles.hpp"

namespace pv {

namespace {

// Name and attributes are views into the scanned text, so a Tag must not outlive it.
struct Tag {
    std::string_view name;
    std::vector<std::pair<std::string_view, std::string_view>> attrs;
    // The first of repeated attributes wins. No result means the attribute is absent; one written
    // without a value gives an empty view.
    std::optional<std::string_view> attr(std::string_view key) const {
        for (auto& [k, v] : attrs)
            if (k == key) return v;
        return std::nullopt;
    }
};

bool nameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == ':' || c == '.';
}
bool space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Calls `fn` for each start or empty-element tag, in document order.
template <class Fn>
void scanTags(std::string_view xml, Fn fn) {
    const size_t n = xml.size();
    size_t i = 0;
    while (i < n) {
        size_t lt = xml.find('<', i);
        if (lt == std::string_view::npos) return;
        i = lt + 1;
        // Comments need their own test ahead of the general '!' case, because they may contain '>'
        // and whole tags. One that is never closed ends the scan, and the tags before it still
        // count.
        if (xml.substr(i, 3) == "!--") {
            size_t end = xml.find("-->", i + 3);
            if (end == std::string_view::npos) return;
            i = end + 3;
            continue;
        }
        // Declarations, processing instructions and end tags carry no values and are skipped up to
        // the next '>'.
        if (i < n && (xml[i] == '?' || xml[i] == '!' || xml[i] == '/')) {
            size_t end = xml.find('>', i);
            if (end == std::string_view::npos) return;
            i = end + 1;
            continue;
        }
        size_t start = i;
        while (i < n && nameChar(xml[i])) ++i;
        Tag tag{xml.substr(start, i - start), {}};
        // A '<' with no name after it, as in "a < 5", is plain text. The index is already past it,
        // so the scan moves on.
        if (tag.name.empty()) continue;
        while (i < n) {
            while (i < n && space(xml[i])) ++i;
            if (i >= n) break;
            if (xml[i] == '>') {
                ++i;
                break;
            }
            if (xml[i] == '<') break;  // an unclosed tag: the next one starts here
            if (!nameChar(xml[i])) {
                ++i;  // '/' of an empty tag, or junk
                continue;
            }
            size_t ks = i;
            while (i < n && nameChar(xml[i])) ++i;
            // The value stays empty unless an '=' follows the name.
            std::string_view key = xml.substr(ks, i - ks), value;
            while (i < n && space(xml[i])) ++i;
            if (i < n && xml[i] == '=') {
                ++i;
                while (i < n && space(xml[i])) ++i;
                // Inside quotes '>', '<' and '/' are ordinary characters, and only the same kind
                // of quote closes the value. Without a closing quote the value takes the rest of
                // the text, and the min below keeps the index within it.
                if (i < n && (xml[i] == '"' || xml[i] == '\'')) {
                    char q = xml[i++];
                    size_t end = xml.find(q, i);
                    if (end == std::string_view::npos) end = n;
                    value = xml.substr(i, end - i);
                    i = std::min(n, end + 1);
                } else {
                    // An unquoted value also ends at '/', so value=80/> reads as 80.
                    size_t vs = i;
                    while (i < n && !space(xml[i]) && xml[i] != '>' && xml[i] != '/' && xml[i] != '<') ++i;
                    value = xml.substr(vs, i - vs);
                }
            }
            tag.attrs.emplace_back(key, value);
        }
        // A tag cut off by the end of the text or by the next '<' is still reported, with the
        // attributes read so far.
        fn(tag);
    }
}

// The whole text has to be a number: " 12 " gives 12, while "12px" gives nothing.
std::optional<double> number(std::optional<std::string_view> text) {
    if (!text) return std::nullopt;
    std::string_view s = *text;
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    // from_chars does not accept a leading plus sign.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars also reads "inf" and "nan" as valid numbers, hence the test for a finite result.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// A missing or bad number leaves `out` alone, so it keeps the default or what an earlier element
// set.
void read(const Tag& t, std::string_view key, double& out) {
    if (auto v = number(t.attr(key))) out = *v;
}

void readColor(const Tag& t, ParticleColor& c) {
    read(t, "red", c.r);
    read(t, "green", c.g);
    read(t, "blue", c.b);
    read(t, "alpha", c.a);
}

// The finite test has to come first, since std::clamp hands a NaN back unchanged. For startSize,
// 5000 becomes 4096, while infinity becomes the default of 16.
void hold(double& v, double fallback, double lo, double hi) { v = std::isfinite(v) ? std::clamp(v, lo, hi) : fallback; }

void holdColor(ParticleColor& c, const ParticleColor& fallback) {
    hold(c.r, fallback.r, 0, 1);
    hold(c.g, fallback.g, 0, 1);
    hold(c.b, fallback.b, 0, 1);
    hold(c.a, fallback.a, 0, 1);
}

constexpr double kBig = 1e6;

}  // namespace

// The constructor and setConfig() both call this, since the fields are public and can hold
// anything. Particles.cpp counts on the result: a negative maxParticles would turn into a huge
// size_t there.
void ParticleConfig::sanitize() {
    const ParticleConfig d;
    maxParticles = std::clamp(maxParticles, 0, 10000);
    // Zero is a valid rate and makes advance() derive one from maxParticles and lifespan.
    hold(emissionRate, d.emissionRate, 0, 100000);
    // A lifespan of zero is allowed; unless the variance lifts it above zero, spawn() then makes
    // no particle.
    hold(lifespan, d.lifespan, 0, 3600);
    hold(lifespanVariance, 0, 0, 3600);
    hold(angle, d.angle, -kBig, kBig);
    hold(angleVariance, 0, 0, kBig);
    hold(speed, d.speed, -kBig, kBig);
    hold(speedVariance, 0, 0, kBig);
    hold(gravityX, 0, -kBig, kBig);
    hold(gravityY, 0, -kBig, kBig);
    hold(radialAcceleration, 0, -kBig, kBig);
    hold(radialAccelerationVariance, 0, 0, kBig);
    hold(tangentialAcceleration, 0, -kBig, kBig);
    hold(tangentialAccelerationVariance, 0, 0, kBig);
    hold(startSize, d.startSize, 0, 4096);
    hold(startSizeVariance, 0, 0, 4096);
    hold(endSize, d.endSize, 0, 4096);
    hold(endSizeVariance, 0, 0, 4096);
    holdColor(startColor, d.startColor);
    holdColor(startColorVariance, d.startColorVariance);
    holdColor(endColor, d.endColor);
    holdColor(endColorVariance, d.endColorVariance);
    hold(rotationStart, 0, -kBig, kBig);
    hold(rotationStartVariance, 0, 0, kBig);
    hold(rotationEnd, 0, -kBig, kBig);
    hold(rotationEndVariance, 0, 0, kBig);
    hold(emitterXVariance, 0, 0, kBig);
    hold(emitterYVariance, 0, 0, kBig);
    hold(duration, -1, -1, kBig);
    // Values between -1 and 0 pass the clamp, so -0.5 is brought to -1 here and "no end" has a
    // single form.
    if (duration < 0) duration = -1;
}

// The tables below pair element names with the addresses of fields in `c`, so a new value of a
// known shape needs only a row. The pointers are used only while `c` is being filled here.
ParticleConfig parseParticleConfig(std::string_view xml) {
    ParticleConfig c;
    struct Spread {
        std::string_view name;
        double* value;
        // Null for elements that take no variance; the attribute is then ignored.
        double* variance;
    };
    const Spread spreads[] = {
        {"lifespan", &c.lifespan, &c.lifespanVariance},
        {"angle", &c.angle, &c.angleVariance},
        {"speed", &c.speed, &c.speedVariance},
        {"radialAcceleration", &c.radialAcceleration, &c.radialAccelerationVariance},
        {"tangentialAcceleration", &c.tangentialAcceleration, &c.tangentialAccelerationVariance},
        {"startSize", &c.startSize, &c.startSizeVariance},
        {"endSize", &c.endSize, &c.endSizeVariance},
        {"rotationStart", &c.rotationStart, &c.rotationStartVariance},
        {"rotationEnd", &c.rotationEnd, &c.rotationEndVariance},
        {"emissionRate", &c.emissionRate, nullptr},
        {"duration", &c.duration, nullptr},
    };
    struct Pair {
        std::string_view name;
        double* x;
        double* y;
    };
    const Pair pairs[] = {{"gravity", &c.gravityX, &c.gravityY},
                          {"emitterVariance", &c.emitterXVariance, &c.emitterYVariance}};
    struct Colour {
        std::string_view name;
        ParticleColor* color;
    };
    const Colour colours[] = {{"startColor", &c.startColor},
                              {"startColorVariance", &c.startColorVariance},
                              {"endColor", &c.endColor},
                              {"endColorVariance", &c.endColorVariance}};

    // Elements are matched wherever they stand, and names are case-sensitive. A repeated element
    // overrides only the attributes it gives: speed 40 with variance 10, followed by speed 60
    // alone, ends as 60 +- 10.
    scanTags(xml, [&](const Tag& t) {
        if (t.name == "maxParticles") {
            // The range is tested before rounding, so the conversion to int cannot overflow. 79.6
            // becomes 80, but 20000 is ignored and leaves the previous count, where sanitize()
            // would have cut it to 10000.
            if (auto v = number(t.attr("value")); v && *v >= 0 && *v <= 10000) c.maxParticles = int(std::lround(*v));
            return;
        }
        if (t.name == "blend") {
            if (auto v = t.attr("value")) {
                // Other spellings leave the mode as it was.
                if (*v == "additive" || *v == "add") c.blend = ParticleBlend::Additive;
                else if (*v == "normal") c.blend = ParticleBlend::Normal;
            }
            return;
        }
        for (auto& s : spreads)
            if (t.name == s.name) {
                read(t, "value", *s.value);
                if (s.variance) read(t, "variance", *s.variance);
                return;
            }
        for (auto& p : pairs)
            if (t.name == p.name) {
                read(t, "x", *p.x);
                read(t, "y", *p.y);
                return;
            }
        for (auto& k : colours)
            if (t.name == k.name) {
                readColor(t, *k.color);
                return;
            }
    });
    // The numbers read are finite but may still lie outside their limits; a lifespan of -3 becomes
    // 0 here.
    c.sanitize();
    return c;
}

}  // namespace pv
