#pragma once
// `Batsman`: one shared frame for six animations (stance 0 to 47, swing 47 to
// 59), and an invisible bat box posed per swing frame. The frame is driven by
// the display clock; the pitch advances it here so that the tick reads the same
// frame the screen shows.
#include <array>
#include <optional>
#include <string_view>

#include "game/pitch/Types.hpp"
#include "game/pitch/ValueTween.hpp"
#include "platform/geom/Geom.hpp"

namespace pv::game::pitch {

// `BatPose`: where frame `frame` puts the bat box, as an offset from the
// batsman's entry position, its rotation and the bat's force.
struct BatPose {
    int frame;
    double dx, dy, rotation;
    int force;
};

inline constexpr std::array<BatPose, 13> kBatPoses{{
    {47, 40, 90, 30, 0},
    {48, 40, 90, 120, 0},
    {49, 40, 90, 120, 0},
    {50, 20, 80, 190, 0},
    {51, 20, 80, 190, 0},
    {52, 30, 95, 170, -5},
    {53, 45, 100, 135, -18},
    {54, 65, 105, 100, -25},
    {55, 90, 85, 20, -18},
    {56, 100, 70, -30, -16},
    {57, 107, 50, -40, -14},
    {58, 105, 30, -50, -12},
    {59, 85, 20, -85, 0},
}};

// The six animations, bottom to top, with their offsets from the batsman's origin.
struct BatsmanPart {
    std::string_view texturePrefix;
    Vec2 offset;
};
inline constexpr std::array<BatsmanPart, 6> kBatsmanParts{{
    {"batsman/shadow/shadow00", {5, 138}},
    {"batsman/body/body00", {0, 0}},
    {"batsman/colar/colar00", {19, 26}},
    {"batsman/head/head00", {19.5, 21.5}},
    {"batsman/helmet/helmet00", {19, 7.5}},
    {"batsman/bat/bat00", {-52.5, -12.5}},
}};

class Batsman {
public:
    static constexpr int kStanceEnd = 47, kSwingEnd = 59;
    static constexpr int kHitFirst = 52, kHitLast = 58;
    static constexpr double kStanceSeconds = 2, kSwingSeconds = 0.4;
    static constexpr double kBatWidth = 36, kBatHeight = 100;

    // `entry`: the batsman's position when he enters the stage.
    explicit Batsman(Vec2 entry);

    // `_batQuad`: the invisible 36 × 100 bat box in the match screen, pivot (18, 0).
    Transform2D _batQuad;
    int force = 0;        // of the last pose applied
    bool canhit = false;  // frame 52 to 58

    int currentFrame() const { return frame_; }
    // Fractions are truncated.
    void setCurrentFrame(double frame);

    // Once per tick: poses the bat box for the current frame.
    void updateBat();
    static Rect batRect() { return {0, 0, kBatWidth, kBatHeight}; }
    Rect batBox() const { return _batQuad.boundsInParent(batRect()); }
    Vec2 entry() const { return entry_; }

    // Tints from a kit; a missing part keeps its tint.
    void setColor(const ShirtColor& cObj);
    std::optional<uint32_t> bodyTint() const { return bodyTint_; }
    std::optional<uint32_t> helmetTint() const { return helmetTint_; }
    std::optional<uint32_t> collarTint() const { return collarTint_; }

    // The frame's tween: the stance loop (frame 0 to 47 in 2 s, endlessly) or
    // the swing (47 to 59 in 0.4 s, once).
    void startStance();
    // Starts a swing unless the frame is above 47; true when it started.
    bool swing();
    // Takes the tween off (it stays where it is), e.g. at the innings' end.
    void stopAnimation() { tween_.stop(); }
    // A pause holds the stance loop where it is; a swing under way plays out.
    void setPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }
    bool animating() const { return tween_.active(); }
    void advance(double seconds);

private:
    // `_frameQuadDet`: the pose of a frame, if it has one.
    static const BatPose* _frameQuadDet(int frame);

    Vec2 entry_;
    int frame_ = 0;
    ValueTween tween_;
    bool stance_ = false;  // the tween is the stance loop, not a swing
    bool paused_ = false;
    std::optional<uint32_t> bodyTint_, helmetTint_, collarTint_;
};

}  // namespace pv::game::pitch
