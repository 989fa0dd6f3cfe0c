/*
 * Shows a title and a message line in a menu panel's place, building the nodes once, when the
 * panel is first put on stage. Text set before that waits in the strings for the build; text set
 * later goes to the fields as well.
 */
#include "game/menu/EmptyPanel.hpp"

#include "game/custom/Controls.hpp"
#include "game/data/StaticKeyEngine.hpp"
#include "game/menu/MenuLayout.hpp"
#include "platform/display/AssetStore.hpp"

namespace pv::game::menu {

EmptyPanel::EmptyPanel(std::string title, std::string message, Area area)
    : title_(std::move(title)), message_(std::move(message)), area_(area) {}

void EmptyPanel::onAddedToStage() {
    // Being put on stage again must not add a second set of nodes.
    if (built_) return;
    built_ = true;
    const bool wide = area_ == Area::Wide;
    const double width = wide ? 800 : MenuLayout::boardWidth;
    const char* anchor = wide ? MultiAlign::CENTER_MIDDLE : MultiAlign::CENTER_RIGHT;
    if (wide) {
        auto* assets = StaticKeyEngine::key.MAIN_ASSETMANAGER;
        // Made before the texts, so that it lies behind them.
        auto* strip = make<CustomImage>(assets ? assets->getTexture("menu/strip_01") : std::nullopt);
        strip->setWidth(width);
        strip->setHeight(MenuLayout::panelHeight);
        strip->setAlpha(0.7);
        strip->position(anchor, 0, MenuLayout::panelDy);
    }
    auto* title = make<CustomTextField>(width - 40, 40, title_, StaticKeyEngine::Bluefish, 25, 0xFFFFFF);
    title->setAutoScale(true);
    title->setTouchable(false);
    // The two lines stand either side of the panel's centre: with panelDy at 35, the title is
    // offset by 5 and the message by 60.
    title->position(anchor, wide ? 0 : -20, MenuLayout::panelDy - 30);
    titleField_ = title;
    auto* message = make<CustomTextField>(width - 40, 60, message_, StaticKeyEngine::Bluefish, 18, 0xC9D6EA);
    message->setWordWrap(true);
    message->setAutoScale(true);
    message->setTouchable(false);
    message->position(anchor, wide ? 0 : -20, MenuLayout::panelDy + 25);
    messageField_ = message;
}

void EmptyPanel::describe(nlohmann::json& j) const { j["text"] = title_ + ": " + message_; }

void EmptyPanel::setTitle(const std::string& title) {
    title_ = title;
    // Null until the build, which then reads title_.
    if (titleField_) titleField_->setText(title);
}

void EmptyPanel::setMessage(const std::string& message) {
    message_ = message;
    if (messageField_) messageField_->setText(message);
}

}  // namespace pv::game::menu
