#include "Gateway.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/net/amf/Remoting.hpp"
#include "platform/runtime/Utf8.hpp"

namespace gameserver {

using pv::HttpReply;
using pv::amf::Value;

namespace {

Value faultObject(const std::string& code, const std::string& message) {
    return Value::object({{"faultCode", code}, {"faultString", message}, {"faultDetail", ""}});
}

const char* typeName(const Value& v) {
    switch (v.type()) {
        case pv::amf::Type::Undefined:
            return "undefined";
        case pv::amf::Type::Null:
            return "null";
        case pv::amf::Type::Bool:
            return "boolean";
        case pv::amf::Type::Integer:
            return "integer";
        case pv::amf::Type::Double:
            return "double";
        case pv::amf::Type::String:
            return "string";
        case pv::amf::Type::Date:
            return "date";
        case pv::amf::Type::Array:
            return "array";
        case pv::amf::Type::Object:
            return "object";
        case pv::amf::Type::ByteArray:
            return "bytearray";
    }
    return "unknown";
}

// Every text of a call (names of members included) as UTF-8: text that is not
// would be stored and handed to every later reader.
bool allUtf8(const Value& v) {
    auto members = [](const std::vector<pv::amf::Member>& ms) {
        return std::all_of(ms.begin(), ms.end(),
                           [](const pv::amf::Member& m) { return pv::isValidUtf8(m.first) && allUtf8(m.second); });
    };
    if (v.isString()) return pv::isValidUtf8(v.asString());
    if (const pv::amf::Array* a = v.arrayPtr())
        return std::all_of(a->dense.begin(), a->dense.end(), allUtf8) && members(a->assoc);
    if (const pv::amf::Object* o = v.objectPtr())
        return pv::isValidUtf8(o->className) && members(o->sealed) && members(o->dynamicMembers);
    return true;
}

std::vector<Value> argumentsOf(const pv::amf::Message& m) {
    if (const pv::amf::Array* a = m.body.arrayPtr()) return a->dense;
    if (!m.body.isNullish()) return {m.body};
    return {};
}

// Takes back what was done since the savepoint, and ends it.
void undoSavepoint(standin::Database& db, const std::string& name) {
    db.run("ROLLBACK TO " + name);
    db.run("RELEASE " + name);
}

// What a hostile envelope may cost to read: references may not expand it much
// beyond the size of a body.
const pv::amf::DecodeLimits kRequestLimits{32, size_t{4} << 20};

}  // namespace

HttpReply Gateway::handle(const pv::HttpRequest& request) {
    if (request.path == "/health") return HttpReply::text(200, "ok");
    if (request.path == kSignInPath) {
        if (!signIn_) return HttpReply::text(404, "no sign-in here\n");
        return signIn_->handle(request);
    }
    if (hooks_ && request.path == "/debug/calls" && request.method == "GET") return callLog();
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

// A write lock for the rest of the round. Taken at once (not on the first
// write) so that another process writing the same file cannot slip in between
// a call's reads and its writes.
void Gateway::openRound() {
    if (!db_.inTransaction()) db_.run("BEGIN IMMEDIATE");
}

bool Gateway::commitRound() {
    if (!db_.inTransaction()) return true;
    try {
        db_.run("COMMIT");
        return true;
    } catch (const std::exception&) {
        if (db_.inTransaction()) db_.run("ROLLBACK");
        return false;
    }
}

// The log of the calls, for tests: one savepoint for the whole request.
void Gateway::logCalls(const std::vector<pv::amf::Message>& messages) {
    openRound();
    db_.run("SAVEPOINT log");
    try {
        for (const pv::amf::Message& m : messages) {
            const std::vector<Value> args = argumentsOf(m);
            nlohmann::json types = nlohmann::json::array();
            for (const Value& a : args) types.push_back(typeName(a));
            std::string logged = pv::amf::toJson(Value::array(args)).dump();
            if (logged.size() > kMaxLoggedArgs)
                logged = nlohmann::json{{"notLogged", std::to_string(logged.size()) + " bytes"}}.dump();
            db_.run("INSERT INTO calls (method, args, types) VALUES (?, ?, ?)",
                    {pv::validUtf8(m.target), logged, types.dump()});
        }
        db_.run("DELETE FROM calls WHERE id <= (SELECT MAX(id) FROM calls) - ?",
                {static_cast<int64_t>(kMaxLoggedCalls)});
        db_.run("RELEASE log");
    } catch (...) {
        undoSavepoint(db_, "log");
        throw;
    }
}

// Every message is one call, run in its own savepoint, so a refused call
// changes nothing. A call that came with an Idempotency-Key and was carried out
// before (in this round too) is answered with its first result and not run again.
HttpReply Gateway::remoting(const pv::HttpRequest& request) {
    if (request.body.size() > kMaxBodyBytes)
        return HttpReply::text(413, "request larger than " + std::to_string(kMaxBodyBytes) + " bytes\n");
    // The same bytes as a request answered from the store alone, with nothing committed since.
    const std::string key = request.header("idempotency-key");
    const bool mayKeep = !hooks_ && key.empty() && !db_.inTransaction();
    if (mayKeep) {
        if (const auto version = db_.storeVersion(); version != keptAt_) {
            keptAnswers_.clear();
            keptAt_ = version;
        }
        const std::string_view asked(reinterpret_cast<const char*>(request.body.data()), request.body.size());
        if (auto kept = keptAnswers_.find(asked); kept != keptAnswers_.end()) {
            HttpReply reply;
            reply.contentType = pv::amf::kAmfContentType;
            reply.body = kept->second;
            return reply;
        }
    }

    auto messages = pv::amf::decodeRequest(request.body, kRequestLimits);
    if (!messages) return HttpReply::text(400, "bad AMF packet: " + messages.error() + "\n");
    if (messages->size() > kMaxMessages)
        return HttpReply::text(413, "more than " + std::to_string(kMaxMessages) + " messages in one envelope\n");
    if (hooks_) logCalls(*messages);

    if (!key.empty() && !Replies::usableKey(key)) return HttpReply::text(400, "unusable Idempotency-Key\n");
    const bool storeOnly = mayKeep && std::all_of(messages->begin(), messages->end(), [](const pv::amf::Message& m) {
                               return Methods::readsStoreOnly(m.target);
                           });

    std::vector<pv::amf::Message> replies;
    HttpReply reply;
    for (size_t i = 0; i < messages->size(); ++i) {
        const pv::amf::Message& m = (*messages)[i];
        const std::vector<Value> args = argumentsOf(m);
        auto fault = [&](const std::string& code, const std::string& message) {
            replies.push_back({pv::amf::statusTarget(m.response), "null", faultObject(code, message)});
        };
        if (!pv::isValidUtf8(m.target) || !pv::isValidUtf8(m.response) ||
            !std::all_of(args.begin(), args.end(), allUtf8)) {
            fault("Amfphp_Argument", "text must be UTF-8");
            continue;
        }
        // A write for a player runs only for that player's own token.
        if (SignIn::playerArgument(m.target)) {
            const std::string why = signIn_ ? signIn_->refusal(request, m.target, args) : "nobody can sign in here";
            if (!why.empty()) {
                fault("Amfphp_Auth", why);
                continue;
            }
        }
        std::optional<Hook> hook = hooks_ ? hooks_->take(m.target) : std::nullopt;
        if (hook && hook->mode == HookMode::Drop) {
            reply.dropConnection = true;
            reply.afterCommit = db_.inTransaction();  // the calls before it stand
            return reply;
        }
        if (hook && hook->mode == HookMode::Null) {
            replies.push_back({pv::amf::resultTarget(m.response), "null", nullptr});
            continue;
        }
        if (hook && hook->mode == HookMode::Fault) {
            fault("Amfphp_Test", "fault on request");
            continue;
        }
        if (hook && hook->mode == HookMode::Late) reply.releaseWhen = hooks_->releaseCondition(*hook);
        const std::string callKey = key.empty() ? key : messages->size() == 1 ? key : key + "#" + std::to_string(i);
        if (!callKey.empty()) {
            if (auto earlier = replies_.find(callKey)) {
                if (earlier->method != m.target)
                    fault("Amfphp_Argument", "Idempotency-Key already used for another call");
                else replies.push_back({pv::amf::resultTarget(m.response), "null", earlier->result});
                continue;
            }
        }
        // Outside the round's transaction a savepoint is a read transaction of its own.
        try {
            if (Methods::writes(m.target) || !callKey.empty()) openRound();
            db_.run("SAVEPOINT call");
        } catch (const std::exception& e) {
            fault("Amfphp_Server", e.what());
            continue;
        }
        try {
            Value result = methods_.call(m.target, args);
            if (!callKey.empty()) replies_.keep(callKey, m.target, result);
            db_.run("RELEASE call");
            replies.push_back({pv::amf::resultTarget(m.response), "null", result});
        } catch (const Fault& f) {
            undoSavepoint(db_, "call");
            fault(f.code, f.what());
        } catch (const std::exception& e) {
            undoSavepoint(db_, "call");
            fault("Amfphp_Server", e.what());
        }
        if (hook && hook->mode == HookMode::Lost) {
            // Carried out and committed; the answer is lost on the way.
            reply.dropConnection = true;
            reply.afterCommit = db_.inTransaction();
            return reply;
        }
    }
    reply.contentType = pv::amf::kAmfContentType;
    reply.body = pv::amf::encodeResponse(replies);
    reply.afterCommit = db_.inTransaction();
    if (storeOnly && !reply.afterCommit) {
        if (keptAnswers_.size() >= kMaxKeptAnswers) keptAnswers_.clear();
        keptAnswers_.emplace(std::string(request.body.begin(), request.body.end()), reply.body);
    }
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
