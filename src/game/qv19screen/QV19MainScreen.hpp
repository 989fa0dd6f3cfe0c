#pragma once
// The QV 2019 container: selection page, fixtures page and match screen.
#include "game/basescreen/BaseMainScreen.hpp"

namespace pv::game::qv19screen {

class QV19MainScreen : public BasePoolMainScreen {
public:
    QV19MainScreen();

protected:
    void setScreen() override;
};

}  // namespace pv::game::qv19screen
