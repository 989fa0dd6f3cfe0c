#include "Gateway.hpp"

#include <nlohmann/json.hpp>

#include "platform/net/amf/Remoting.hpp"

namespace gameserver {

using pv::HttpReply;
using pv::amf::Value;

namespace {

Value faultObject(const std::string& code, const std::string& message) {
    return Value::object({{"faultCode", code}, {"faultString", message}, {"faultDetail", ""}});
}

}  // namespace

HttpReply Gateway::handle(const pv::HttpRequest& request) {
    if (request.path == "/health") return HttpReply::text(200, "ok");
    if (request.path == "/debug/calls" && request.method == "GET") return callLog();
    if (request.path == kGatewayPath || request.path + "/" == kGatewayPath) {
        if (request.method != "POST") return HttpReply::text(405, "POST AMF packets here\n");
        return remoting(request);
    }
    return HttpReply::text(404, "not found\n");
}

// Every message is one call. Each is logged first, then run in its own
// transaction, so a refused call changes nothing but the log.
HttpReply Gateway::remoting(const pv::HttpRequest& request) {
    auto messages = pv::amf::decodeRequest(request.body);
    if (!messages) return HttpReply::text(400, "bad AMF packet: " + messages.error() + "\n");

    std::vector<pv::amf::Message> replies;
    for (const pv::amf::Message& m : *messages) {
        std::vector<Value> args;
        if (const pv::amf::Array* a = m.body.arrayPtr())
            args = a->dense;
        else if (!m.body.isNullish())
            args.push_back(m.body);
        db_.run("INSERT INTO calls (method, args) VALUES (?, ?)",
                {m.target, pv::amf::toJson(Value::array(args)).dump()});
        try {
            db_.exec("BEGIN");
            Value result = methods_.call(m.target, args);
            db_.exec("COMMIT");
            replies.push_back({pv::amf::resultTarget(m.response), "null", result});
        } catch (const Fault& f) {
            db_.exec("ROLLBACK");
            replies.push_back({pv::amf::statusTarget(m.response), "null", faultObject(f.code, f.what())});
        } catch (const std::exception& e) {
            db_.exec("ROLLBACK");
            replies.push_back({pv::amf::statusTarget(m.response), "null", faultObject("Amfphp_Server", e.what())});
        }
    }
    HttpReply reply;
    reply.contentType = pv::amf::kAmfContentType;
    reply.body = pv::amf::encodeResponse(replies);
    return reply;
}

HttpReply Gateway::callLog() {
    nlohmann::json calls = nlohmann::json::array();
    auto q = db_.query("SELECT method, args FROM calls ORDER BY id");
    while (q.step())
        calls.push_back({{"method", q.text(0)}, {"args", nlohmann::json::parse(q.text(1), nullptr, false)}});
    return HttpReply::text(200, calls.dump(), "application/json");
}

}  // namespace gameserver
