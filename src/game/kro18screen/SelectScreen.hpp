#pragma once
// The KRO 2018 team selection: 8 teams, 4 to a row, with overs and skill.
#include "game/basescreen/BaseSelectScreen.hpp"

namespace pv::game::kro18screen {

class SelectScreen : public BaseSelectScreen {
public:
    SelectScreen();

protected:
    void onSelectPlay() override;
};

}  // namespace pv::game::kro18screen
