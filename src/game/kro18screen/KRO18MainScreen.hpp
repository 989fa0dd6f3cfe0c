#pragma once
#include "game/basescreen/BaseMainScreen.hpp"
#include "game/kro18screen/data/KRO18Data.hpp"

namespace pv::game::kro18screen {

class KRO18MainScreen : public BaseMainScreen {
public:
    KRO18MainScreen() : BaseMainScreen("KRO18") {}
    // The mode's stored record; a text that is not a sound record leaves a fresh one.
    void setDynamicData(const std::string& data) override {
        BaseMainScreen::setDynamicData(data);
        KRO18Data::key.setDynamicData(data);
    }
};

}  // namespace pv::game::kro18screen
