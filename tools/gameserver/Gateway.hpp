#pragma once
#include "Methods.hpp"
#include "Sql.hpp"
#include "platform/net/MiniHttpServer.hpp"

namespace gameserver {

inline constexpr const char* kGatewayPath = "/qv_amfphp/Amfphp/";

// The HTTP side: the remoting gateway, a health check, and the log of received
// calls for tests ("GET /debug/calls").
class Gateway {
public:
    Gateway(Database& db, Methods& methods) : db_(db), methods_(methods) {}
    pv::HttpReply handle(const pv::HttpRequest& request);

private:
    pv::HttpReply remoting(const pv::HttpRequest& request);
    pv::HttpReply callLog();

    Database& db_;
    Methods& methods_;
};

}  // namespace gameserver
