#pragma once
// The page a container shows where one of its mode's pages is not built yet:
// it says so, and its button leads back to the menu.
#include <memory>
#include <string>

#include "game/basescreen/Screen.hpp"

namespace pv::game {

class CustomButton;

class PendingPage : public Screen {
public:
    // `role` names the page it stands for ("LevelScreen", "GameScreen").
    PendingPage(std::string role, std::string title, std::string message);
    const std::string& message() const { return message_; }
    CustomButton* menuButton() const { return menuBtn_; }
    void describe(nlohmann::json& j) const override { j["text"] = title_ + "\n" + message_; }

protected:
    void build() override;

private:
    std::string title_;
    std::string message_;
    CustomButton* menuBtn_ = nullptr;
};

}  // namespace pv::game

namespace pv::game {

// Stand-ins for a mode's fixtures page and match screen, named as the pages
// they stand for.
std::unique_ptr<PendingPage> pendingLevelPage(const std::string& modeTitle);
std::unique_ptr<PendingPage> pendingGameScreen(const std::string& modeTitle);

}  // namespace pv::game
