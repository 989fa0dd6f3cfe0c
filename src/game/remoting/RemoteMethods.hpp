#pragma once
// The eleven remote methods of the game server's "pitchvale" service: full
// names, how many arguments each takes, whether the player is told when a
// call fails, and which argument names the player a write is for (such a call
// carries the player's access token). What each caller sends and reads is the
// caller's own matter; the career report's argument list, shared by three
// callers, is built here.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/amf/Value.hpp"

namespace pv::game {
class UserData;
}

namespace pv::game::remoting {

class RemoteConnectionService;

inline constexpr const char* kServiceName = "pitchvale";

namespace method {
inline constexpr const char* updateNewUser = "pitchvale.updateNewUser";
inline constexpr const char* updateUserScore = "pitchvale.updateUserScore";
inline constexpr const char* updateScore = "pitchvale.updateScore";
inline constexpr const char* getRank = "pitchvale.getRank";
inline constexpr const char* getTopper = "pitchvale.getTopper";
inline constexpr const char* getUserRank = "pitchvale.getUserRank";
inline constexpr const char* getLive = "pitchvale.getLive";
inline constexpr const char* getLiveStream = "pitchvale.getLiveStream";
inline constexpr const char* updateLiveScore = "pitchvale.updateLiveScore";
inline constexpr const char* updateLiveScoreFB = "pitchvale.updateLiveScoreFB";
inline constexpr const char* updateDailySpin = "pitchvale.updateDailySpin";
}  // namespace method

inline constexpr int kNoPlayer = -1;

struct RemoteMethod {
    std::string_view name;
    size_t argCount;
    bool warns;                 // a failed call shows the toast (the reads stay silent)
    int playerArg = kNoPlayer;  // the argument holding the social id it writes for
};

inline constexpr std::array<RemoteMethod, 11> kRemoteMethods{{
    {method::updateNewUser, 4, true, 0},
    {method::updateUserScore, 18, true, 0},
    {method::updateScore, 3, true},
    {method::getRank, 1, false},
    {method::getTopper, 0, false},
    {method::getUserRank, 1, false},
    {method::getLive, 0, false},
    {method::getLiveStream, 0, false},
    {method::updateLiveScore, 3, true},
    {method::updateLiveScoreFB, 4, true, 3},
    {method::updateDailySpin, 1, true, 0},
}};

// The entry of a full method name; null for names not in the table.
const RemoteMethod* findRemoteMethod(std::string_view name);

// The social id a call of `method` writes for; empty for reads and for the
// writes that name nobody.
std::string playerOfCall(std::string_view method, const std::vector<amf::Value>& args);

// A new connection on the current gateway for a call of `method`, listening
// for nothing yet, with the result announced under
// "RemoteConnectionServiceEventReady" and the warning set by the table.
std::unique_ptr<RemoteConnectionService> openConnection(std::string_view method);

// One innings as the career report carries it, after the career update.
struct CareerReport {
    int64_t runs = 0;
    int64_t balls = 0;
    int64_t innings = 0;
    int64_t wickets = 0;
    int64_t played = 1;
    int64_t won = 0;        // 0 or 1
    double highScore = 0;   // the career high score, negative = not out
    int64_t trophyNow = 0;  // a tournament won for the first time now: 0 or 1
    int64_t fours = 0;
    int64_t sixes = 0;
    int64_t fifties = 0;
    int64_t hundreds = 0;
    int64_t starsEarned = 0;
};

// The 18 arguments of "pitchvale.updateUserScore", in order: the player's
// social id, name, e-mail and country, the twelve numbers of the report (the
// high score as a Number, the others whole), and the trophies as JSON text.
std::vector<amf::Value> userScoreArgs(const UserData& user, const CareerReport& report);

}  // namespace pv::game::remoting
