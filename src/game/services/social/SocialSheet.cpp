#include "game/services/social/SocialSheet.hpp"

#include <algorithm>

#include "game/data/StaticKeyEngine.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/TextField.hpp"
#include "platform/runtime/Application.hpp"
#include "platform/ui/Button.hpp"

#include <SDL_keycode.h>

namespace pv::game::services {

namespace {
constexpr uint32_t kBrand = 0x3B5998;
constexpr uint32_t kPanel = 0xFFFFFF;
constexpr uint32_t kInk = 0x1D2129;
constexpr uint32_t kQuiet = 0xE4E6EB;
constexpr double kPad = 20;
constexpr double kHeader = 50;
constexpr double kButtonH = 46;

Button* addButton(Node& parent, const std::string& name, const std::string& label, double w, uint32_t face,
                  uint32_t ink) {
    auto* b = parent.make<Button>(std::make_unique<Quad>(w, kButtonH, face));
    b->name = name;
    auto text = std::make_unique<TextField>(w - 12, kButtonH, label, StaticKeyEngine::Vera, 18, ink, true);
    text->setAutoScale(true);
    text->setWordWrap(false);
    b->setLabel(std::move(text));
    return b;
}
}  // namespace

SocialSheet::SocialSheet(double stageWidth, double stageHeight, Content content, std::function<void(bool)> onAnswer)
    : content_(std::move(content)), onAnswer_(std::move(onAnswer)) {
    name = "SocialSheet";
    auto* dim = make<Quad>(stageWidth, stageHeight, 0x000000);
    dim->setAlpha(0.6);
    // The sheet takes every touch: the game below waits for the answer.
    addEventListener("touch", [](Event& e) { e.stopPropagation(); });

    const double w = std::min(460.0, stageWidth - 40);
    const double h = 260;
    auto* panel = make<Node>();
    panel->name = "panel";
    panel->setPosition((stageWidth - w) / 2, std::max(10.0, (stageHeight - h) / 2));
    panel->make<Quad>(w, h, kPanel);
    panel->make<Quad>(w, kHeader, kBrand);
    auto* title = panel->make<TextField>(w - 2 * kPad, kHeader, content_.title, StaticKeyEngine::Vera, 24, 0xFFFFFF,
                                         true);
    title->name = "title";
    title->setX(kPad);
    title->setHAlign(HAlign::Left);
    title->setAutoScale(true);
    title->setWordWrap(false);

    auto* text = panel->make<TextField>(w - 2 * kPad, h - kHeader - kButtonH - 3 * kPad, content_.text,
                                        StaticKeyEngine::Vera, 18, kInk);
    text->name = "text";
    text->setPosition(kPad, kHeader + kPad);
    text->setWordWrap(true);
    text->setAutoScale(true);

    const double bw = (w - 3 * kPad) / 2;
    const double by = h - kPad - kButtonH;
    Button* cancel = addButton(*panel, "cancelBtn", content_.cancelLabel, bw, kQuiet, kInk);
    cancel->setPosition(kPad, by);
    cancel->addEventListener("triggered", [this](Event&) { answer(false); });
    Button* ok = addButton(*panel, "okBtn", content_.okLabel, bw, kBrand, 0xFFFFFF);
    ok->setPosition(2 * kPad + bw, by);
    ok->addEventListener("triggered", [this](Event&) { answer(true); });
}

void SocialSheet::onAddedToStage() {
    keyStage_ = stage();
    // Above the screens' own key listeners, which were there before it.
    if (keyStage_) keyListener_ = keyStage_->addEventListener("keyDown", [this](Event& e) { onKey(e); }, 1);
}

void SocialSheet::onRemovedFromStage() {
    if (keyStage_) keyStage_->removeEventListener(keyListener_);
    keyStage_ = nullptr;
    keyListener_ = 0;
}

void SocialSheet::onKey(Event& e) {
    if (answered_) return;
    e.preventDefault();
    e.stopPropagation();
    if (e.keyCode == keys::Back || e.keyCode == SDLK_ESCAPE) answer(false);
    else if (e.keyCode == SDLK_RETURN || e.keyCode == SDLK_KP_ENTER) answer(true);
}

void SocialSheet::answer(bool ok) {
    if (answered_) return;
    answered_ = true;
    auto fn = std::move(onAnswer_);
    // Off the screen first: the answer may open the next sheet.
    destroyLater();
    if (fn) fn(ok);
}

}  // namespace pv::game::services
