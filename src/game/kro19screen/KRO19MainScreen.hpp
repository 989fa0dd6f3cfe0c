#pragma once
#include "game/basescreen/BaseMainScreen.hpp"
#include "game/kro19screen/data/KRO19Data.hpp"

namespace pv::game::kro19screen {

class KRO19MainScreen : public BaseMainScreen {
public:
    KRO19MainScreen() : BaseMainScreen("KRO19") {}
    // The mode's stored record; a text that is not a sound record leaves a fresh one.
    void setDynamicData(const std::string& data) override {
        BaseMainScreen::setDynamicData(data);
        KRO19Data::key.setDynamicData(data);
    }
};

}  // namespace pv::game::kro19screen
