/*
 * Plays a fake rewarded video as a layer on the stage and reports its course to the result
 * handler. A request loads a video after a delay, showing it uses it up and builds the layer, a
 * tween moves the bar and sets finished_, and close() reports whether the end was reached. Results
 * go through the runtime's timers instead of being handed over inside the call.
 */
#include "game/services/desktop/StandInVideo.hpp"

#include <algorithm>
#include <cmath>

#include "game/data/StaticKeyEngine.hpp"
#include "platform/display/EventType.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/TextField.hpp"
#include "platform/runtime/Application.hpp"
#include "platform/ui/Button.hpp"

namespace pv::game::services {

namespace {
constexpr double kBarWidth = 360;
constexpr double kCloseSize = 48;
}  // namespace

StandInVideo::StandInVideo(Application& app, bool available, double playSeconds, double loadSeconds)
    : app_(app), available_(available), playSeconds_(playSeconds), loadSeconds_(loadSeconds) {}

StandInVideo::~StandInVideo() {
    // The stage owns the layer, but its button and tween capture this object, so the layer must
    // not stay behind on the stage.
    if (Node* l = layer()) l->removeFromParent();
}

// layer_ is a raw pointer to a node that can go away with the stage; the token tells whether it
// still exists.
Node* StandInVideo::layer() const { return layerLife_.expired() ? nullptr : layer_; }

// The handler is looked up when the timer fires, so one set in the meantime gets the result.
void StandInVideo::report(AdResult r) {
    // On the runtime's timers: a video is had, and closed, in the background too.
    app_.timers().delayedCall(0,
                              [this, r] {
                                  if (handler_) handler_(r);
                              },
                              {life_.token()});
}

void StandInVideo::requestRewardedVideo(const RewardedVideoSettings&) {
    if (!available_) {
        report(AdResult::VideoNotAvailable);
        return;
    }
    if (loaded_) {
        report(AdResult::VideoAvailable);
        return;
    }
    // A load is already on its way, and its one answer serves this request too.
    if (loading_) return;
    loading_ = true;
    app_.timers().delayedCall(loadSeconds_,
                              [this] {
                                  // Both flags change before the handler runs, so it can call
                                  // showRewardedVideo() at once.
                                  loading_ = false;
                                  loaded_ = true;
                                  if (handler_) handler_(AdResult::VideoAvailable);
                              },
                              {life_.token()});
}

bool StandInVideo::showRewardedVideo(const RewardedVideoSettings&) {
    // A video loaded while another is on screen is refused here but stays loaded for later.
    if (!loaded_ || layer()) return false;
    loaded_ = false;
    finished_ = false;
    buildLayer();
    report(AdResult::VideoStarted);
    return true;
}

void StandInVideo::buildLayer() {
    Stage& stage = app_.stage();
    const double w = stage.stageWidth(), h = stage.stageHeight();
    const std::string font = StaticKeyEngine::Vera;

    auto layer = std::make_unique<Node>();
    layer->name = "RewardedVideo";
    layer->make<Quad>(w, h, 0x000000);
    // The video takes every touch: the game below waits.
    layer->addEventListener(EventType::TOUCH, [](Event& e) { e.stopPropagation(); });

    auto* title = layer->make<TextField>(w, 60, "Rewarded video", font, 32, 0xFFFFFF, true);
    title->setY(h / 2 - 90);
    auto* track = layer->make<Quad>(kBarWidth, 10, 0x444444);
    track->setPosition((w - kBarWidth) / 2, h / 2 - 5);
    bar_ = layer->make<Quad>(kBarWidth, 10, 0xFFD45C);
    bar_->setPosition(track->x(), track->y());
    bar_->setScaleX(0);
    status_ = layer->make<TextField>(w, 40, "", font, 20, 0xCCCCCC);
    status_->name = "status";
    status_->setY(h / 2 + 20);

    auto skin = std::make_unique<Quad>(kCloseSize, kCloseSize, 0x333333);
    auto* close = layer->make<Button>(std::move(skin));
    close->name = "closeBtn";
    close->setLabel(std::make_unique<TextField>(kCloseSize, kCloseSize, "X", font, 26, 0xFFFFFF, true));
    close->setPosition(w - kCloseSize - 12, 12);
    // The local button named close hides the method, hence the explicit this.
    close->addEventListener(EventType::TRIGGERED, [this](Event&) { this->close(); });

    layer_ = stage.addChild(std::move(layer));
    layerLife_ = layer_->lifeToken();
    onProgress(0);
    // The display clock plays it: it waits while the game is in the background.
    layer_->tween(playSeconds_).animate(0, playSeconds_, [this](double t) { onProgress(t); }).onComplete([this] {
        finished_ = true;
        status_->setText("Reward earned: close the video to go on");
    });
}

void StandInVideo::onProgress(double played) {
    if (!bar_ || !status_) return;
    // With 5 seconds to play and 1.2 played, the bar is scaled to 0.24 and ceil(3.8) shows 4
    // seconds left. A playing time of zero gives a full bar instead of a division by zero.
    bar_->setScaleX(playSeconds_ > 0 ? std::clamp(played / playSeconds_, 0.0, 1.0) : 1.0);
    const int left = static_cast<int>(std::ceil(std::max(0.0, playSeconds_ - played)));
    status_->setText("Reward in " + std::to_string(left) + " s");
}

void StandInVideo::close() {
    Node* l = layer();
    if (!l) return;
    // Forgotten before the node goes, so a late progress step finds null and a second close()
    // returns early. The node is destroyed later because this call may come from its own close
    // button.
    layer_ = nullptr;
    bar_ = nullptr;
    status_ = nullptr;
    l->destroyLater();
    report(finished_ ? AdResult::ClosedAfterEnd : AdResult::ClosedBeforeEnd);
}

}  // namespace pv::game::services
