#pragma once
// A whole innings without a display: the match screen's flow in its plainest
// form (countdown, 2-s gaps, milestone pauses, the super ball) around a
// `Pitch`, with a scripted batsman. Tests, the benchmark and tuning runs use it;
// the screens keep their own flow on the display clock.
#include <vector>

#include "game/pitch/Pitch.hpp"

namespace pv::game::pitch {

// The scripted batsman, cycled ball by ball.
struct BattingScript {
    // Swing when the incoming ball's x has come down to this value (0: never swing).
    std::vector<double> swingAtX{300};
    // Seconds after the release to press the power meter (negative: never),
    // and how long to hold it.
    std::vector<double> pressAfter{0.2};
    std::vector<double> holdSeconds{1.0};
};

struct InningsSetup {
    PitchConfig config;
    PitchTextureSizes textures;
    int totalBalls = 6, targetScore = 6, totalWicket = 3, highScore = 0;
    bool isTestMatch = false;
    int maxBalls = 1000;  // a guard for innings without a ball limit
    double frameSeconds = 1.0 / 60;
    BattingScript script;
};

struct InningsRecord {
    std::vector<int> types;    // `DeliveryType` of each ball
    std::vector<int> results;  // `BallResult` of each ball
    Scorecard card;
    int bowled = 0, caught = 0;
    bool superBall = false;
    long long ticks = 0;
    double seconds = 0;
};

InningsRecord playInnings(Random& random, const InningsSetup& setup);

}  // namespace pv::game::pitch
