#pragma once
// The drawn pitch of the batting core (game/pitch/Pitch.hpp), shared by the
// match screen and the training: background and power glow, the bottom bars,
// the stumps (animation and box), the fielder, the batsman with his bat box,
// the seven signs and run zones, the countdown and "out" animations, the ball
// with its trail, the tap area "batsmanLeftTab", the power meter and the
// timing dial.
//
// Each `add...` puts its layer on top of what the parent already holds, so a
// screen can put its own layers in between (the match screen's score board,
// need board and toggles). `sync` copies what the core decided onto the nodes:
// nothing is computed twice, and the boxes shown are the boxes tested.
#include <functional>
#include <vector>

#include "game/custom/Widgets.hpp"
#include "game/pitch/Pitch.hpp"

namespace pv::game {

class Ball;
class Batsman;
class RadialImage;
class TimingDial;

// The display stage's size in canvas units (never below 800 × 480), and
// where it begins in the 800-wide canvas.
double pitchStageHeight();
double pitchStageWidth();
double pitchStageLeft();

// The sizes the physics takes from the art (fallbacks while no store is loaded).
pitch::PitchTextureSizes pitchTextureSizes();
// The run's one seeded source for a pitch (a fixed one when no runtime runs).
Random& pitchRandom();

// From colour a to b at t (0 to 1), channel by channel.
uint32_t lerpColour(uint32_t a, uint32_t b, double t);

// Puts a node's centre where `position` would put its top-left corner plus half
// its size, with the pivot at the centre (so that it scales about its middle).
template <class T>
void centrePivot(T* node, const std::string& anchor, double dx, double dy) {
    node->position(anchor, dx, dy);
    const double w = node->width(), h = node->height();
    node->setPivot(w / 2, h / 2);
    node->setPosition(node->x() + w / 2, node->y() + h / 2);
}

class PitchNodes {
public:
    // The stumps picture of the match screen: left edge at -40, foot at H - 85.
    static constexpr Vec2 kMatchStumpsPicture{-40, -85};
    static constexpr uint32_t kWhite = 0xFFFFFF, kYellow = 0xFFFF00;

    // "gamescreen/cricket_bg" at the bottom centre, then the power glow.
    void addBackground(Node& parent);
    // "gamescreen/bottom_bg" (960 wide) and "gamescreen/bottom_bg_over" (600 wide).
    void addBottomBars(Node& parent);
    // The stumps animation (its left edge and foot at the bottom-left offset
    // `stumpsPicture`), the stumps box, the fielder and the batsman, whose bat
    // box goes above him.
    void addActors(Node& parent, const pitch::Pitch& core, Vec2 stumpsPicture);
    // The seven signs, then the seven run zones.
    void addZones(Node& parent);
    void addCountdown(Node& parent);
    void addOut(Node& parent);
    void addBall(Node& parent, const pitch::Pitch& core);
    // The almost transparent tap area under the controls.
    void addTapArea(Node& parent);
    // The power meter at the bottom left and the timing dial at the bottom right.
    void addMeterAndDial(Node& parent);

    // Everything the core decided, copied onto the nodes built so far.
    void sync(const pitch::Pitch& core);
    // One tick of the physics timer: a ball slower than the rules allow ends
    // where it is, and the trail's emitter follows the ball.
    void tick(pitch::Pitch& core);
    // Every event the core holds, also those that handling one causes, in order.
    static void drainEvents(pitch::Pitch& core, const std::function<void(const pitch::PitchEvent&)>& handle);
    // A finished touch on the tap area or the dial swings while they take
    // touches; on the power meter "began" charges and "ended" drains.
    void battingTouch(pitch::Pitch& core, const Event& e) const;
    static void meterTouch(pitch::Pitch& core, const Event& e);
    // The stumps fall and "out" plays once; the fielder's catch.
    void playBowled();
    void playCaught();
    // The animations of a delivery stop; "out" hides.
    void stopAnimations();
    // A zone's sign: white at scale 1, then six runs of 0.2 s, each the other
    // way (it ends as it began), towards scale 0.8 and yellow (`pulseSign`) or
    // towards a horizontal flip (`flipSign`).
    void pulseSign(int zone, Token showing);
    void flipSign(int zone, Token showing);
    // The tap area and the dial take touches, or not.
    void setBattingInput(bool on);
    bool battingInput() const;

    CustomImage* sign(int zone) const;
    CustomQuad* zone(int index) const;

    CustomImage* background = nullptr;
    CustomSprite* powerGlow = nullptr;
    CustomFrameClip* stumpsClip = nullptr;
    CustomQuad* stumpsBox = nullptr;
    CustomFrameClip* fielder = nullptr;
    Batsman* batsman = nullptr;
    std::vector<CustomImage*> signs;  // by zone index
    std::vector<CustomQuad*> zones;
    CustomFrameClip* countdown = nullptr;
    CustomFrameClip* out = nullptr;
    Ball* ball = nullptr;
    CustomQuad* tapArea = nullptr;
    Node* powerMeter = nullptr;
    RadialImage* powerFill = nullptr;
    TimingDial* dial = nullptr;
};

}  // namespace pv::game
