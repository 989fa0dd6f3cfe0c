#pragma once
// Small value types shared by the pitch: results, sizes, kit colours.
#include <cstdint>
#include <optional>

namespace pv::game::pitch {

// Width of the anchor box of the match; its height is the stage height.
inline constexpr double kStageWidth = 800;

// `BallResult`: the result of one delivery as an integer.
using BallResult = int;
namespace ball_result {
inline constexpr BallResult out = -1;      // bowled or caught
inline constexpr BallResult dot = 0;       // no run
inline constexpr BallResult pending = -2;  // no result yet
}  // namespace ball_result

// Size of a texture as the asset store reports it (scale 1).
struct TextureSize {
    double width = 0, height = 0;
};

// The sizes the physics needs from the asset store; the screen fills them in.
struct PitchTextureSizes {
    TextureSize ball;          // "gamescreen/ball"
    TextureSize fielderFrame;  // frame 0 of "gamescreen/catch/catch00"
};

struct Rgb {
    uint8_t r = 255, g = 255, b = 255;
    // Kit colours arrive as numbers from mode tables; out-of-range parts are clamped.
    static Rgb clamped(int r, int g, int b);
    uint32_t tint() const { return uint32_t(r) * 65536u + uint32_t(g) * 256u + uint32_t(b); }
    friend bool operator==(Rgb, Rgb) = default;
};

// `ShirtColor`: a team's kit; a missing part leaves that part's tint alone.
struct ShirtColor {
    std::optional<Rgb> body, helmet, calor;
};

inline Rgb Rgb::clamped(int r, int g, int b) {
    auto c = [](int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); };
    return {c(r), c(g), c(b)};
}

}  // namespace pv::game::pitch
