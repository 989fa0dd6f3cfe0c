#pragma once
#include "game/basescreen/BaseMainScreen.hpp"
#include "game/testscreen/data/TestMatchData.hpp"

namespace pv::game::testscreen {

class TestMainScreen : public BaseMainScreen {
public:
    TestMainScreen() : BaseMainScreen("Test Match") {}
    // The mode's stored record; a text that is not a sound record leaves a fresh one.
    void setDynamicData(const std::string& data) override {
        BaseMainScreen::setDynamicData(data);
        TestMatchData::key.setDynamicData(data);
    }
};

}  // namespace pv::game::testscreen
