#pragma once
// A development aid until the modes host their own match screens:
// `pitchvale --dev-match` opens, right after start-up, a default match (six
// balls, target 6, three wickets) in this tiny container. Its result screen's
// buttons, and the back key's "Yes", lead back to the menu.
//
// Headless scripts play it with `match-ball` and `match-state`
// (MatchScriptCommands.hpp), as they play any other match.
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

    // Opens the container once the root is ready.
    static void install(EngineRoot& root);

    using ScreenHost::communicatorEvent;
    void communicatorEvent(Navigation to) override;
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
