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

const char* typeName(const Value& v) {
    switch (v.type()) {
    case pv::amf::Type::Undefined: return "undefined";
    case pv::amf::Type::Null: return "null";
    case pv::amf::Type::Bool: return "boolean";
    case pv::amf::Type::Integer: return "integer";
    case pv::amf::Type::Double: return "double";
    case pv::amf::Type::String: return "string";
    case pv::amf::Type::Date: return "date";
    case pv::amf::Type::Array: return "array";
    case pv::amf::Type::Object: return "object";
    case pv::amf::Type::ByteArray: return "bytearray";
    }
    return "unknown";
}

}  // namespace

HttpReply Gateway::handle(const pv::HttpRequest& request) {
    if (request.path == "/health") return HttpReply::text(200, "ok");
    if (request.path == "/debug/calls" && request.method == "GET") return callLog();
    if (hooks_ && request.method == "POST") {
        if (request.path == "/debug/next") return hooks_->add(request);
        if (request.path == "/debug/release") return hooks_->release();
    }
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
    HttpReply reply;
    for (const pv::amf::Message& m : *messages) {
        std::vector<Value> args;
        if (const pv::amf::Array* a = m.body.arrayPtr())
            args = a->dense;
        else if (!m.body.isNullish())
            args.push_back(m.body);
        nlohmann::json types = nlohmann::json::array();
        for (const Value& a : args) types.push_back(typeName(a));
        db_.run("INSERT INTO calls (method, args, types) VALUES (?, ?, ?)",
                {m.target, pv::amf::toJson(Value::array(args)).dump(), types.dump()});
        std::optional<Hook> hook = hooks_ ? hooks_->take(m.target) : std::nullopt;
        if (hook && hook->mode == HookMode::Drop) {
            reply.dropConnection = true;
            return reply;
        }
        if (hook && hook->mode == HookMode::Null) {
            replies.push_back({pv::amf::resultTarget(m.response), "null", nullptr});
            continue;
        }
        if (hook && hook->mode == HookMode::Fault) {
            replies.push_back({pv::amf::statusTarget(m.response), "null", faultObject("Amfphp_Test", "fault on request")});
            continue;
        }
        if (hook && hook->mode == HookMode::Late) reply.releaseWhen = hooks_->releaseCondition(*hook);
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
    reply.contentType = pv::amf::kAmfContentType;
    reply.body = pv::amf::encodeResponse(replies);
    return reply;
}

HttpReply Gateway::callLog() {
    nlohmann::json calls = nlohmann::json::array();
    auto q = db_.query("SELECT method, args, types FROM calls ORDER BY id");
    while (q.step())
        calls.push_back({{"method", q.text(0)},
                         {"args", nlohmann::json::parse(q.text(1), nullptr, false)},
                         {"types", nlohmann::json::parse(q.text(2), nullptr, false)}});
    return HttpReply::text(200, calls.dump(), "application/json");
}

}  // namespace gameserver
