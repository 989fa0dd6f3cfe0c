#pragma once
#include "game/basescreen/BaseMainScreen.hpp"
#include "game/qv19screen/data/QV19Data.hpp"

namespace pv::game::qv19screen {

class QV19MainScreen : public BaseMainScreen {
public:
    QV19MainScreen() : BaseMainScreen("QV19") {}
    // The mode's stored record; a text that is not a sound record leaves a fresh one.
    void setDynamicData(const std::string& data) override {
        BaseMainScreen::setDynamicData(data);
        QV19Data::key.setDynamicData(data);
    }
};

}  // namespace pv::game::qv19screen
