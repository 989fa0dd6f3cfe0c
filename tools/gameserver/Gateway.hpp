#pragma once
#include <unordered_map>

#include "Hooks.hpp"
#include "Methods.hpp"
#include "Replies.hpp"
#include "SignIn.hpp"
#include "../common/Sql.hpp"
#include "platform/net/MiniHttpServer.hpp"
#include "platform/net/amf/Remoting.hpp"

namespace gameserver {

inline constexpr const char* kGatewayPath = "/qv_amfphp/Amfphp/";

// The HTTP side: the remoting gateway, the players' sign-in (see SignIn.hpp)
// and a health check; with the test hooks
// also the hooks and the log of received calls ("GET /debug/calls"), which
// keeps the latest kMaxLoggedCalls calls and nothing at all without hooks.
//
// The calls that change something and arrive in one poll round of the server
// share one transaction, each call in a savepoint of its own (a refused call
// changes nothing, the others stand); the server runs commitRound before it
// writes any answer of the round, so no client hears of a change that a crash
// could still take back. Calls that only read run alone while no write is open.
//
// Requests of calls whose answers follow from the stored data alone (the
// rankings, the live fixtures) are answered from the answer given to the same
// bytes before, for as long as nothing has been committed since, here or by
// another process sharing the file. Not with the test hooks: each call is logged.
class Gateway {
public:
    static constexpr size_t kMaxMessages = 32;          // per envelope; the game sends one
    static constexpr size_t kMaxBodyBytes = 256 << 10;  // of a request
    static constexpr size_t kMaxLoggedCalls = 1000;
    static constexpr size_t kMaxLoggedArgs = 16 << 10;  // bytes of one call's logged arguments
    static constexpr size_t kMaxKeptAnswers = 64;

    // Without `signIn` nobody can sign in and every call that writes for a player is refused.
    Gateway(standin::Database& db, Methods& methods, Hooks* hooks = nullptr, SignIn* signIn = nullptr)
        : db_(db), methods_(methods), hooks_(hooks), signIn_(signIn), replies_(db) {}
    pv::HttpReply handle(const pv::HttpRequest& request);
    // Makes the round's changes durable; false when they could not be (and are gone).
    bool commitRound();

private:
    pv::HttpReply remoting(const pv::HttpRequest& request);
    pv::HttpReply callLog();
    void logCalls(const std::vector<pv::amf::Message>& messages);
    void openRound();

    standin::Database& db_;
    Methods& methods_;
    Hooks* hooks_;
    SignIn* signIn_;
    Replies replies_;
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    // Request body -> answer body.
    std::unordered_map<std::string, std::vector<uint8_t>, TextHash, std::equal_to<>> keptAnswers_;
    std::pair<int64_t, int64_t> keptAt_{-1, -1};  // the store's version they were made at
};

}  // namespace gameserver
