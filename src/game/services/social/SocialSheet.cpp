#include "game/services/social/SocialSheet.hpp"

#include <algorithm>

#include "game/custom/Art.hpp"
#include "game/custom/Controls.hpp"
#include "game/custom/Widgets.hpp"
#include "game/data/StaticKeyEngine.hpp"
#include "platform/display/EventType.hpp"
#include "platform/display/Stage.hpp"
#include "platform/runtime/Application.hpp"

#include <SDL_keycode.h>

namespace pv::game::services {

namespace {
// The panel "social_sheet" as drawn (440 x 250): the header inside its pill,
// the buttons along the bottom. Without the picture, the game's night blue.
constexpr uint32_t kPanel = 0x132A5C;
constexpr uint32_t kGold = 0xF4BF3A;
constexpr uint32_t kButton = 0x2B5FB0;
constexpr double kPanelW = 440, kPanelH = 250;
constexpr double kPad = 24;
constexpr double kHeaderY = 16, kHeaderH = 46;
constexpr double kLineY = 70;
constexpr double kButtonW = 160, kButtonH = 44, kButtonY = 182;
constexpr const char* kContinueAs = "Continue as ";

// What the player reads on the sheet.
struct Face {
    std::string header, line, ok, cancel;
};

Face faceOf(const SocialSheet::Content& c) {
    if (c.title != SocialSheet::SIGN_IN_TITLE) return {c.title, c.text, c.okLabel, c.cancelLabel};
    // The one thing a sign-in tells the player is who signs in: the name the
    // network puts on its button, or that a profile is to be made (or mended).
    std::string who = "New profile";
    if (c.okLabel.rfind(kContinueAs, 0) == 0) who = c.okLabel.substr(std::string(kContinueAs).size());
    else if (c.text.find("cannot be read") != std::string::npos) who = "Your profile cannot be read";
    return {c.title, who, "Sign in", c.cancelLabel};
}

// The game's button picture (stretched by its grid), or a plain face without it.
Button* addButton(Node& parent, const std::string& name, const std::string& label) {
    Button* b = nullptr;
    if (auto tex = artTexture("btn")) {
        auto* custom = parent.make<CustomButton>(*tex);
        custom->setWidth(kButtonW);
        b = custom;
    } else {
        b = parent.make<Button>(std::make_unique<Quad>(kButtonW, kButtonH, kButton));
    }
    b->name = name;
    auto text = std::make_unique<TextField>(kButtonW - 16, kButtonH - 4, label, StaticKeyEngine::VeraBMF, 20, 0xFFFFFF);
    text->setPosition(8, 0);
    text->setAutoScale(true);
    text->setWordWrap(false);
    b->setLabel(std::move(text));
    return b;
}

CustomTextField* addText(Node& parent, const char* name, const std::string& text, double y, double h, int size,
                         uint32_t colour) {
    auto* t = parent.make<CustomTextField>(kPanelW - 2 * kPad, h, text, StaticKeyEngine::Bluefish, size, colour);
    t->name = name;
    t->setPosition(kPad, y);
    t->setAutoScale(true);
    t->setTouchable(false);
    return t;
}
}  // namespace

SocialSheet::SocialSheet(double stageWidth, double stageHeight, Content content, std::function<void(bool)> onAnswer)
    : content_(std::move(content)), onAnswer_(std::move(onAnswer)) {
    name = "SocialSheet";
    auto* dim = make<Quad>(stageWidth, stageHeight, 0x000000);
    dim->setAlpha(0.6);
    // The sheet takes every touch: the game below waits for the answer.
    addEventListener(EventType::TOUCH, [](Event& e) { e.stopPropagation(); });

    const Face face = faceOf(content_);
    const double scale = std::min(1.0, (stageWidth - 20) / kPanelW);
    auto* panel = make<Node>();
    panel->name = "panel";
    panel->setScale(scale);
    panel->setPosition((stageWidth - kPanelW * scale) / 2, std::max(10.0, (stageHeight - kPanelH * scale) / 2));
    if (auto art = artTexture("social_sheet")) panel->make<CustomImage>(art)->setTouchable(false);
    else panel->make<Quad>(kPanelW, kPanelH, kPanel);
    addText(*panel, "title", face.header, kHeaderY, kHeaderH, 30, 0xFFFFFF)->setWordWrap(false);
    const bool oneLine = content_.title == SIGN_IN_TITLE;
    auto* line = addText(*panel, "text", face.line, kLineY, kButtonY - kLineY - 6, oneLine ? 32 : 18,
                         oneLine ? kGold : 0xFFFFFF);
    line->setWordWrap(!oneLine);

    const double by = kButtonY;
    const double gap = kPanelW - 2 * kPad - 2 * kButtonW;
    Button* cancel = addButton(*panel, "cancelBtn", face.cancel);
    cancel->setPosition(kPad, by);
    cancel->addEventListener(EventType::TRIGGERED, [this](Event&) { answer(false); });
    Button* ok = addButton(*panel, "okBtn", face.ok);
    ok->setPosition(kPad + kButtonW + gap, by);
    ok->addEventListener(EventType::TRIGGERED, [this](Event&) { answer(true); });
}

void SocialSheet::onAddedToStage() {
    // Above the screens' own key listeners, which were there before it.
    if (Stage* st = stage())
        st->addEventListener(
            EventType::KEY_DOWN, [this](Event& e) { onKey(e); }, onStage_.token(), 1);
}

void SocialSheet::onRemovedFromStage() { onStage_.cancelAll(); }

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
