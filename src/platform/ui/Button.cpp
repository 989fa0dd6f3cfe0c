/*
 * Runs a push button that shows one skin per state, and a toggle built on top of it. Touches
 * change the pressed state, and state changes go through `refresh`, which chooses the skin, swaps
 * it into a face node and lays out the label. A touch is followed by its id from start to end, and
 * triggers only if it ends inside the up skin's box. The toggle overrides `trigger` to flip its
 * selection first.
 */
#include "platform/ui/Button.hpp"

#include <algorithm>

#include "platform/display/EventType.hpp"
#include "platform/display/Image.hpp"
#include "platform/ui/Touches.hpp"

namespace pv {

namespace {
std::unique_ptr<Node> picture(const std::optional<Texture>& t) { return t ? std::make_unique<Image>(*t) : nullptr; }
}  // namespace

Button::Button(std::unique_ptr<Node> upSkin, std::unique_ptr<Node> downSkin) : face_(make<Node>()) {
    setSkin(kUp, std::move(upSkin));
    setSkin(kDown, std::move(downSkin));
    addEventListener(EventType::TOUCH, [this](Event& e) {
        if (e.touch) onTouch(*e.touch);
    });
    addEventListener(kTouchCancel, [this](Event& e) {
        // A cancelled touch lifts the button without triggering it; cancels for other touches are
        // ignored.
        if (e.touch && touchId_ == e.touch->id) release();
    });
}

Button::Button(const Texture& up, const std::optional<Texture>& down) : Button(picture(up), picture(down)) {}

Button::~Button() = default;

// `skins_` only points at a skin. Its owner is `face_` while it is shown and `parked_` otherwise,
// so the old skin is dropped from whichever holds it. A null skin empties the slot.
void Button::setSkin(Slot slot, std::unique_ptr<Node> skin) {
    if (Node* old = skins_[slot]) {
        if (old == shown_) {
            face_->removeChild(old);
            shown_ = nullptr;
        }
        parked_[slot].reset();
    }
    skins_[slot] = skin.get();
    parked_[slot] = std::move(skin);
    refresh();
}

Node* Button::setLabel(std::unique_ptr<Node> label) {
    if (label_) face_->removeChild(label_);
    label_ = label ? face_->addChild(std::move(label)) : nullptr;
    layout();
    return label_;
}

void Button::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    if (!e) {
        // With the id forgotten, the end of this touch cannot trigger, even if the button is
        // enabled again before it comes.
        touchId_.reset();
        pressed_ = false;
    }
    refresh();
}

void Button::setDisabledAlpha(double a) {
    disabledAlpha_ = std::clamp(a, 0.0, 1.0);
    refresh();
}

void Button::setPressedScale(double s) {
    // Zero or less falls back to 1, so a press cannot collapse or mirror the face.
    pressedScale_ = s > 0 ? s : 1;
    refresh();
}

void Button::setSelectedState(bool s) {
    selected_ = s;
    refresh();
}

double Button::skinWidth() const { return skins_[kUp] ? skins_[kUp]->bounds().width : 0; }
double Button::skinHeight() const { return skins_[kUp] ? skins_[kUp]->bounds().height : 0; }

void Button::setWidth(double w) {
    // Hidden skins are resized too, so a change of state does not change the size.
    for (Node* s : skins_)
        if (s) s->setWidth(w);
    layout();
}

void Button::setHeight(double h) {
    for (Node* s : skins_)
        if (s) s->setHeight(h);
    layout();
}

void Button::refresh() {
    // Later tests win: disabled over pressed over selected over up. A state without a skin leaves
    // the earlier choice, so a selected button with no down skin still shows selected while
    // pressed.
    Node* want = skins_[kUp];
    if (selected_ && skins_[kSelected]) want = skins_[kSelected];
    if (pressed_ && skins_[kDown]) want = skins_[kDown];
    if (!enabled_ && skins_[kDisabled]) want = skins_[kDisabled];
    show(want);
    face_->setAlpha(!enabled_ && !skins_[kDisabled] ? disabledAlpha_ : 1);
    layout();
}

void Button::show(Node* skin) {
    if (skin == shown_) return;
    for (size_t i = 0; i < kSlots; ++i)
        if (shown_ && skins_[i] == shown_) parked_[i] = face_->removeChild(shown_);
    shown_ = nullptr;
    for (size_t i = 0; i < kSlots; ++i)
        if (skin && skins_[i] == skin && parked_[i]) {
            // Index 0 puts the skin beneath the label.
            face_->addChildAt(std::move(parked_[i]), 0);
            shown_ = skin;
            return;
        }
}

void Button::layout() {
    Rect box = skins_[kUp] ? skins_[kUp]->bounds() : Rect{};
    double cx = box.x + box.width / 2, cy = box.y + box.height / 2;
    // Pivot and position are the same point, so scaling keeps the centre in place: a face from 0
    // to 100 at scale 0.9 spans 5 to 95.
    face_->setPivot(cx, cy);
    face_->setPosition(cx, cy);
    face_->setScale(pressed_ && !skins_[kDown] ? pressedScale_ : 1);
    if (label_) {
        Rect lb = label_->bounds();
        // Moves the label by the distance between the two centres, as its bounds need not start at
        // its position. With x 0, bounds from 10 to 50 and a box centred on 80, x becomes 50 and
        // the bounds 60 to 100.
        label_->setPosition(label_->x() + cx - (lb.x + lb.width / 2), label_->y() + cy - (lb.y + lb.height / 2));
        labelLaidOut_ = label_->bounds();
    }
}

void Button::draw(RenderContext&, const Matrix&, double) {
    // A label whose text changed since the last layout is centred again.
    if (label_ && !(label_->bounds() == labelLaidOut_)) layout();
}

// Uses the up skin's box whatever skin is shown, and leaves out the pressed scale, so the area
// does not shrink under the finger.
bool Button::inside(Vec2 global) const {
    Rect box = skins_[kUp] ? skins_[kUp]->bounds() : Rect{};
    return box.contains(globalToLocal(global));
}

void Button::setPressed(bool p) {
    if (pressed_ == p) return;
    pressed_ = p;
    refresh();
}

void Button::release() {
    touchId_.reset();
    setPressed(false);
}

void Button::onTouch(const Touch& t) {
    if (!enabled_) return;
    switch (t.phase) {
        case TouchPhase::Began:
            // A second finger is ignored while the first holds the button.
            if (touchId_) return;
            touchId_ = t.id;
            setPressed(true);
            break;
        case TouchPhase::Moved:
            // Sliding off lifts the button but keeps the id, so sliding back presses it again.
            if (touchId_ == t.id) setPressed(inside(t.global));
            break;
        case TouchPhase::Ended:
            if (touchId_ != t.id) return;
            bool hit = inside(t.global);
            // Released before triggering, because a listener may destroy the button; nothing after
            // `trigger` touches a member.
            release();
            if (hit) trigger();
            break;
    }
}

void Button::trigger() { dispatchEventWith(EventType::TRIGGERED, true); }

// Otherwise a button removed in mid-press could keep the old id and ignore new touches.
void Button::onRemovedFromStage() { release(); }

// A hit on a skin or the label is reported as the button itself.
Node* Button::hitTest(Vec2 p) { return Node::hitTest(p) ? this : nullptr; }

void Button::describe(nlohmann::json& j) const {
    if (label_) {
        nlohmann::json inner = nlohmann::json::object();
        label_->describe(inner);
        if (inner.contains("text")) j["text"] = inner["text"];
    }
    j["enabled"] = enabled_;
}

// ---- ToggleButton ----

ToggleButton::ToggleButton(std::unique_ptr<Node> upSkin, std::unique_ptr<Node> selectedSkin)
    : Button(std::move(upSkin)) {
    setSkin(kSelected, std::move(selectedSkin));
    setPressedScale(1);
}

ToggleButton::ToggleButton(const Texture& up, const Texture& selected)
    : ToggleButton(std::make_unique<Image>(up), std::make_unique<Image>(selected)) {}

void ToggleButton::setSelected(bool s) {
    if (s == isSelected()) return;
    // Set before the event goes out, so listeners read the new state.
    setSelectedState(s);
    dispatchEventWith(EventType::CHANGE);
}

void ToggleButton::trigger() {
    // Taken while the button surely exists; "change" goes out before "triggered", and its
    // listeners may delete the button.
    Token life = lifeToken();
    setSelected(!isSelected());
    if (life.expired()) return;  // a "change" listener destroyed the button
    Button::trigger();
}

void ToggleButton::describe(nlohmann::json& j) const {
    Button::describe(j);
    j["selected"] = isSelected();
}

}  // namespace pv
