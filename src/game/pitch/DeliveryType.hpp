#pragma once
// The twelve deliveries. Every row enters at x = 810; `Ball::init` adds 4 to the
// table's xSpeed, so the in-flight speed is 4 slower towards the batsman.
#include <array>
#include <optional>

namespace pv::game::pitch {

struct DeliveryType {
    int type;
    double xSpeed, ySpeed, gravity, bounce;
    double entryRise;  // entry y is the stage height minus this
};

inline constexpr double kDeliveryEntryX = 810;
inline constexpr double kInitSpeedOffset = 4;

// Rows 0 and 8 to 11 are thrown upwards and dip onto the pitch; 1 to 7 downwards.
inline constexpr std::array<DeliveryType, 12> kDeliveryTypes{{
    {0, -18, -6, 0.5, -0.5, 200},
    {1, -28, 4, 0.5, -0.8, 210},  // `YORKER`
    {2, -25, 2, 0.6, -0.6, 200},  // `FULLTASS`
    {3, -28, 2, 0.4, -0.7, 200},  // `GOODLENGTH`
    {4, -30, 3, 0.5, -0.8, 200},  // `FULLPITCH`
    {5, -25, 3, 0.6, -0.6, 200},  // `SHORTPITCH`
    {6, -27, 4, 0.5, -0.6, 200},  // `BOUNCER`
    {7, -19, 6, 0.3, -0.6, 200},  // `lastBall`
    {8, -16, -6, 0.5, -0.6, 200},
    {9, -24, -5, 0.5, -0.6, 200},
    {10, -20, -5, 0.5, -0.6, 200},
    {11, -18, -4, 0.5, -0.5, 200},  // never chosen by the bowler
}};

inline std::optional<DeliveryType> deliveryType(int type) {
    if (type < 0 || type >= int(kDeliveryTypes.size())) return std::nullopt;
    return kDeliveryTypes[size_t(type)];
}

}  // namespace pv::game::pitch
