#pragma once
// The fixtures page of the franchise league, 2019 season.
#include "game/basescreen/BaseKROLevelScreen.hpp"
#include "game/kro19screen/data/KRO19Data.hpp"

namespace pv::game::kro19screen {

class LevelScreen : public BaseKROLevelScreen {
public:
    LevelScreen() : BaseKROLevelScreen(KRO19Data::key, "KRO Final Season 12") {}
};

}  // namespace pv::game::kro19screen
