#pragma once
#include "game/basescreen/BaseMainScreen.hpp"

namespace pv::game::testscreen {

class TestMainScreen : public BaseMainScreen {
public:
    TestMainScreen() : BaseMainScreen("Test Match") {}
};

}  // namespace pv::game::testscreen
