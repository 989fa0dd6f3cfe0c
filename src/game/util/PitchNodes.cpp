/*
 * Builds the nodes of a cricket pitch layer by layer, then keeps them in step with the batting
 * core. The add functions fill the member pointers; the nodes hang under the parent and are not
 * deleted here. Later methods skip a node that was not built, so a screen may leave layers out.
 * Ticks and touches go into the core, drainEvents brings its events out, and sync draws the
 * resulting state.
 */
#include "game/util/PitchNodes.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "game/custom/Art.hpp"
#include "game/custom/RadialQuad.hpp"
#include "game/data/StaticKeyEngine.hpp"
#include "game/util/Ball.hpp"
#include "game/util/Batsman.hpp"
#include "game/util/CommonMethods.hpp"
#include "game/util/CopyTransform.hpp"
#include "game/util/TimingDial.hpp"
#include "platform/display/AssetStore.hpp"
#include "platform/runtime/Application.hpp"

namespace pv::game {

namespace {

pitch::TextureSize sizeOf(const std::optional<Texture>& t, pitch::TextureSize fallback) {
    return t ? pitch::TextureSize{t->width(), t->height()} : fallback;
}

// The seven run signs by zone index: picture and offset of its top-left from
// the bottom-right anchor.
struct SignPlace {
    const char* texture;
    double dx, dy;
};
// The rows must keep the order of pitch::kRunZones: addZones names sign i after run zone i, and
// pulseSign and flipSign look it up by that index. A row out of place would show the wrong picture
// for its zone.
constexpr SignPlace kSigns[] = {
    {"gamescreen/boundary/six/six0001", -16, -395},    {"gamescreen/boundary/four/four0001", -5, -317},
    {"gamescreen/boundary/three/three0001", -4, -240}, {"gamescreen/boundary/two/two0001", -5, -165},
    {"gamescreen/boundary/one/one0001", -15, -85},     {"gamescreen/boundary/win/win0001", 0, -288},
    {"gamescreen/boundary/loss/loss0001", -2, 0},
};

}  // namespace

double pitchStageHeight() { return screenArea().height; }
double pitchStageWidth() { return screenArea().width; }
double pitchStageLeft() { return screenArea().x; }

pitch::PitchTextureSizes pitchTextureSizes() {
    pitch::PitchTextureSizes sizes;
    sizes.ball = sizeOf(artTexture("gamescreen/ball"), {48, 48});
    sizes.fielderFrame = sizeOf(artTexture("gamescreen/catch/catch0000"), {96, 128});
    return sizes;
}

// Each channel is rounded on its own and the top byte of the result is 0. White to yellow at t =
// 0.5 moves only blue, 255 to 127.5, rounded to 128, which gives 0xFFFF80. A t outside 0 to 1
// could push a channel past its eight bits into its neighbour.
uint32_t lerpColour(uint32_t a, uint32_t b, double t) {
    auto ch = [&](int shift) {
        const double x = double((a >> shift) & 0xFF), y = double((b >> shift) & 0xFF);
        return uint32_t(std::lround(x + (y - x) * t)) << shift;
    };
    return ch(16) | ch(8) | ch(0);
}

Random& pitchRandom() {
    // Static, so successive calls continue one sequence instead of starting again from the seed.
    static Random fallback(1);
    Application* app = CommonMethods::fun.app();
    return app ? app->random() : fallback;
}

void PitchNodes::addBackground(Node& parent) {
    const double H = pitchStageHeight();
    background = parent.make<CustomImage>(artTexture("gamescreen/cricket_bg"));
    background->name = "cricketBg";
    background->setTouchable(false);
    background->position(MultiAlign::BOTTOM_MIDDLE);

    // A soft magenta wash rising from the bottom strip, never wider or higher
    // than the picture under it, so no stripe of it shows past the art.
    const double left = std::max(pitchStageLeft(), background->x());
    const double right = std::min(pitchStageLeft() + pitchStageWidth(), background->x() + background->width());
    const double top = std::max(0.0, background->y());
    // Its origin is the bottom edge, where the charge's vertical scale applies.
    powerGlow = parent.make<CustomSprite>();
    powerGlow->name = "powerGlow";
    powerGlow->setTouchable(false);
    powerGlow->setPosition(left, H - 43);
    auto* wash = powerGlow->make<CustomImage>(artTexture("gamescreen/power_glow"));
    wash->name = "powerGlowWash";
    wash->setAlpha(0.35);
    // Where stage and picture do not overlap, right - left is negative; the clamp turns that into
    // an empty wash.
    wash->setWidth(std::max(0.0, right - left));
    wash->setHeight(std::max(0.0, H - 43 - top));
    // The wash stands on the sprite's origin: with H = 480 and top = 0 it is 437 high and sits at
    // y = -437. The vertical scale set in sync therefore stretches it upwards while its foot stays
    // put.
    wash->setPosition(0, -wash->height());
}

void PitchNodes::addBottomBars(Node& parent) {
    auto* bar = parent.make<CustomImage>(artTexture("gamescreen/bottom_bg"));
    bar->name = "bottomBg";
    bar->setTouchable(false);
    bar->setWidth(960);
    bar->position(MultiAlign::BOTTOM_MIDDLE);
    auto* plate = parent.make<CustomImage>(artTexture("gamescreen/bottom_bg_over"));
    plate->name = "bottomBgOver";
    plate->setTouchable(false);
    plate->setWidth(600);
    plate->position(MultiAlign::BOTTOM_MIDDLE);
}

void PitchNodes::addActors(Node& parent, const pitch::Pitch& core, Vec2 stumpsPicture) {
    const double H = pitchStageHeight();
    stumpsClip = parent.make<CustomFrameClip>(artFrames("gamescreen/stick/stick00"), 24);
    stumpsClip->name = "stickAni";
    stumpsClip->setTouchable(false);
    stumpsClip->setLoop(false);
    // The offset gives the foot, while a position is the top-left corner, hence the subtracted
    // height. With H = 480 and an offset of -85 the foot stands at y = 395, whatever the frame's
    // height.
    stumpsClip->setPosition(stumpsPicture.x, H + stumpsPicture.y - stumpsClip->height());
    stumpsBox = parent.make<CustomQuad>(pitch::kStumpsBoxWidth, pitch::kStumpsBoxHeight, 0x000000);
    stumpsBox->name = "stickQuad";
    stumpsBox->setAlpha(0);
    stumpsBox->setTouchable(false);

    fielder = parent.make<CustomFrameClip>(artFrames("gamescreen/catch/catch00"), 6);
    fielder->name = "catcher";
    fielder->setTouchable(false);
    fielder->setLoop(false);
    fielder->setVisible(false);

    batsman = parent.make<Batsman>(core.batsman());
}

void PitchNodes::addZones(Node& parent) {
    for (size_t i = 0; i < std::size(kSigns); ++i) {
        const SignPlace& s = kSigns[i];
        auto* sign = parent.make<CustomImage>(artTexture(s.texture));
        sign->name = std::string(pitch::kRunZones[i].name) + "Sign";
        sign->setTouchable(false);
        // The centred pivot lets pulseSign shrink the sign and flipSign turn it on the spot
        // instead of about its corner.
        centrePivot(sign, MultiAlign::BOTTOM_RIGHT, s.dx, s.dy);
        signs.push_back(sign);
    }
    // A separate loop, so the zones lie above all the signs. Their order matters as well: sync
    // passes the position in this vector to the core as the zone index.
    for (const pitch::RunZone& z : pitch::kRunZones) {
        auto* q = parent.make<CustomQuad>(z.width, z.height, 0x000000);
        q->name = std::string(z.name);
        q->setAlpha(0);
        q->setTouchable(false);
        zones.push_back(q);
    }
}

void PitchNodes::addCountdown(Node& parent) {
    countdown = parent.make<CustomFrameClip>(artFrames("gamescreen/start/startCnt00"));
    countdown->name = "startCntAni";
    countdown->setTouchable(false);
    centrePivot(countdown, MultiAlign::CENTER_MIDDLE, 0, 0);
    countdown->setVisible(false);
}

void PitchNodes::addOut(Node& parent) {
    out = parent.make<CustomFrameClip>(artFrames("gamescreen/out/out00"), 12);
    out->name = "outAni";
    out->setTouchable(false);
    out->setLoop(false);
    out->position(MultiAlign::CENTER_MIDDLE, 0, -40);
    out->setVisible(false);
    CustomFrameClip* clip = out;
    // The callback holds the clip itself and not this object, so it does not depend on the
    // PitchNodes still existing.
    out->onComplete = [clip] { clip->setVisible(false); };
}

void PitchNodes::addBall(Node& parent, const pitch::Pitch& core) { ball = parent.make<Ball>(core.ball()); }

void PitchNodes::addTapArea(Node& parent) {
    auto& k = StaticKeyEngine::key;
    tapArea = parent.make<CustomQuad>(k.DEFAULT_WIDTH, k.DEFAULT_HEIGHT, 0x000000);
    tapArea->name = "batsmanLeftTab";
    tapArea->setAlpha(0.01);
    tapArea->position(MultiAlign::BOTTOM_LEFT, 0, 0);
}

void PitchNodes::addMeterAndDial(Node& parent) {
    auto* meter = parent.make<CustomSprite>();
    meter->name = "powerMeter";
    // The picture takes the touches for the meter.
    meter->make<CustomImage>(artTexture("gamescreen/power_bg"))->name = "powerBg";
    // Without the fill picture powerFill stays null; the meter is still built and sync leaves the
    // fill out.
    if (auto fill = artTexture("gamescreen/power_fill")) {
        powerFill = meter->make<RadialImage>(*fill);
        powerFill->name = "powerFill";
        powerFill->setTouchable(false);
    }
    // Small enough to leave the foot of the stumps in sight.
    meter->setScale(0.8);
    meter->position(MultiAlign::BOTTOM_LEFT, 10, -4);
    powerMeter = meter;

    dial = parent.make<TimingDial>();
    dial->position(MultiAlign::BOTTOM_RIGHT, -64, -4);
}

void PitchNodes::sync(const pitch::Pitch& p) {
    if (ball) ball->sync();
    if (batsman) batsman->sync();
    if (fielder) {
        const pitch::Fielder& f = p.fielder();
        copyTransform(*fielder, f.transform());
        fielder->setVisible(f.visible());
        // The core decides when the fielder is back at rest. The inner test skips the call once
        // the clip already stands still on its first frame, since sync runs after every step.
        if (f.atFrameZero() && (fielder->currentFrame() != 0 || fielder->playing())) fielder->stop();
    }
    if (stumpsBox) copyTransform(*stumpsBox, p.stumpsBox());
    // playBowled's fall can run on only while the core reports the stumps down; the first sync
    // after they stand again stops it.
    if (stumpsClip && !p.stumpsDown() && (stumpsClip->currentFrame() != 0 || stumpsClip->playing())) stumpsClip->stop();
    for (size_t i = 0; i < zones.size(); ++i) {
        copyTransform(*zones[i], p.zoneTransform(int(i)));
        zones[i]->setVisible(p.zoneInPlay(int(i)));
    }
    const double ratio = p.power().ratio();
    // The fill is touched only when the ratio really changed, so an idle meter costs nothing per
    // step.
    if (powerFill && std::abs(powerFill->ratio() - ratio) > 1e-12) powerFill->setRatio(ratio);
    if (powerGlow) powerGlow->setScaleY(p.power().glowScale());
    if (dial) dial->setNeedle(p.needleRotation());
}

void PitchNodes::tick(pitch::Pitch& core) {
    // The exception must not escape into the timer that called. The ball is set 20 units past the
    // right edge of the field at its present height and the delivery is removed; the events this
    // raises wait in the core for the caller's drain.
    try {
        core.tick();
    } catch (const pitch::BallPauseError&) {
        // No delivery reaches such a speed; should one, it ends where it is.
        core.ball().setPosition(pitch::Pitch::kFieldRight + 20, core.ball().y());
        core.removeBall();
    }
    if (ball) ball->afterTick();
}

void PitchNodes::drainEvents(pitch::Pitch& core, const std::function<void(const pitch::PitchEvent&)>& handle) {
    // Handling an event may raise more, so batches are taken until one comes back empty. A handler
    // that raises a new event every time would keep this loop from ending.
    for (auto events = core.takeEvents(); !events.empty(); events = core.takeEvents())
        for (const pitch::PitchEvent& e : events) handle(e);
}

void PitchNodes::battingTouch(pitch::Pitch& core, const Event& e) const {
    // The tap area's touchable flag stands for the dial too, because setBattingInput switches both
    // together. Without a tap area no touch swings.
    if (!e.touch || e.touch->phase != TouchPhase::Ended || !battingInput()) return;
    core.swing();
}

void PitchNodes::meterTouch(pitch::Pitch& core, const Event& e) {
    if (!e.touch) return;
    if (e.touch->phase == TouchPhase::Began) core.powerBegan();
    else if (e.touch->phase == TouchPhase::Ended) core.powerEnded();
}

void PitchNodes::playBowled() {
    if (stumpsClip) {
        stumpsClip->setCurrentFrame(0);
        stumpsClip->play();
    }
    if (out) {
        // The clip does not loop and its completion hid it, so a second wicket needs it both
        // rewound and shown again.
        out->setCurrentFrame(0);
        out->setVisible(true);
        out->play();
    }
}

void PitchNodes::playCaught() {
    if (!fielder) return;
    fielder->setCurrentFrame(0);
    fielder->play();
}

void PitchNodes::stopAnimations() {
    for (CustomFrameClip* c : {out, stumpsClip, fielder})
        if (c) c->stop();
    // Hiding normally comes from onComplete at the end of a full run; a run cut short has to be
    // hidden here.
    if (out) out->setVisible(false);
}

void PitchNodes::pulseSign(int zone, Token showing) {
    CustomImage* s = sign(zone);
    if (!s) return;
    // A sign hit again in mid-pulse would otherwise start from a half-shrunk, half-yellow state
    // and return to that. Cancelling comes first, or the old tween could overwrite the reset
    // values.
    s->cancelTweens();
    s->setScale(1);
    s->setColor(kWhite);
    s->tween(0.2, ease::linear, {std::move(showing)}).repeat(5).reverse().scaleTo(0.8).animate(0, 1, [s](double v) {
        s->setColor(lerpColour(kWhite, kYellow, v));
    });
}

void PitchNodes::flipSign(int zone, Token showing) {
    CustomImage* s = sign(zone);
    if (!s) return;
    s->cancelTweens();
    s->setScale(1);
    // An interrupted pulse may have left the sign tinted, and the flip itself never touches the
    // colour.
    s->setColor(kWhite);
    s->tween(0.2, ease::linear, {std::move(showing)}).repeat(5).reverse().to(TweenProp::ScaleX, -1);
}

void PitchNodes::setBattingInput(bool on) {
    if (tapArea) tapArea->setTouchable(on);
    if (dial) dial->setTouchable(on);
}

bool PitchNodes::battingInput() const { return tapArea && tapArea->touchable(); }

CustomImage* PitchNodes::sign(int zone) const {
    // An index outside the signs, such as -1 or any index before addZones, gives null, which the
    // effects take as nothing to do.
    return zone >= 0 && zone < int(signs.size()) ? signs[size_t(zone)] : nullptr;
}

CustomQuad* PitchNodes::zone(int index) const {
    return index >= 0 && index < int(zones.size()) ? zones[size_t(index)] : nullptr;
}

}  // namespace pv::game
