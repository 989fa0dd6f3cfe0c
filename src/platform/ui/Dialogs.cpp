/*
 * Shows modal dialogs one at a time. The public show methods turn a question into a Request whose
 * callback takes a button index, and enqueue either opens it or leaves it in the queue. showNext
 * moves the front request into current_ and builds a new panel for it. A tap, a key or a direct
 * call to press or dismiss ends in finish, which clears current_ before it runs the callback and
 * then opens the next request. The dim sheet and the layer are reused for each dialog, while the
 * panel and its buttons are made anew.
 */
#include "platform/ui/Dialogs.hpp"

#include <SDL_keycode.h>

#include <algorithm>
#include <cmath>

#include "platform/display/EventType.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/TextField.hpp"
#include "platform/runtime/Application.hpp"

namespace pv {

namespace {

constexpr double kPad = 20;
constexpr double kRim = 3;
constexpr double kRadius = 14;
constexpr double kButtonHeight = 46;
constexpr double kButtonGap = 20;

// A rounded rectangle as a triangle fan around its centre, white (the node's
// colour gives it its own).
std::unique_ptr<Mesh> roundedRect(const Rect& r, double radius, uint32_t rgb) {
    auto mesh = std::make_unique<Mesh>();
    // A radius over half the shorter side would make the corner centres cross. Dialog buttons pass
    // exactly h / 2, which gives them half-circle ends.
    radius = std::clamp(radius, 0.0, std::min(r.width, r.height) / 2);
    auto& v = mesh->vertices();
    auto& idx = mesh->indices();
    v.push_back({{r.x + r.width / 2, r.y + r.height / 2}, {}, 0xFFFFFFFF});
    const Vec2 corners[4] = {{r.right() - radius, r.y + radius},
                             {r.right() - radius, r.bottom() - radius},
                             {r.x + radius, r.bottom() - radius},
                             {r.x + radius, r.y + radius}};
    constexpr int kSteps = 6;
    for (int c = 0; c < 4; ++c) {
        double start = -kPi / 2 + c * kPi / 2;  // top-right corner first, clockwise
        for (int s = 0; s <= kSteps; ++s) {
            double a = start + (kPi / 2) * s / kSteps;
            v.push_back({{corners[c].x + radius * std::cos(a), corners[c].y + radius * std::sin(a)}, {}, 0xFFFFFFFF});
        }
    }
    // Vertex 0 is the centre, so the rim has 4 corners of 7 points, 28 in all. The modulo closes
    // the fan: for i = 27 the triangle is 0, 28, 1.
    const int ring = static_cast<int>(v.size()) - 1;
    for (int i = 0; i < ring; ++i) idx.insert(idx.end(), {0, 1 + i, 1 + (i + 1) % ring});
    mesh->setColor(rgb);
    return mesh;
}

// Moves each channel a third of the way to 255, in whole numbers: 0x274A8C becomes 0x6F86B2 (0x27
// is 39, and 39 + 216 / 3 = 111 = 0x6F).
uint32_t lighter(uint32_t rgb) {
    auto up = [](uint32_t c) { return std::min<uint32_t>(255, c + (255 - c) / 3); };
    return (up((rgb >> 16) & 0xFF) << 16) | (up((rgb >> 8) & 0xFF) << 8) | up(rgb & 0xFF);
}

bool isEnter(int code) { return code == SDLK_RETURN || code == SDLK_KP_ENTER; }
bool isBack(int code) { return code == keys::Back || code == SDLK_ESCAPE; }

// One button of a dialog: a rim, a face and a label. It answers on release
// over itself, so a touch that slides off does nothing.
class DialogButton : public Node {
public:
    DialogButton(double w, double h, const std::string& label, uint32_t face, uint32_t rim, uint32_t labelColor,
                 const DialogStyle& style, std::function<void()> onPress)
        : face_(face), onPress_(std::move(onPress)) {
        addChild(roundedRect({0, 0, w, h}, h / 2, rim));
        // The face is inset by 2 on each side and its radius is 2 smaller, so the rim keeps an
        // even width round the ends.
        faceMesh_ = addChild(roundedRect({2, 2, w - 4, h - 4}, h / 2 - 2, face));
        auto* text = make<TextField>(w - 12, h, label, style.font, style.buttonSize, labelColor, true);
        text->setX(6);
        text->setAutoScale(true);
        text->setWordWrap(false);
        text->setTouchable(false);
        addEventListener(EventType::TOUCH, [this](Event& e) { onTouch(e); });
    }

private:
    void onTouch(Event& e) {
        if (!e.touch) return;
        const Touch& t = *e.touch;
        // Tested afresh for each touch event, so the highlight goes when the finger slides off and
        // returns when it slides back. The test uses the bounding box, so the cut-off corners
        // count as over.
        bool over = boundsIn(nullptr).contains(t.global);
        if (t.phase == TouchPhase::Ended) {
            faceMesh_->setColor(face_);
            if (over && onPress_) {
                auto fn = onPress_;  // the press closes the dialog and this button with it
                fn();
            }
        } else {
            faceMesh_->setColor(over ? lighter(face_) : face_);
        }
    }

    uint32_t face_;
    Mesh* faceMesh_ = nullptr;
    std::function<void()> onPress_;
};

}  // namespace

DialogLayer::DialogLayer(DialogStyle style) : style_(std::move(style)) {
    name = "DialogLayer";
    dim_ = make<Quad>(1, 1, 0x000000);
    dim_->name = "dim";
    dim_->setAlpha(style_.dimAlpha);
    setVisible(false);
    // Touches that reach the layer (the dim sheet, the panel) go no further.
    addEventListener(EventType::TOUCH, [](Event& e) { e.stopPropagation(); });
}

DialogLayer::~DialogLayer() {
    // onRemovedFromStage clears keyStage_, so this acts only when the layer is destroyed while
    // still on the stage. The listener captures this and must not outlive the layer.
    if (keyStage_ && stage() == keyStage_) keyStage_->removeEventListener(keyListener_);
}

void DialogLayer::onAddedToStage() {
    keyStage_ = stage();
    keyListener_ = keyStage_->addEventListener(EventType::KEY_DOWN, [this](Event& e) { onKey(e); });
}

void DialogLayer::onRemovedFromStage() {
    if (keyStage_) keyStage_->removeEventListener(keyListener_);
    keyStage_ = nullptr;
    keyListener_ = 0;
}

void DialogLayer::showYesNo(const std::string& title, const std::string& text, const std::string& yesLabel,
                            const std::string& noLabel, std::function<void(bool)> onAnswer) {
    // Index 0 is yes. Back stands for index 1, so dismissing a question reports false.
    Request r{title, text, {yesLabel, noLabel}, 1, nullptr};
    if (onAnswer) r.onAnswer = [fn = std::move(onAnswer)](size_t i) { fn(i == 0); };
    enqueue(std::move(r));
}

void DialogLayer::showAlert(const std::string& title, const std::string& text, const std::string& buttonLabel,
                            std::function<void()> onClose) {
    Request r{title, text, {buttonLabel}, 0, nullptr};
    if (onClose) r.onAnswer = [fn = std::move(onClose)](size_t) { fn(); };
    enqueue(std::move(r));
}

void DialogLayer::showChoice(const std::string& title, const std::string& text, std::vector<std::string> labels,
                             std::function<void(const std::string&)> onAnswer) {
    if (labels.empty()) labels.push_back("OK");
    // The Back index is one past the last label. press refuses such an index, so only dismiss can
    // deliver it, and the callback below turns it into an empty string.
    Request r{title, text, labels, labels.size(), nullptr};
    if (onAnswer)
        r.onAnswer = [fn = std::move(onAnswer), labels](size_t i) {
            fn(i < labels.size() ? labels[i] : std::string());
        };
    enqueue(std::move(r));
}

void DialogLayer::enqueue(Request r) {
    queue_.push_back(std::move(r));
    // An answer's callback may ask for more: it waits until the answer is done.
    if (!current_ && !answering_) showNext();
}

void DialogLayer::showNext() {
    if (current_) return;
    if (queue_.empty()) {
        setVisible(false);
        return;
    }
    current_ = std::move(queue_.front());
    queue_.pop_front();
    build(*current_);
    setVisible(true);
    raiseToTop();
}

Rect DialogLayer::stageArea() const {
    Stage* s = stage();
    Rect global{0, 0, s ? s->stageWidth() : 800, s ? s->stageHeight() : 480};
    // The stage rectangle is in global coordinates; the inverse matrix brings it into the layer's
    // own, so the sheet covers the stage even when the layer is moved or scaled. Off the stage,
    // 800 by 480 is assumed.
    return matrixTo(nullptr).inverted().transformRect(global);
}

void DialogLayer::build(const Request& r) {
    const Rect area = stageArea();
    dim_->setPosition(area.x, area.y);
    dim_->setSize(area.width, area.height);

    auto panel = std::make_unique<Node>();
    panel->name = "dialog";
    // Leaves at least 20 on either side until the minimum of 160 takes over: an area 320 wide
    // gives a panel of 280.
    const double w = std::max(160.0, std::min(style_.panelWidth, area.width - 40));
    const double inner = w - 2 * kPad;

    auto title = std::make_unique<TextField>(inner, style_.titleSize * 1.5, r.title, style_.font, style_.titleSize,
                                             style_.titleColor, true);
    title->name = "title";
    title->setAutoScale(true);
    title->setWordWrap(false);
    title->setPosition(kPad, kPad);
    const double ruleY = title->y() + title->height() + 6;

    auto text = std::make_unique<TextField>(inner, 10, r.text, style_.font, style_.textSize, style_.textColor);
    text->name = "text";
    // The initial height of 10 is only a start; the field grows to its text, and the height read
    // below depends on this being set first.
    text->setAutoSize(AutoSize::Vertical);
    // A text taller than the screen leaves room for the rest, shrunk to fit.
    const double roomForText = std::max(style_.textSize, area.height - 80 - (ruleY + 16 + kButtonHeight + 2 * kPad));
    if (text->height() > roomForText) {
        text->setAutoSize(AutoSize::None);
        text->setSize(inner, roomForText);
        text->setAutoScale(true);
    }
    text->setPosition(kPad, ruleY + 16);
    const double buttonsY = text->y() + std::max(text->height(), style_.textSize) + 20;
    const double h = buttonsY + kButtonHeight + kPad;

    // Children draw in the order added: the rim goes first and reaches kRim beyond the panel, then
    // the panel covers its middle.
    panel->addChild(roundedRect({-kRim, -kRim, w + 2 * kRim, h + 2 * kRim}, kRadius + kRim, style_.accent));
    panel->addChild(roundedRect({0, 0, w, h}, kRadius, style_.panel));
    panel->addChild(std::move(title));
    auto* rule = panel->make<Quad>(inner, 2, style_.accent);
    rule->setPosition(kPad, ruleY);
    panel->addChild(std::move(text));

    buttons_.clear();
    const size_t n = r.buttons.size();
    // Buttons share the inner width but stop at 170. With inner 400, two buttons are 170 wide and
    // three are 120. n must be at least 1, which the show methods ensure.
    const double bw = std::min(170.0, (inner - kButtonGap * static_cast<double>(n - 1)) / static_cast<double>(n));
    double bx = (w - (bw * static_cast<double>(n) + kButtonGap * static_cast<double>(n - 1))) / 2;
    for (size_t i = 0; i < n; ++i) {
        bool primary = i == 0;
        auto* b = panel->make<DialogButton>(bw, kButtonHeight, r.buttons[i], primary ? style_.accent : style_.button,
                                            style_.accent, primary ? style_.primaryText : style_.buttonText, style_,
                                            [this, i] { press(i); });
        b->name = "button" + std::to_string(i);
        b->setPosition(bx, buttonsY);
        buttons_.push_back(b);
        bx += bw + kButtonGap;
    }
    panel->setPosition(std::round(area.x + (area.width - w) / 2), std::round(area.y + (area.height - h) / 2));
    panel_ = addChild(std::move(panel));
}

void DialogLayer::press(size_t index) {
    if (!current_ || index >= current_->buttons.size()) return;
    finish(index);
}

void DialogLayer::dismiss() {
    if (current_) finish(current_->backIndex);
}

void DialogLayer::finish(size_t index) {
    // Moved out first, so the callback outlives both current_ and the layer, and isOpen() is
    // already false while it runs.
    Request done = std::move(*current_);
    current_.reset();
    buttons_.clear();
    // The panel may be running one of its own listeners right now.
    if (panel_) panel_->destroyLater();
    panel_ = nullptr;
    // The callback may destroy the layer. The token tells, and no member may be touched once it
    // has expired.
    const Token life = lifeToken();
    answering_ = true;
    if (done.onAnswer) done.onAnswer(index);
    if (life.expired()) return;
    answering_ = false;
    showNext();
}

void DialogLayer::onKey(Event& e) {
    if (!current_) return;
    // Every key is taken while a dialog is open, including those that answer nothing, so none
    // reaches the game behind it.
    e.preventDefault();
    e.stopPropagation();
    if (isEnter(e.keyCode)) press(0);
    else if (isBack(e.keyCode)) dismiss();
}

}  // namespace pv
