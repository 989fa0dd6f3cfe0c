#pragma once
// The star counter in a top corner. It hears "UPDATE_STARS" only while shown.
#include "game/basescreen/Screen.hpp"

namespace pv::game {

class StarHud : public Screen {
public:
    StarHud() { name = "StarHud"; }
    const std::string& alignType() const { return alignType_; }

protected:
    void onShow() override;
    void onHide() override;

private:
    ListenerId listener_ = 0;
    std::string alignType_ = "right";
};

}  // namespace pv::game
