#include "game/util/TopAlert.hpp"

namespace pv::game {

TopAlert* TopAlert::mc = nullptr;

std::unique_ptr<TopAlert> TopAlert::create() {
    auto alert = std::make_unique<TopAlert>();
    mc = alert.get();
    return alert;
}

TopAlert::~TopAlert() {
    if (mc == this) mc = nullptr;
}

}  // namespace pv::game
