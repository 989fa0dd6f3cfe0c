#pragma once
#include "game/basescreen/BaseMainScreen.hpp"

namespace pv::game::kro18screen {

class KRO18MainScreen : public BaseMainScreen {
public:
    KRO18MainScreen() : BaseMainScreen("KRO18") {}
};

}  // namespace pv::game::kro18screen
