#pragma once
// The star counter in a top corner. It hears "UPDATE_STARS" only while shown,
// and is where a changed balance is written to the local store.
#include "game/basescreen/Screen.hpp"

namespace pv {
class TextField;
}

namespace pv::game {

class StarHud : public Screen {
public:
    StarHud() { name = "StarHud"; }
    const std::string& shownCount() const;
    Node* starLabel() const { return label_; }
    Node* countText() const;

protected:
    void build() override;
    void onShow() override;

private:
    void onUpdateStars(const nlohmann::json& payload);
    void redraw();
    CustomImage* label_ = nullptr;
    TextField* count_ = nullptr;
};

}  // namespace pv::game
