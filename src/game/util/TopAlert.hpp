#pragma once
// The slide-in alert of a waiting two-player opponent. One instance, `mc`,
// made by the class itself and added to the root; it starts hidden.
#include "game/basescreen/Screen.hpp"

namespace pv::game {

class TopAlert : public Screen {
public:
    TopAlert() { name = "TopAlert"; }
    static TopAlert* mc;  // set while the instance is on the tree
    static std::unique_ptr<TopAlert> create();
    ~TopAlert() override;
};

}  // namespace pv::game
