#pragma once
// Who may write for a player. The game signs in at POST /social/signin with
// the player's profile and its device credential,
//   {"id", "name", "email", "location", "credential"}
// and gets an access token for the id, signed with the servers' shared secret:
//   200 {"token": "...", "expiresAt": seconds since the epoch, "expiresIn": seconds}
//   403 {"error": "<a message for the player>"}   another device holds the id
//   400 {"error": "..."}                           not a sign-in
// The first sign-in of an id registers its credential (only its SHA-256 is
// kept); every later one must present the same credential.
//
// Every remote call that writes for a social id carries the token as
// "Authorization: Bearer <token>"; `authorize` says whether a call may run.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Methods.hpp"
#include "../common/Sql.hpp"
#include "platform/net/MiniHttpServer.hpp"
#include "platform/net/amf/Value.hpp"

namespace gameserver {

inline constexpr const char* kSignInPath = "/social/signin";

class SignIn {
public:
    static constexpr int64_t kTokenLifeSeconds = 3600;
    static constexpr size_t kMaxBodyBytes = 4096;
    static constexpr const char* kOtherDevice = "This account is already signed in on another device.";

    // `clock` is the server's (--now fixes it).
    SignIn(standin::Database& db, std::string secret, Methods::Clock clock);

    pv::HttpReply handle(const pv::HttpRequest& request);

    // The argument of `method` that names the player it writes for, if it writes for one.
    static std::optional<size_t> playerArgument(std::string_view method);
    // Why the call may not run (empty: it may): a call that writes for a
    // player must carry a valid token for the id it names.
    std::string refusal(const pv::HttpRequest& request, const std::string& method,
                        const std::vector<pv::amf::Value>& args) const;

private:
    standin::Database& db_;
    std::string secret_;
    Methods::Clock clock_;
};

}  // namespace gameserver
