#pragma once
// Shared set-up of the pitch tests: a 480-high stage and plausible picture sizes.
#include <algorithm>
#include <vector>

#include "game/pitch/Pitch.hpp"

namespace pv::game::pitch::testing {

inline constexpr double kH = 480;
inline const PitchTextureSizes kTextures{{60, 60}, {100, 140}};  // ball box 21 × 21; fielder 80 × 112 at 0.8

inline std::vector<PitchEventType> typesOf(const std::vector<PitchEvent>& events) {
    std::vector<PitchEventType> out;
    for (const auto& e : events) out.push_back(e.type);
    return out;
}

inline bool has(const std::vector<PitchEvent>& events, PitchEventType t) {
    return std::any_of(events.begin(), events.end(), [t](const PitchEvent& e) { return e.type == t; });
}

inline const PitchEvent* find(const std::vector<PitchEvent>& events, PitchEventType t) {
    auto it = std::find_if(events.begin(), events.end(), [t](const PitchEvent& e) { return e.type == t; });
    return it == events.end() ? nullptr : &*it;
}

// A pitch with a delivery in play whose ball the test then places by hand.
struct PitchFixture {
    Random random{7};
    Pitch pitch;
    explicit PitchFixture(PitchConfig config = PitchConfig::match(kH, 34, true)) : pitch(random, config, kTextures) {
        pitch.scorecard().gameCalculation(0);
        pitch.startMatch();
    }
    // Releases a ball and puts it at (x, y), hit or not.
    BallFlight& ballAt(double x, double y, bool hit = false) {
        pitch.addBallOne();
        BallFlight& b = pitch.ball();
        b.setPosition(x, y);
        b.setRotation(0);
        b.hit = hit;
        if (hit) b.xSpeed = 30, b.ySpeed = -5;
        pitch.takeEvents();
        return b;
    }
};

}  // namespace pv::game::pitch::testing
