#pragma once
#include "Hooks.hpp"
#include "Methods.hpp"
#include "Replies.hpp"
#include "SignIn.hpp"
#include "Sql.hpp"
#include "platform/net/MiniHttpServer.hpp"
#include "platform/net/amf/Remoting.hpp"

namespace gameserver {

inline constexpr const char* kGatewayPath = "/qv_amfphp/Amfphp/";

// The HTTP side: the remoting gateway, the players' sign-in (see SignIn.hpp)
// and a health check; with the test hooks
// also the hooks and the log of received calls ("GET /debug/calls"), which
// keeps the latest kMaxLoggedCalls calls and nothing at all without hooks.
class Gateway {
public:
    static constexpr size_t kMaxMessages = 32;         // per envelope; the game sends one
    static constexpr size_t kMaxBodyBytes = 256 << 10;  // of a request
    static constexpr size_t kMaxLoggedCalls = 1000;
    static constexpr size_t kMaxLoggedArgs = 16 << 10;  // bytes of one call's logged arguments

    // Without `signIn` nobody can sign in and every call that writes for a player is refused.
    Gateway(Database& db, Methods& methods, Hooks* hooks = nullptr, SignIn* signIn = nullptr)
        : db_(db), methods_(methods), hooks_(hooks), signIn_(signIn), replies_(db) {}
    pv::HttpReply handle(const pv::HttpRequest& request);

private:
    pv::HttpReply remoting(const pv::HttpRequest& request);
    pv::HttpReply callLog();
    void logCalls(const std::vector<pv::amf::Message>& messages);

    Database& db_;
    Methods& methods_;
    Hooks* hooks_;
    SignIn* signIn_;
    Replies replies_;
};

}  // namespace gameserver
