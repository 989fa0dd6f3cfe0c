/*
 * Looks a remote method up by its full name in a fixed table and takes from the entry which
 * argument names the player and whether a failed call warns. A name outside the table still gets a
 * connection, with its warning left on, and counts as naming no player.
 */
#include "game/remoting/RemoteMethods.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "game/data/UserData.hpp"
#include "game/remoting/Gateway.hpp"
#include "game/remoting/RemoteConnectionService.hpp"

namespace pv::game::remoting {

const RemoteMethod* findRemoteMethod(std::string_view name) {
    auto it = std::find_if(kRemoteMethods.begin(), kRemoteMethods.end(),
                           [&](const RemoteMethod& m) { return m.name == name; });
    return it == kRemoteMethods.end() ? nullptr : &*it;
}

std::string playerOfCall(std::string_view method, const std::vector<amf::Value>& args) {
    const RemoteMethod* entry = findRemoteMethod(method);
    if (!entry || entry->playerArg == kNoPlayer) return {};
    // For "pitchvale.updateLiveScoreFB" the index is 3, so a call with only three arguments yields
    // an empty string instead of reading past the end.
    const auto at = static_cast<size_t>(entry->playerArg);
    return at < args.size() && args[at].isString() ? args[at].asString() : std::string();
}

std::unique_ptr<RemoteConnectionService> openConnection(std::string_view method) {
    auto connection = std::make_unique<RemoteConnectionService>(Gateway::gatewayURL(), RemoteConnectionService::READY);
    const RemoteMethod* entry = findRemoteMethod(method);
    connection->disableWarning = entry && !entry->warns;
    return connection;
}

std::vector<amf::Value> userScoreArgs(const UserData& user, const CareerReport& r) {
    // Made an object up front so that a player without trophies sends "{}" and not "null".
    nlohmann::json trophies = nlohmann::json::object();
    for (const auto& [key, won] : user.TROPHY_DATA)
        if (won) trophies[key] = true;
    // Order is the contract: four identity fields, thirteen numbers, then the trophy text, which
    // makes the 18 the table states.
    return {user.FB_ID, user.FB_NAME, user.EMAIL_ID, user.COUNTRY, r.runs,        r.balls,
            r.innings,  r.wickets,    r.played,      r.won,        r.highScore,   r.trophyNow,
            r.fours,    r.sixes,      r.fifties,     r.hundreds,   r.starsEarned, trophies.dump()};
}

}  // namespace pv::game::remoting
