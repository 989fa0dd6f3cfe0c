/*
 * Shows a prize wheel whose result is fixed before it turns: showWheel receives the prize, and the
 * motion is steered to that segment. The phases run from sliding in, through ready, turning,
 * stopping and showing the prize, to sliding out and hidden. A frame ticker drives the turning,
 * while tweens on the display clock do the rest. The server is told as soon as the wheel stands;
 * stars are added and the final callback runs when its reply arrives, independently of the slide
 * out.
 */
#include "game/util/SpinGame.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "game/ScreenHost.hpp"
#include "game/custom/Art.hpp"
#include "game/custom/MultiAlign.hpp"
#include "game/data/GameEvents.hpp"
#include "game/data/StaticKeyEngine.hpp"
#include "game/data/UserData.hpp"
#include "game/remoting/RemoteConnectionService.hpp"
#include "game/remoting/RemoteMethods.hpp"
#include "game/util/CommonMethods.hpp"
#include "game/util/SoundManager.hpp"
#include "platform/display/EventType.hpp"
#include "platform/display/Stage.hpp"
#include "platform/runtime/Application.hpp"

namespace pv::game {

namespace {
// Falling stars, a little above the centre, for the two seconds of the prize.
constexpr const char* kStarfallConfig = R"(<particleEmitterConfig>
  <maxParticles value="60"/><lifespan value="1.6" variance="0.4"/>
  <angle value="90" variance="25"/><speed value="140" variance="60"/>
  <gravity x="0" y="220"/><emitterVariance x="160" y="20"/>
  <startSize value="26" variance="8"/><endSize value="10" variance="4"/>
  <rotationStart value="0" variance="180"/><rotationEnd value="360" variance="180"/>
  <startColor red="1" green="0.9" blue="0.4" alpha="1"/><endColor red="1" green="0.8" blue="0.2" alpha="0"/>
</particleEmitterConfig>)";

double wholeDegrees(double rotation) {
    // The fraction is dropped before wrapping, and negative angles are lifted by a full turn:
    // 725.9 gives 5 and -30.7 gives 330. The result lies from 0 to below 360.
    double a = std::fmod(std::trunc(rotation), 360.0);
    return a < 0 ? a + 360 : a;
}
}  // namespace

// An empty result means the wheel has no such prize, and the callers use that as their test before
// showing or crediting it.
std::optional<SpinSegment> spinSegment(uint32_t prize) {
    for (const SpinSegment& s : kSpinSegments)
        if (s.prize == prize) return s;
    return std::nullopt;
}

// Turns fast for a fixed number of frames whatever the prize, then creeps until the angle falls in
// the prize's window. True means stop, with the rotation left as it was.
bool WheelMotion::frame(double& rotation, uint32_t prize) {
    if (fastFrames_ < kFastFrames) {
        ++fastFrames_;
        rotation += kFastSpeed;
        return false;
    }
    const double a = wholeDegrees(rotation);
    // Both bounds are excluded: for a segment angle of 120 the whole degrees 61 to 119 stop the
    // wheel. A slow step has to stay smaller than this window, or the wheel could jump over it.
    auto segment = spinSegment(prize);
    // A prize the wheel does not carry has no window: it stops where it is.
    if (!segment || (a > segment->angle - 60 && a < segment->angle)) return true;
    rotation += kSlowSpeed;
    return false;
}

// Names the same direction by an angle above -180 and up to 180, so 350 becomes -10 and 180 stays
// 180.
double WheelMotion::easingStart(double rotation) {
    double a = std::fmod(rotation, 360.0);
    if (a < 0) a += 360;
    return a > 180 ? a - 360 : a;
}

double WheelMotion::endAngle(uint32_t prize, double rotation) {
    if (auto s = spinSegment(prize)) return s->endAngle;
    // The segment ahead: the wheel only moves forward.
    double a = easingStart(rotation);
    // Rounds up to the next multiple of 60: a rotation of 370 is 10 after wrapping and ends at 60.
    return std::ceil(a / 60.0) * 60.0;
}

SpinGame::SpinGame(std::function<void(bool)> finalFun) : finalFun_(std::move(finalFun)) {
    name = "SpinGame";
    Node::setVisible(false);
}

SpinGame::~SpinGame() {
    // The ticker and the request listener both call back into this object, so neither may outlive
    // it.
    ticker_.stop();
    dropRequest();
}

void SpinGame::onAddedToStage() {
    // The node can be put on the stage more than once; a second build would add every child again.
    if (built_) return;
    built_ = true;
    build();
}

double SpinGame::stageHeight() const {
    const double h = StaticKeyEngine::key.LUMO_HEIGHT;
    return h > 0 ? h : 480;
}

void SpinGame::build() {
    // The dim layer covers the whole display stage, also where it is wider than the canvas.
    const Rect screen = screenArea();
    dim_ = make<CustomQuad>(screen.width, stageHeight(), 0x000000);
    dim_->setX(screen.x);
    dim_->name = "spinDim";
    dim_->setAlpha(0.8);
    // The dim layer takes every touch, so nothing under the wheel can be tapped.
    dim_->addEventListener(EventType::TOUCH, [](Event& e) { e.stopPropagation(); });

    const Vec2 centre = MultiAlign::getMultiPos(MultiAlign::CENTER_MIDDLE, 0, 0);
    if (auto tex = artTexture("spingame/inner_circle")) {
        wheel_ = make<CustomImage>(tex);
        wheel_->name = "wheel";
        // The pivot at the picture's middle makes the wheel turn about its hub. Without the
        // texture wheel_ stays null and onFrame goes straight to the stop.
        wheel_->setPivot(tex->width() / 2, tex->height() / 2);
        wheel_->setPosition(centre.x, centre.y);
        wheel_->setScale(1.05);
    }
    for (const char* part : {"spingame/outer_circle", "spingame/pointer"}) {
        auto* img = make<CustomImage>(artTexture(part));
        img->position(MultiAlign::CENTER_MIDDLE);
        img->setTouchable(false);
    }
    auto* tapTo = make<CustomTextField>(120, 26, "Tap to", StaticKeyEngine::Bluefish, 20, 0x000000);
    tapTo->position(MultiAlign::CENTER_MIDDLE, 0, -20);
    tapTo->setTouchable(false);
    auto* spin = make<CustomTextField>(140, 48, "SPIN", StaticKeyEngine::Bluefish, 40, 0x000000);
    spin->position(MultiAlign::CENTER_MIDDLE, 0, 12);
    spin->setTouchable(false);
    // The button reuses the pointer picture and lies over the "Tap to SPIN" texts. Transparent, it
    // lets them show; onHubTap makes it opaque and so covers them. The prize text is created after
    // it and therefore appears on top of the blank hub.
    if (auto pointer = artTexture("spingame/pointer")) {
        hubBtn_ = make<CustomButton>(*pointer);
        hubBtn_->name = "hubBtn";
        hubBtn_->position(MultiAlign::CENTER_MIDDLE);
        hubBtn_->setAlpha(0);
        // Disabled while the wheel turns, and opaque then: the hub stays blank.
        hubBtn_->setDisabledAlpha(1);
        hubBtn_->setEnabled(false);
        hubBtn_->addEventListener(EventType::TRIGGERED, [this](Event&) { onHubTap(); });
    }
    prizeTxt_ = make<CustomTextField>(130, 56, "", StaticKeyEngine::Bluefish, 45, 0x000000);
    prizeTxt_->name = "prizeTxt";
    prizeTxt_->position(MultiAlign::CENTER_MIDDLE, 0, 4);
    prizeTxt_->setTouchable(false);
    prizeTxt_->setVisible(false);

    // The first angle: a random segment, the two ends half as likely.
    double r = 0.5;
    if (Application* app = CommonMethods::fun.app()) r = app->random().next();
    // Rounding r * 5 gives 0 to 5: r below 0.1 picks index 0, while index 1 has the range from 0.1
    // to 0.3, twice as wide. Without a runtime r stays 0.5, and 2.5 rounds to index 3.
    const int index = static_cast<int>(std::lround(r * 5));
    if (wheel_) wheel_->setRotation(kSpinSegments[static_cast<size_t>(index)].angle);

    stars_ = make<CustomSparkSystem>(kStarfallConfig, artTexture("star"));
    stars_->setEmitterPosition(centre.x, centre.y - 60);
    stars_->setTouchable(false);
    stars_->stop();

    auto* logo = make<CustomImage>(artTexture("spingame/logo"));
    logo->position(MultiAlign::BOTTOM_RIGHT, -10, -10);
    logo->setTouchable(false);
}

double SpinGame::wheelRotation() const { return wheel_ ? wheel_->rotation() : 0; }

void SpinGame::showWheel(uint32_t sValue) {
    value_ = sValue;
    Node::setVisible(true);
    if (prizeTxt_) prizeTxt_->setVisible(false);
    if (hubBtn_) {
        hubBtn_->setAlpha(0);
        hubBtn_->setEnabled(false);
    }
    // Ends the tweens and the delayed slide out of an earlier spin, which would otherwise pull the
    // new wheel away.
    slide_.cancelAll();
    phase_ = Phase::SlidingIn;
    setY(-stageHeight());
    if (Clock* c = clock()) {
        c->tween(*this, kSlide, ease::linear, {slide_.token(), lifeToken()}).to(TweenProp::Y, 0).onComplete([this] {
            phase_ = Phase::Ready;
            if (hubBtn_) hubBtn_->setEnabled(true);
        });
    }
}

void SpinGame::onHubTap() {
    // Taps count only after the slide in has ended, and the phase changes below, so one showing
    // gives one spin.
    if (phase_ != Phase::Ready || !hubBtn_) return;
    hubBtn_->setEnabled(false);
    hubBtn_->setAlpha(1);
    if (prizeTxt_) prizeTxt_->setText(std::to_string(value_));
    phase_ = Phase::Turning;
    stopBeganAt_ = -1;
    ticker_.start(*this, [this](double) { return onFrame(); });
    SoundManager::key.playBgSnd("wheel03", 0.5, -1);
}

bool SpinGame::onFrame() {
    if (!wheel_) {
        beginStop();
        return false;
    }
    double rotation = wheel_->rotation();
    const bool stop = motion_.frame(rotation, value_);
    wheel_->setRotation(rotation);
    if (!stop) return true;
    beginStop();
    return false;
}

// Reached from onFrame, which then returns false to end the ticker.
void SpinGame::beginStop() {
    phase_ = Phase::Stopping;
    SoundManager::key.stopBgSnd();
    SoundManager::key.playTempSnd("wheelStop", 0.5);
    Clock* c = clock();
    if (!wheel_ || !c) {
        onStopped();
        return;
    }
    const double rotation = wheel_->rotation();
    stopBeganAt_ = static_cast<int>(wholeDegrees(rotation));
    // The picture does not change, but the tween gets a short way to go: at 1070 the wheel is set
    // to -10. Easing from 1070 itself would unwind whole turns.
    wheel_->setRotation(WheelMotion::easingStart(rotation));
    c->tween(*wheel_, kEase, ease::outBack, {slide_.token(), lifeToken()})
        .to(TweenProp::Rotation, WheelMotion::endAngle(value_, rotation))
        .onComplete([this] { onStopped(); });
}

void SpinGame::onStopped() {
    phase_ = Phase::ShowingPrize;
    Clock* c = clock();
    // A prize the wheel does not carry is not shown: the server's record tells the truth.
    const bool known = spinSegment(value_).has_value();
    if (prizeTxt_ && known) {
        prizeTxt_->setVisible(true);
        prizeTxt_->setAlpha(0);
        // Eight repeats make nine runs of 0.5 s in alternating directions; an odd number, so the
        // last one ends with the text opaque.
        if (c) c->tween(*prizeTxt_, 0.5, ease::linear, {slide_.token(), lifeToken()}).fadeTo(1).repeat(8).reverse();
    }
    if (stars_ && known) stars_->start(kStarfall);
    if (known) SoundManager::key.playTempSnd("starfall", 0.5);
    if (c) {
        // The wait and the slide out carry the slide_ token, so a new showWheel cancels them at
        // either stage.
        c->delayedCall(kPrizeShow,
                       [this, c] {
                           phase_ = Phase::SlidingOut;
                           c->tween(*this, kSlide, ease::linear, {slide_.token(), lifeToken()})
                               .to(TweenProp::Y, -stageHeight())
                               .onComplete([this] {
                                   phase_ = Phase::Hidden;
                                   Node::setVisible(false);
                               });
                       },
                       {slide_.token(), lifeToken()});
    }
    tellServer();
}

void SpinGame::tellServer() {
    // One request at a time: a reply to an earlier spin must not be counted for this one.
    dropRequest();
    const std::string id = UserData::key.FB_ID;
    if (id.empty()) return;
    amfphp_ = remoting::openConnection(remoting::method::updateDailySpin);
    amfphp_->addEventListener(remoting::RemoteConnectionService::READY, [this](Event&) { onServerReply(); });
    amfphp_->send(remoting::method::updateDailySpin, id);
}

void SpinGame::onServerReply() {
    // The reply is copied first because dropRequest gives up the connection that holds it.
    nlohmann::json reply = amfphp_ ? amfphp_->data : nlohmann::json();
    dropRequest();
    // The server refusing the spin (taken already today) is no prize.
    const bool refused = reply.is_object() && reply.value("status", std::string()) == "not_ready";
    if (!refused && spinSegment(value_)) {
        // The sum is formed in 64 bits and capped, so 4294967290 stars plus 10 become 4294967295
        // instead of wrapping round to 4.
        const uint64_t sum = uint64_t{UserData::key.AVAILABLE_STARS} + value_;
        UserData::key.AVAILABLE_STARS = static_cast<uint32_t>(std::min<uint64_t>(sum, UINT32_MAX));
        if (auto* host = hostOf(*this)) host->storeToSO("userData", UserData::key.getDynamicData());
        // The event carries no number; listeners have to read the total from UserData, which is
        // why it is updated before the broadcast.
        if (Stage* st = stage()) st->broadcast(GameEvent::UPDATE_STARS, nlohmann::json::object());
    }
    if (finalFun_) finalFun_(true);
}

void SpinGame::dropRequest() {
    if (!amfphp_) return;
    // The listener goes first, so nothing sent out during the close can reach onServerReply.
    amfphp_->removeEventListeners(remoting::RemoteConnectionService::READY);
    amfphp_->connectionClose();
    amfphp_.reset();
}

}  // namespace pv::game
