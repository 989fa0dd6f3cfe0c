#pragma once
// The fixtures page of the franchise league, 2018 season.
#include "game/basescreen/BaseKROLevelScreen.hpp"
#include "game/kro18screen/data/KRO18Data.hpp"

namespace pv::game::kro18screen {

class LevelScreen : public BaseKROLevelScreen {
public:
    LevelScreen() : BaseKROLevelScreen(KRO18Data::key, "KRO Final Season 11") {}
};

}  // namespace pv::game::kro18screen
