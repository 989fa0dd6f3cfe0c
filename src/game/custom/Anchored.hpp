#pragma once
// `position` (anchor, x offset, y offset), which every widget of the kit has.
#include <string>

#include "game/custom/MultiAlign.hpp"
#include "platform/display/Node.hpp"

namespace pv::game {

template <class Base>
class Anchored : public Base {
public:
    using Base::Base;

    void position(const std::string& anchor, double adjustXPos = 0, double adjustYPos = 0) {
        Vec2 p = anchorPoint(anchor, adjustXPos, adjustYPos);
        this->setPosition(p.x, p.y);
    }

protected:
    // The widget's size as placement measures it (buttons measure their skin).
    virtual Vec2 placementSize() const { return {this->width(), this->height()}; }
    Vec2 anchorPoint(const std::string& anchor, double dx, double dy) const {
        Vec2 size = placementSize();
        Vec2 p = MultiAlign::getMultiPos(anchor, size.x, size.y);
        return {p.x + dx, p.y + dy};
    }
};

}  // namespace pv::game
