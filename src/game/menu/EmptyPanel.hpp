#pragma once
// A tab's content that has nothing to show yet: the panel's title and a line
// saying so, in the panel's place (on a dim strip of its own, unless the menu
// draws the backing).
#include <string>

#include "game/MenuPanel.hpp"

namespace pv {
class TextField;
}

namespace pv::game::menu {

class EmptyPanel : public MenuPanel {
public:
    enum class Area { Board, Wide };  // the board beside the sub-tabs, or the whole width
    EmptyPanel(std::string title, std::string message, Area area);

    void onAddedToStage() override;
    void describe(nlohmann::json& j) const override;

    const std::string& title() const { return title_; }
    const std::string& message() const { return message_; }

protected:
    void setTitle(const std::string& title);
    void setMessage(const std::string& message);

private:
    std::string title_, message_;
    Area area_;
    TextField* titleField_ = nullptr;
    TextField* messageField_ = nullptr;
    bool built_ = false;
};

}  // namespace pv::game::menu
