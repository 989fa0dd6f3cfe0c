#include "game/MenuScreen.hpp"

#include "game/custom/Texts.hpp"
#include "game/data/EventName.hpp"
#include "game/data/StaticKeyEngine.hpp"
#include "game/util/CommonMethods.hpp"
#include "platform/display/AssetStore.hpp"
#include "platform/display/Stage.hpp"

namespace pv::game {

void MenuScreen::build() {
    auto* assets = StaticKeyEngine::key.MAIN_ASSETMANAGER;
    if (assets) {
        if (auto logo = assets->getTexture("logo")) {
            auto* img = make<CustomImage>(*logo);
            img->name = "logo";
            img->position(MultiAlign::TOP_MIDDLE, 0, 20);
        }
    }
    struct Entry { const char* label; const char* event; };
    const Entry entries[] = {{"KRO19", EventName::GO_KRO19}, {"KRO18", EventName::GO_KRO18},
                             {"QV19", EventName::GO_QV_19}, {"TEST MATCH", EventName::GO_TEST_MATCH}};
    double x = 400 - (4 * 170 - 20) / 2.0;
    for (const Entry& e : entries) {
        auto* button = make<CustomQuad>(150, 56, 0x1B5E20);
        button->name = e.event;
        button->setPosition(x, 330);
        addText(*this, e.label, x, 330, 150, 56, 20, 0xFFFFFF, true);
        std::string target = e.event;
        button->addEventListener("touch", [this, target](Event& ev) {
            if (ev.touch && ev.touch->phase == TouchPhase::Ended) communicatorEvent(target);
        });
        x += 170;
    }
}

void MenuScreen::onShow() {
    if (auto* st = stage()) st->broadcast("UPDATE_STARS", {{"alignType", "right"}});
}

void MenuScreen::showExit() {
    CommonMethods::fun.showYesNo("Confirm Exit", "Are you sure that you want exit from this app?", "Yes", "No",
                                   [](bool yes) {
                                       if (yes) CommonMethods::fun.exitApp();
                                   });
}

void MenuScreen::communicatorEvent(const std::string& eventStr) {
    if (auto* host = hostOf(*this)) host->communicatorEvent(eventStr);
}

void MenuScreen::storeToSO(const std::string& dName, const nlohmann::json& dObj) {
    if (auto* host = hostOf(*this)) host->storeToSO(dName, dObj);
}

}  // namespace pv::game
