#pragma once
// The events the game broadcasts on the stage (and the messages they carry),
// by name in one place; the navigation strings are in EventName.hpp.

namespace pv::game {

struct GameEvent {
    // The star counter: with `alignType` "left" or "right" it moves to that
    // top corner; without, it redraws the balance (and stores it when changed).
    static constexpr const char* UPDATE_STARS = "UPDATE_STARS";
    // The back key during a match.
    static constexpr const char* GAME_PAUSE = "GAME_PAUSE";
    // Rewarded videos: one became available or not; how a shown one ended.
    static constexpr const char* VIDEO_REWARD_AVAILABLE = "VIDEO_REWARD_AVAILABLE";
    static constexpr const char* VIDEO_REWARD_STATUS = "VIDEO_REWARD_STATUS";
    // Two-player commands from the match screen to the lobby, and the
    // server's messages from the lobby to the match screen.
    static constexpr const char* SOCKET_REQUEST = "SOCKET_REQUEST";
    static constexpr const char* SOCKET_RESPONSE = "SOCKET_RESPONSE";
    // Messages with a host application, carried in `msg`.
    static constexpr const char* CHILD_MESSAGE = "CHILD_MESSAGE";
    static constexpr const char* ADD_COMMON_LIB = "ADD_COMMON_LIB";
    static constexpr const char* KILL_INSTALLER = "KILL_INSTALLER";
    static constexpr const char* CHILD_ASSESTS_PROGRESS = "CHILD_ASSESTS_PROGRESS";
    // Within a match screen: its target card went away; its trophy animation ended.
    static constexpr const char* CHASE_REMOVED = "CHASE_REMOVED";
    static constexpr const char* CUP_ANIMATION_COMPLETED = "CUP_ANIMATION_COMPLETED";
    // The social sign-in.
    static constexpr const char* FB_SIGNED_IN = "FB_SIGNED_IN";
    static constexpr const char* FB_SIGNED_OUT = "FB_SIGNED_OUT";
};

}  // namespace pv::game
