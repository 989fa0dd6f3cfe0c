#pragma once
// A development aid until the modes host their own match screens:
// `pitchvale --dev-match` opens, right after start-up, a default match (six
// balls, target 6, three wickets) in this tiny container. Its result screen's
// buttons, and the back key's "Yes", lead back to the menu.
//
// Headless scripts get two commands for it:
//   match-ball X     runs frames until the next ball comes in to x <= X
//                    (then `tap` swings at it), or until the result screen;
//   match-state S    runs frames until the match is in state S (Countdown,
//                    Batting, ReviewOffered, Result, ...).
// Each gives up, failing the script, after 30 s of game time.
#include "game/ScreenHost.hpp"
#include "game/basescreen/BaseGameScreen.hpp"

namespace pv::game {

class EngineRoot;

// The match of the development container: the base innings, announced by the target card.
class DevGameScreen : public BaseGameScreen {
public:
    DevGameScreen();

protected:
    void onShow() override;
};

class DevMatchHost : public Screen, public ScreenHost {
public:
    DevMatchHost() { name = "DevMatchHost"; }

    // Opens the container once the root is ready, and adds the script commands.
    static void install(EngineRoot& root);

    void communicatorEvent(const std::string& eventStr) override;
    void storeToSO(const std::string& dName, const nlohmann::json& dObj) override;
    void setStarHudVisible(bool v) override;
    void setCommonBgVisible(bool v) override;

    DevGameScreen* match() const { return match_; }

protected:
    void build() override;
    void onShow() override;
    void onHide() override;

private:
    void leave();
    DevGameScreen* match_ = nullptr;
};

}  // namespace pv::game
