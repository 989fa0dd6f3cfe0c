#pragma once
// The daily free spin: an overlay with the prize wheel. The career board opens
// it with the prize the game server chose (`showWheel`); the player taps the
// hub, the wheel turns fast for 500 frames, then slowly until it nears the
// prize, and eases onto it. The server is told the spin was taken; its answer
// adds the prize to the balance, stores the record and calls the board back
// so it reads the server's record again.
//
//   auto spin = std::make_unique<SpinGame>([this](bool force) { getLeaders(force); });
//   root.addChild(std::move(spin))->showWheel(prize);
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "game/custom/Controls.hpp"
#include "game/custom/Widgets.hpp"
#include "platform/display/Ticker.hpp"

namespace pv::game {

namespace remoting {
class RemoteConnectionService;
}

// One prize of the wheel: the angle that brings it under the pointer, and the
// angle the wheel rests at when it stops there (the angle less 360 above 180).
struct SpinSegment {
    uint32_t prize;
    int angle;
    int endAngle;
};
inline constexpr std::array<SpinSegment, 6> kSpinSegments{
    {{10, 360, 0}, {100, 60, 60}, {50, 120, 120}, {40, 180, 180}, {30, 240, -120}, {20, 300, -60}}};
std::optional<SpinSegment> spinSegment(uint32_t prize);

// The turning wheel, a frame at a time, without drawing: the fast phase
// (counted over the whole run), then the slow phase until the stop window.
class WheelMotion {
public:
    static constexpr int kFastFrames = 500;
    static constexpr double kFastSpeed = 6;  // degrees a frame
    static constexpr double kSlowSpeed = 4;

    // One frame; true when the stop begins now (the rotation is left where
    // the window was found, for the easing to start from).
    bool frame(double& rotation, uint32_t prize);
    // Where the easing starts (the rotation brought to -180..180) and ends.
    static double easingStart(double rotation);
    // The end angle of the prize; a prize the wheel does not carry rests on
    // the nearest segment.
    static double endAngle(uint32_t prize, double rotation);

    int fastFrames() const { return fastFrames_; }

private:
    int fastFrames_ = 0;
};

class SpinGame : public CustomSprite {
public:
    static constexpr double kSlide = 1.0;      // s
    static constexpr double kEase = 1.0;       // s
    static constexpr double kPrizeShow = 5.0;  // s from the stop to the slide out
    static constexpr double kStarfall = 2.0;   // s

    enum class Phase { Hidden, SlidingIn, Ready, Turning, Stopping, ShowingPrize, SlidingOut };

    explicit SpinGame(std::function<void(bool)> finalFun);
    ~SpinGame() override;

    void onAddedToStage() override;
    void showWheel(uint32_t sValue);

    // ---- what the overlay shows (tests, dumps) ----
    Phase phase() const { return phase_; }
    uint32_t prize() const { return value_; }
    double wheelRotation() const;
    int fastFrames() const { return motion_.fastFrames(); }
    // The whole-degree angle at which the last stop began.
    int stopBeganAt() const { return stopBeganAt_; }
    CustomButton* hubButton() const { return hubBtn_; }
    CustomTextField* prizeText() const { return prizeTxt_; }
    bool requestPending() const { return amfphp_ != nullptr; }

private:
    void build();
    void onHubTap();
    bool onFrame();
    void beginStop();
    void onStopped();
    void tellServer();
    void onServerReply();
    void dropRequest();
    double stageHeight() const;

    std::function<void(bool)> finalFun_;
    uint32_t value_ = 0;
    WheelMotion motion_;
    Phase phase_ = Phase::Hidden;
    bool built_ = false;
    int stopBeganAt_ = -1;
    Ticker ticker_;
    CallGroup slide_;  // the slide under way and what follows it
    CustomQuad* dim_ = nullptr;
    CustomImage* wheel_ = nullptr;
    CustomButton* hubBtn_ = nullptr;
    CustomTextField* prizeTxt_ = nullptr;
    CustomSparkSystem* stars_ = nullptr;
    std::unique_ptr<remoting::RemoteConnectionService> amfphp_;
};

}  // namespace pv::game
