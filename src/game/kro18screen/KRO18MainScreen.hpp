#pragma once
// The KRO 2018 container: selection page, fixtures page and match screen.
#include "game/basescreen/BaseMainScreen.hpp"

namespace pv::game::kro18screen {

class KRO18MainScreen : public BasePoolMainScreen {
public:
    KRO18MainScreen();

protected:
    void setScreen() override;
};

}  // namespace pv::game::kro18screen
