#pragma once
// The names of the events the platform layer dispatches: touches, keys, the
// application's activation, buttons and scroll lists. Listeners name them
// through these constants, never as written-out strings.

namespace pv::EventType {

inline constexpr const char* TOUCH = "touch";                     // a touch began, moved or ended on a node
inline constexpr const char* TRIGGERED = "triggered";             // a button was tapped
inline constexpr const char* CHANGE = "change";                   // a toggle or control changed its value
inline constexpr const char* KEY_DOWN = "keyDown";                // a system key (back, menu, home)
inline constexpr const char* KEY_UP = "keyUp";                    // a desktop key was let go
inline constexpr const char* ACTIVATE = "activate";               // the application came to the foreground
inline constexpr const char* DEACTIVATE = "deactivate";           // the application went to the background
inline constexpr const char* SCROLL = "scroll";                   // a scroll list moved
inline constexpr const char* SCROLL_START = "scrollStart";        // a scroll list began to move
inline constexpr const char* SCROLL_COMPLETE = "scrollComplete";  // a scroll list came to rest

}  // namespace pv::EventType
