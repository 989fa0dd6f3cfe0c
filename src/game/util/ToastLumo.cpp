/*
 * Keeps one hidden layer, a translucent black box under a text field, and reuses it for every
 * message: showToast refits the box to the new text, centres the layer and restarts its fade. init
 * has to run first; before it, and after release, showing a toast does nothing. release only drops
 * the pointers, since the layer itself was handed to the stage.
 */
#include "game/util/ToastLumo.hpp"

#include <algorithm>

#include "game/data/StaticKeyEngine.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/TextField.hpp"

namespace pv::game {

ToastLumo ToastLumo::instance;

void ToastLumo::init(Stage& stage) {
    stage_ = &stage;
    shown_ = 0;
    auto layer = std::make_unique<Node>();
    layer->name = "ToastLumo";
    box_ = layer->make<Quad>(10, 40, 0x000000);
    box_->setAlpha(0.8);
    box_->setX(-5);
    field_ = layer->make<TextField>(10, 40, "Test", StaticKeyEngine::Font00222, 18, 0xFFFFFF);
    field_->setAutoSize(AutoSize::Horizontal);
    field_->setAutoScale(true);
    layer->setY((stage.stageHeight() - 40) / 2);
    layer->setTouchable(false);
    layer->setAlpha(0);
    layer_ = stage.addChild(std::move(layer));
}

void ToastLumo::release() {
    stage_ = nullptr;
    layer_ = nullptr;
    box_ = nullptr;
    field_ = nullptr;
}

const std::string& ToastLumo::text() const {
    static const std::string none;
    return field_ ? field_->text() : none;
}

namespace {
constexpr double kToastHeight = 40, kToastGap = 6;
}

// Lets showToast centre the layer first, because the overlap can only be measured once the new
// text has set the box's width. On a stage 600 high, a node ending at 330 puts the toast at 336;
// one ending at 570 would need 616, so the toast goes above it, never higher than 0.
void ToastLumo::showToastClearOf(const std::string& msg, const Node& keepClear) {
    showToast(msg);
    if (!stage_ || !layer_ || !keepClear.visible()) return;
    const Rect keep = keepClear.boundsIn(nullptr);
    if (!layer_->boundsIn(nullptr).intersects(keep)) return;
    const double below = keep.bottom() + kToastGap;
    if (below + kToastHeight <= stage_->stageHeight()) layer_->setY(below);
    else layer_->setY(std::max(0.0, keep.top() - kToastGap - kToastHeight));
}

void ToastLumo::showToast(const std::string& msg) {
    if (!stage_ || !layer_) return;
    ++shown_;
    layer_->setY((stage_->stageHeight() - kToastHeight) / 2);
    const double limit = stage_->stageWidth() - 20;
    // Lifts the limit a longer message may have left, so that boxWidth gives this text's natural
    // width.
    field_->setMaxWidth(std::nullopt);
    field_->setText(msg);
    // Too wide for the stage: narrowed to it, the text shrunk to fit.
    if (field_->boxWidth() > limit) field_->setMaxWidth(limit);
    // With the box starting at -5, the extra 10 leaves 5 on either side of the text.
    box_->setSize(field_->boxWidth() + 10, 40);
    layer_->setX((stage_->stageWidth() - layer_->width()) / 2);
    layer_->raiseToTop();
    // Ends the previous toast's fade, which would otherwise go on changing the alpha of this one.
    layer_->cancelTweens();
    layer_->setAlpha(0);
    layer_->tween(1.0).fadeTo(1).onComplete([layer = layer_] { layer->tween(1.0).delay(2.0).fadeTo(0); });
}

}  // namespace pv::game
