#pragma once
// Puts a transform computed by the batting core onto a display node, marking
// the frame dirty only when something moved (idle frames are not redrawn).
#include "platform/display/Node.hpp"

namespace pv::game {

inline bool sameTransform(const Transform2D& a, const Transform2D& b) {
    return a.x == b.x && a.y == b.y && a.scaleX == b.scaleX && a.scaleY == b.scaleY && a.rotation == b.rotation &&
           a.pivotX == b.pivotX && a.pivotY == b.pivotY;
}

inline void copyTransform(Node& node, const Transform2D& t) {
    if (!sameTransform(node.transform(), t)) node.setTransform(t);
}

}  // namespace pv::game
