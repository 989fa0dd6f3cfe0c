/*
 * Builds the settings for each kind of innings from the struct's defaults, changing only what
 * differs, so a changed default reaches each kind that does not set that field.
 */
#include "game/pitch/PitchConfig.hpp"

#include <algorithm>
#include <cctype>
#include <string>

namespace pv::game::pitch {

int PitchConfig::matchTickMs(std::string_view runtimeVersion) {
    std::string lower(runtimeVersion);
    // The unsigned char parameter matters, because std::tolower is undefined for negative char
    // values.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower.find("and") != std::string::npos ? 24 : 34;
}

PitchConfig PitchConfig::match(double stageHeight, int tickMs, bool expert) {
    PitchConfig c;
    c.stageHeight = stageHeight;
    c.tickMs = tickMs;
    c.expert = expert;
    return c;
}

PitchConfig PitchConfig::multiPlayerMatch(double stageHeight, int tickMs) {
    PitchConfig c = match(stageHeight, tickMs, true);
    c.multiPlayer = true;
    c.catchEndSeconds = 1;
    return c;
}

PitchConfig PitchConfig::training(double stageHeight) {
    PitchConfig c;
    c.stageHeight = stageHeight;
    c.tickMs = 24;
    c.expert = true;  // the meter is always shown and used, and the fielder always stands
    c.stumpsOffset = {48, -90};
    c.launchPower = -23;
    c.fielderScale = 0.7;
    c.fielderPulseScale = 0.8;
    c.fielderHeights = FielderHeights::Training;
    // Training keeps no score, so the ball count stays 0 and choosing by ball number would give
    // type 0 each time.
    c.deliveryChoice = DeliveryChoice::Uniform;
    c.keepScore = false;
    c.restartStanceAtEnd = false;
    c.catchEndSeconds = 2;
    return c;
}

}  // namespace pv::game::pitch
