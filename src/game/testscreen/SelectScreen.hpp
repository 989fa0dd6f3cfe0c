#pragma once
// The test-match team selection: 14 teams in two rows of 7, no overs, no
// skill (a test innings is always expert) and no hint.
#include "game/basescreen/BaseSelectScreen.hpp"

namespace pv::game::testscreen {

class SelectScreen : public BaseSelectScreen {
public:
    SelectScreen();

protected:
    void build() override;
    void onSelectPlay() override;
};

}  // namespace pv::game::testscreen
