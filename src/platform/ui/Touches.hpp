#pragma once
// Taking a touch over. A container that claims a touch for itself (a scroll list
// that starts to drag) tells the nodes under the finger to forget it, so that a
// button pressed at the start of the drag does not fire when it ends.
#include "platform/display/Node.hpp"

namespace pv {

// Bubbles from the touch's target; `touch` holds the touch being taken over.
inline constexpr const char* kTouchCancel = "touchCancel";

inline void cancelTouch(const Touch& t) {
    if (!t.target) return;
    Event e(kTouchCancel, nullptr, true);
    e.touch = t;
    t.target->dispatchEvent(e);
}

}  // namespace pv
