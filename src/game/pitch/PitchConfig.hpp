#pragma once
// What differs between the pitches that share the batting core: the match
// screen at either level, the two-player screen and the training innings.
#include <string_view>

#include "platform/geom/Geom.hpp"

namespace pv::game::pitch {

enum class DeliveryChoice {
    ByBallNumber,  // whole part of random × balls bowled, mod 11 (the server's value first)
    Uniform,       // whole part of random × 11: types 0 to 10, as the training bowls
};

enum class FielderHeights {
    Match,     // the match's ranges (fixed, from a canvas capped at 480)
    Training,  // ranScore(-H + 300, -150), placed once per attempt
};

struct PitchConfig {
    double stageHeight = 480;    // `LUMO_HEIGHT`, never below 480
    int tickMs = 34;             // the physics tick
    bool expert = true;          // `_isExpertLevel`: power sets the lift, and a fielder can catch
    bool multiPlayer = false;    // `isMultiPlayer`: server deliveries and fielder heights
    Vec2 stumpsOffset{53, -95};  // bottom-left offset of the stumps box
    double launchPower = -21;    // ySpeed of a hit per unit of power
    double fielderScale = 0.8;   // the fielder's scale outside the super ball
    double fielderPulseScale = 0.8;
    FielderHeights fielderHeights = FielderHeights::Match;
    DeliveryChoice deliveryChoice = DeliveryChoice::ByBallNumber;
    // Counters, wickets and the batsman's bookkeeping; off in training, where a
    // ball only reports what it did.
    bool keepScore = true;
    // At a delivery's end the stance restarts (match) or the frame only returns to 0 (training).
    bool restartStanceAtEnd = true;
    double catchEndSeconds = 2;  // from a catch to the end of its delivery

    // The match screen's tick: 24 ms when the runtime's version string, lower-cased,
    // contains "and" (Android), else 34 ms.
    static int matchTickMs(std::string_view runtimeVersion);

    static PitchConfig match(double stageHeight, int tickMs, bool expert);
    static PitchConfig multiPlayerMatch(double stageHeight, int tickMs);
    static PitchConfig training(double stageHeight);
};

}  // namespace pv::game::pitch
