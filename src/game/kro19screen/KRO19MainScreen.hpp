#pragma once
// The KRO 2019 container: selection page, fixtures page and match screen.
#include "game/basescreen/BaseMainScreen.hpp"

namespace pv::game::kro19screen {

class KRO19MainScreen : public BasePoolMainScreen {
public:
    KRO19MainScreen();

protected:
    void setScreen() override;
};

}  // namespace pv::game::kro19screen
