/*
 * Builds a centred panel with a title, a message and, when its texture is available, a button that
 * asks the host for the menu page. The two functions at the end create it under the name of the
 * page it replaces, differing only in that name and the message.
 */
#include "game/basescreen/PendingPage.hpp"

#include "game/ScreenHost.hpp"
#include "game/custom/Art.hpp"
#include "game/custom/Controls.hpp"
#include "game/custom/Texts.hpp"
#include "game/data/EventName.hpp"

namespace pv::game {

PendingPage::PendingPage(std::string role, std::string title, std::string message)
    : title_(std::move(title)), message_(std::move(message)) {
    name = std::move(role);
}

void PendingPage::build() {
    auto* panel = make<CustomQuad>(520, 200, 0x0B1E3A);
    panel->setAlpha(0.85);
    panel->position(MultiAlign::CENTER_MIDDLE);
    auto* rule = make<CustomQuad>(520, 4, 0xF5B700);
    rule->setPosition(panel->x(), panel->y());
    addText(*this, title_, panel->x(), panel->y() + 24, 520, 44, 28, 0xFFFFFF, true, StaticKeyEngine::Bluefish);
    addText(*this, message_, panel->x() + 20, panel->y() + 72, 480, 40, 18, 0xB8C7E0, false, StaticKeyEngine::Bluefish);
    // Without the texture there is no button, and menuButton() stays null.
    if (auto tex = artTexture("btn")) {
        menuBtn_ = make<CustomButton>(*tex);
        menuBtn_->name = "menuBtn";
        menuBtn_->setWidth(140);
        menuBtn_->setLabel(std::make_unique<TextField>(140, 40, "MENU", StaticKeyEngine::BluefishBMF, 24, 0xFFFFFF));
        // Centres the button: (520 - 140) / 2 puts it 190 in from the panel's left edge.
        menuBtn_->setPosition(panel->x() + (520 - 140) / 2.0, panel->y() + 132);
        menuBtn_->addEventListener("triggered", [this](Event&) {
            // The host is looked up at the press, not while building, and without one the press
            // does nothing.
            if (auto* host = hostOf(*this)) host->communicatorEvent(EventName::MENU_PAGE);
        });
    }
}

}  // namespace pv::game

namespace pv::game {

std::unique_ptr<PendingPage> pendingLevelPage(const std::string& modeTitle) {
    return std::make_unique<PendingPage>("LevelScreen", modeTitle, "The fixtures page is not built yet.");
}

std::unique_ptr<PendingPage> pendingGameScreen(const std::string& modeTitle) {
    return std::make_unique<PendingPage>("GameScreen", modeTitle, "This mode's match is not built yet.");
}

}  // namespace pv::game
