#pragma once
#include "game/basescreen/BaseMainScreen.hpp"

namespace pv::game::kro19screen {

class KRO19MainScreen : public BaseMainScreen {
public:
    KRO19MainScreen() : BaseMainScreen("KRO19") {}
};

}  // namespace pv::game::kro19screen
