#pragma once
// The page a container shows where its real pages are not built yet: a panel
// with the page's title, honest about having nothing to show.
#include <string>

#include "game/basescreen/Screen.hpp"

namespace pv::game {

class EmptyPage : public CustomSprite {
public:
    EmptyPage(std::string title, std::string role);
    const std::string& title() const { return title_; }
    void describe(nlohmann::json& j) const override { j["text"] = title_; }
    void onAddedToStage() override;

private:
    std::string title_;
    bool built_ = false;
};

}  // namespace pv::game
