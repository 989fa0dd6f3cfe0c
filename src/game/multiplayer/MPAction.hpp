#pragma once
// The actions of the two-player server's messages and of the commands the
// game sends it, by name in one place. Every message and command is a JSON
// object whose "action" names it; "socket_closed" is the lobby's own word to
// the match screen that the connection broke.

namespace pv::game::multiplayer {

struct MPAction {
    // Both ways: the keep-alive, the table list, a table's changed status.
    static constexpr const char *ACK = "AckAction", *TABLE = "TableAction", *TABLE_UPDATE = "TableUpdateAction";
    // The server's description of the table just joined.
    static constexpr const char* INIT = "InitAction";
    // Sitting down at a table and getting up again.
    static constexpr const char *JOIN = "JoinAction", *LEAVE = "LeaveAction";
    // The match: paired, the countdown with the players; each ball, the
    // opponent's; the verdict.
    static constexpr const char *GAME_BEGIN = "GameBeginAction", *GAME_TIMER = "GameTimerAction";
    static constexpr const char *PLAYER_SCORE = "PlayerScoreAction",
                                *OPPONENT_SCORE_UPDATE = "OpponentScoreUpdateAction";
    static constexpr const char* GAME_END = "GameEndAction";
    // From the lobby: the connection broke after a table was joined.
    static constexpr const char* SOCKET_CLOSED = "socket_closed";
};

}  // namespace pv::game::multiplayer
