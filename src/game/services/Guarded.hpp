#pragma once
// Platform services never fail their callers: what goes wrong inside one is
// swallowed and the wrapper carries on as it was.
#include <exception>

namespace pv::game::services {

template <class F>
void guarded(F&& fn) noexcept {
    try {
        fn();
    } catch (...) {}
}

}  // namespace pv::game::services
