#pragma once
// The training innings. Until it is built, it is a page that can be left:
// finishing or skipping removes it from the root.
#include "game/ScreenHost.hpp"
#include "game/basescreen/Screen.hpp"

namespace pv::game {

class TrainingGameScreen : public Screen {
public:
    TrainingGameScreen() { name = "TrainingGameScreen"; }
    // The mode string the menu parked for a skip.
    std::string parkedMode;
    // Finished or skipped: leaves for `target` and removes itself.
    void leave(const std::string& target);

protected:
    void build() override;
};

}  // namespace pv::game
