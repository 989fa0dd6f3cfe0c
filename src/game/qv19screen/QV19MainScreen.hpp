#pragma once
#include "game/basescreen/BaseMainScreen.hpp"

namespace pv::game::qv19screen {

class QV19MainScreen : public BaseMainScreen {
public:
    QV19MainScreen() : BaseMainScreen("QV19") {}
};

}  // namespace pv::game::qv19screen
