#pragma once
// The test-match container: the selection page while no team is chosen, else
// the innings; its "level_page" (the selection's Play, the result's Next)
// starts the next innings with the same team.
#include "game/basescreen/BaseMainScreen.hpp"

namespace pv::game::testscreen {

class TestMainScreen : public BaseMainScreen {
public:
    TestMainScreen();
    void setDynamicData(const std::string& data) override;

protected:
    void setScreen() override;
    void showFirstPage() override;
    void showLevelScreen() override { showGameScreen(); }
};

}  // namespace pv::game::testscreen
