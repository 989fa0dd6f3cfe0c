#pragma once
// The QV 2019 team selection: 10 teams, 5 to a row, with overs and skill.
#include "game/basescreen/BaseSelectScreen.hpp"

namespace pv::game::qv19screen {

class SelectScreen : public BaseSelectScreen {
public:
    SelectScreen();

protected:
    void onSelectPlay() override;
};

}  // namespace pv::game::qv19screen
