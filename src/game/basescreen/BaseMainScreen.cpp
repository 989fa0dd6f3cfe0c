#include "game/basescreen/BaseMainScreen.hpp"

#include "game/basescreen/EmptyPage.hpp"
#include "game/data/EventName.hpp"

namespace pv::game {

void BaseMainScreen::build() {
    auto page = std::make_unique<EmptyPage>(title_, "level_page");
    page->setVisible(false);
    page_ = addChild(std::move(page));
}

void BaseMainScreen::setVisible(bool v) {
    Screen::setVisible(v);
    // Runs even when the value did not change: a container shows its first page
    // on every showing.
    if (v) showFirstPage();
    else hidePages();
    if (auto* host = hostOf(*this)) {
        host->setCommonBgVisible(v);
        host->setStarHudVisible(v);
    }
}

void BaseMainScreen::showFirstPage() {
    if (page_) page_->setVisible(true);
}

void BaseMainScreen::hidePages() {
    for (auto& c : children()) c->setVisible(false);
}

void BaseMainScreen::communicatorEvent(const std::string& eventStr) {
    if (eventStr == EventName::MENU_PAGE) {
        if (auto* host = hostOf(*this)) host->communicatorEvent(eventStr);
        return;
    }
    hidePages();
    if (eventStr == EventName::LEVEL_PAGE) showFirstPage();
    // "start_game" and anything else: the mode's own pages (none yet) or nothing.
}

void BaseMainScreen::storeToSO(const std::string& dName, const nlohmann::json& dObj) {
    if (auto* host = hostOf(*this)) host->storeToSO(dName, dObj);
}

}  // namespace pv::game
