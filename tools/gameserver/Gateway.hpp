#pragma once
#include "Hooks.hpp"
#include "Methods.hpp"
#include "Sql.hpp"
#include "platform/net/MiniHttpServer.hpp"

namespace gameserver {

inline constexpr const char* kGatewayPath = "/qv_amfphp/Amfphp/";

// The HTTP side: the remoting gateway, a health check, the log of received
// calls for tests ("GET /debug/calls"), and the test hooks when given.
class Gateway {
public:
    Gateway(Database& db, Methods& methods, Hooks* hooks = nullptr) : db_(db), methods_(methods), hooks_(hooks) {}
    pv::HttpReply handle(const pv::HttpRequest& request);

private:
    pv::HttpReply remoting(const pv::HttpRequest& request);
    pv::HttpReply callLog();

    Database& db_;
    Methods& methods_;
    Hooks* hooks_;
};

}  // namespace gameserver
