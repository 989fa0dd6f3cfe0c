/*
 * Hosts one default match in a container of its own. The root's ready hook builds and shows that
 * container, and showing or hiding it does the same to the match inside. Any page the match asks
 * for ends in leave(), while its storage, star HUD and background requests are handed up unchanged
 * to the host above.
 */
#include "game/basescreen/DevMatchHost.hpp"

#include <memory>

#include "game/EngineRoot.hpp"
#include "game/MenuScreen.hpp"
#include "game/StarHud.hpp"
#include "game/custom/Controls.hpp"
#include "game/data/EventName.hpp"

namespace pv::game {

namespace {
// Null unless the root is the direct parent, which is how install() attaches the container.
EngineRoot* rootOf(const Node& n) { return dynamic_cast<EngineRoot*>(n.parent()); }
}  // namespace

DevGameScreen::DevGameScreen() {
    name = "DevGameScreen";
    // A development match reports nothing to the game server's tables.
    _tableName.clear();
}

void DevGameScreen::onShow() {
    BaseGameScreen::onShow();
    if (_matchStatusTxt) _matchStatusTxt->setText("Dev Match");
    showChaseScreen("Pitchvale XI", "Dev Bowlers");
}

void DevMatchHost::install(EngineRoot& root) {
    root.onReady = [&root] {
        root.disableAllScreen();
        auto* host = root.addChild(std::make_unique<DevMatchHost>());
        // Raised after the container is added, since a child added later would otherwise be drawn
        // over the HUD.
        if (auto* hud = root.starHud()) hud->raiseToTop();
        host->setVisible(true);
    };
}

void DevMatchHost::build() { match_ = addChild(std::make_unique<DevGameScreen>()); }

void DevMatchHost::onShow() {
    // match_ stays null until build() has run.
    if (!match_) return;
    setCommonBgVisible(false);
    setStarHudVisible(false);
    match_->setVisible(true);
    // The back key's "Yes" shows the menu without knowing this container.
    Clock* c = clock();
    if (!c) return;
    c->delayedCall(
        0.1,
        [this] {
            if (EngineRoot* r = rootOf(*this); r && r->menu() && r->menu()->visible()) setVisible(false);
        },
        {showing()}, this, 0);
}

void DevMatchHost::onHide() {
    if (match_) match_->setVisible(false);
}

void DevMatchHost::leave() {
    // The container hides itself before the menu is requested, so the two don't show together.
    setVisible(false);
    if (auto* host = hostOf(*this)) host->communicatorEvent(EventName::MENU_PAGE);
}

void DevMatchHost::communicatorEvent(Navigation) {
    // "menu_page" and "level_page" alike: a development match has no next page.
    leave();
}

void DevMatchHost::storeToSO(const std::string& dName, const nlohmann::json& dObj) {
    if (auto* host = hostOf(*this)) host->storeToSO(dName, dObj);
}

void DevMatchHost::setStarHudVisible(bool v) {
    if (auto* host = hostOf(*this)) host->setStarHudVisible(v);
}

void DevMatchHost::setCommonBgVisible(bool v) {
    if (auto* host = hostOf(*this)) host->setCommonBgVisible(v);
}

}  // namespace pv::game
