#pragma once
// The batting core of a match: ball, batsman, fielder, power meter, timing dial,
// run zones and stumps, the order of a tick's collision tests, and the
// bookkeeping of runs and wickets. It draws nothing; the match screen and the
// training screen drive it and draw from it.
//
// How a screen uses it:
//  - Build one `Pitch` per screen with the run's `pv::Random`, a `PitchConfig`
//    (stage height `LUMO_HEIGHT`, tick length, level; `PitchConfig::training`
//    for the training) and the texture sizes from the asset store.
//  - Time. Call `tick()` from the fixed physics timer (`config().tickMs`), and
//    `advance(seconds)` from the display clock (it runs the batsman's stance and
//    swing, the power meter, the fielder's glide and pulse, and the pitch's own
//    delays: the trail's start 0.05 s after a hit and a catch's end). Stopping
//    the display clock (background) stops all of these; pause stops the timer
//    and calls `setPaused(true)`, which holds only the batsman's stance loop
//    (a swing under way plays out).
//  - Flow. The screen keeps the innings' flow (countdown, gaps, super ball,
//    review) and calls: `startMatch()` on show, `stop()` on hide; at a
//    countdown's start `setCatcherPos()`; at its end `startStance()` and
//    `addBallOne()`; after a delivery that the innings continues past
//    (`afterDelivery` in Scorecard.hpp) `setCatcherPos(false, true)` at once and
//    `addBallOne()` 2 s later; for the super ball `ball().updateColor()`,
//    `setSuperBallZones(true)` and `setCatcherPos(true)`; at the innings' end
//    `restBatsman()`. The modes set `scorecard()` (targets, balls, wickets,
//    the best score) before the innings.
//  - Input. A finished touch on the tap area or the dial calls `swing()`;
//    touches on the power meter call `powerBegan()` / `powerEnded()`.
//  - Output. After every `tick()` and `advance()`, `takeEvents()` says what
//    happened (sounds, animations, results, the end of a delivery), and the
//    getters give what to draw: copy `ball().transform()` (and its picture's
//    transform), `batsman()._batQuad`, `fielder().transform()` and the zone and
//    stumps transforms onto the display nodes, so that the screen shows exactly
//    the boxes that were tested; `batsman().currentFrame()` sets the six
//    animations' frame; `power().ratio()` / `glowScale()` the meter and glow;
//    `needleRotation()` the dial's mask.
#include <array>
#include <vector>

#include "game/pitch/BallFlight.hpp"
#include "game/pitch/Batsman.hpp"
#include "game/pitch/Fielder.hpp"
#include "game/pitch/PitchConfig.hpp"
#include "game/pitch/PitchGeometry.hpp"
#include "game/pitch/PowerMeter.hpp"
#include "game/pitch/Scorecard.hpp"
#include "platform/runtime/Random.hpp"

namespace pv::game::pitch {

// `forceByLuck`: the upward launch speeds of a beginner's hit.
inline constexpr std::array<double, 12> forceByLuck{-14, -20, -10, -11, -21, -23, -3, -12, -17, -18, -13, -9};

enum class PitchEventType {
    BallReleased,   // value: the `DeliveryType`
    Hit,            // the bat met the ball: sound "hit"
    TrailStarted,   // the trail starts at ball().trailStart()
    Bowled,         // stumps animation, sound "wicket", the "out" animation
    Caught,         // the fielder's catch animation, sound "wicket"; the ball is hidden
    BatsmanOut,     // the dismissal bookkeeping ran: the current-batsman text changed
    ZoneReached,    // zone: its index, value: its runs; sign animation, "six" for zone six,
                    // the score-board animation outside the super ball
    Result,         // value: the delivery's `BallResult` (`currentBallResult`), once per ball
    Fifty,          // this shot made the batsman's fifty
    Hundred,        // this shot made his hundred
    DeliveryEnded,  // value: the result; milestone: 50, 100 or 0. Ball hidden, stumps up,
                    // batsman back to frame 0: refresh the score texts, celebrate, continue
};

struct PitchEvent {
    PitchEventType type;
    int value = 0;
    int zone = -1;
    int milestone = 0;
    friend bool operator==(const PitchEvent&, const PitchEvent&) = default;
};

class Pitch {
public:
    static constexpr double kFieldLeft = -100, kFieldRight = 880;  // a delivery ends beyond these
    static constexpr double kBatFrom = 100, kBatTo = 250;          // strict: the bat plays between
    static constexpr double kDialFrom = 25, kDialTo = 425;
    static constexpr double kTrailDelay = 0.05;

    Pitch(Random& random, PitchConfig config, PitchTextureSizes textures);

    const PitchConfig& config() const { return config_; }
    void setExpertLevel(bool expert) { config_.expert = expert; }  // `_isExpertLevel`
    Scorecard& scorecard() { return card_; }
    const Scorecard& scorecard() const { return card_; }
    // Two-player: the server's `DeliveryType` per ball (`_mpBallsArr`) and fielder
    // height in percent (`_mpCatcherArr`).
    void setServerPlan(std::vector<int> mpBallsArr, std::vector<double> mpCatcherArr);

    // Show: a clean pitch (ball hidden and white, fielder hidden, meter at rest,
    // normal zones, batsman at frame 0, dial at 90°). The scorecard is the mode's.
    void startMatch();
    // Hide: everything pending is dropped and the ball is hidden.
    void stop();

    void startStance() { batsman_.startStance(); }
    // Frame 0 and the stance off the clock (innings over).
    void restBatsman();
    void setPaused(bool paused) { batsman_.setPaused(paused); }
    // The next delivery: dial at 90°, result pending, balls counted, ball shown
    // with its type.
    void addBallOne();
    // Places the fielder (expert only; hidden at the beginner level).
    void setCatcherPos(bool isTie = false, bool isMoveAni = false);
    void hideFielder() { fielder_.setVisible(false); }
    // Zones 5 and 6 in play instead of 0 to 4.
    void setSuperBallZones(bool superBall);
    // Ends the delivery once the ball is beyond the field; true when it ended.
    bool removeBall();

    // A tap that swings; ignored while no delivery is in play. True when a swing started.
    bool swing();
    void powerBegan();
    void powerEnded();

    // One physics tick: pose the bat; while the ball is shown, move it, test
    // collisions, and test the end of the delivery.
    void tick();
    // The tick's collision tests alone, in their order.
    void checkCollision();
    // Display-clock time.
    void advance(double seconds);

    std::vector<PitchEvent> takeEvents();

    const BallFlight& ball() const { return ball_; }
    BallFlight& ball() { return ball_; }
    const Batsman& batsman() const { return batsman_; }
    Batsman& batsman() { return batsman_; }
    const Fielder& fielder() const { return fielder_; }
    Fielder& fielder() { return fielder_; }
    const PowerMeter& power() const { return power_; }
    double needleRotation() const { return needle_; }  // degrees
    bool stumpsDown() const { return stumpsDown_; }
    bool deliveryInPlay() const { return inPlay_; }
    bool zoneInPlay(int index) const;
    const Transform2D& zoneTransform(int index) const { return zones_.at(size_t(index)); }
    Rect zoneBox(int index) const;
    const Transform2D& stumpsBox() const { return stumps_; }
    Rect stumpsBounds() const { return stumps_.boundsInParent(stumpsBoxRect()); }
    long long tickCount() const { return ticks_; }

private:
    enum class Pending { StartParticle, CatchEnd };
    struct Delay {
        double remaining;
        Pending what;
    };

    int chooseType();
    int getCatcherY();
    void bowled();
    void caught();
    void hitBall();
    void reachZone(int index);
    void onResetCatcher();
    void currentBallResult(BallResult value);
    void emit(PitchEvent e) { events_.push_back(e); }

    Random& random_;
    PitchConfig config_;
    BallFlight ball_;
    Batsman batsman_;
    Fielder fielder_;
    PowerMeter power_;
    Scorecard card_;
    std::array<Transform2D, 7> zones_;
    std::array<bool, 7> zoneInPlay_{};
    Transform2D stumps_;
    std::vector<int> mpBalls_;
    std::vector<double> mpCatcher_;
    std::vector<Delay> delays_;
    std::vector<PitchEvent> events_;
    double needle_ = 90;
    bool stumpsDown_ = false;
    bool inPlay_ = false;
    long long ticks_ = 0;
};

}  // namespace pv::game::pitch
