/*
 * Draws a centred panel with a thin rule along its top edge, then the title and a fixed message,
 * all placed from the panel's corner.
 */
#include "game/basescreen/EmptyPage.hpp"

#include "game/custom/Texts.hpp"

namespace pv::game {

EmptyPage::EmptyPage(std::string title, std::string role) : title_(std::move(title)) { name = std::move(role); }

void EmptyPage::onAddedToStage() {
    // Being added to the stage again must not stack a second panel.
    if (built_) return;
    built_ = true;
    auto* panel = make<CustomQuad>(520, 160, 0x0B1E3A);
    panel->setAlpha(0.85);
    panel->position(MultiAlign::CENTER_MIDDLE);
    auto* rule = make<CustomQuad>(520, 4, 0xF5B700);
    rule->setPosition(panel->x(), panel->y());
    addText(*this, title_, panel->x(), panel->y() + 30, 520, 50, 30, 0xFFFFFF, true);
    addText(*this, "Nothing to play here yet.", panel->x(), panel->y() + 90, 520, 36, 18, 0xB8C7E0, false);
}

}  // namespace pv::game
