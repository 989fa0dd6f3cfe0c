#include "game/StarHud.hpp"

#include "platform/display/Stage.hpp"

namespace pv::game {

void StarHud::onShow() {
    if (!stage()) return;
    listener_ = stage()->broadcasts().addEventListener("UPDATE_STARS", [this](Event& e) {
        if (e.data.is_object() && e.data.contains("alignType") && e.data["alignType"].is_string())
            alignType_ = e.data["alignType"].get<std::string>();
    });
}

void StarHud::onHide() {
    if (stage() && listener_) stage()->broadcasts().removeEventListener(listener_);
    listener_ = 0;
}

}  // namespace pv::game
