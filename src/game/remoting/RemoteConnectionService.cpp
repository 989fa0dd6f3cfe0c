/*
 * Carries a remoting call from `send` to its announcement. `send` numbers the call and asks for a
 * token when it writes for a player; `post` encodes it and files the HTTP request in `pending_`
 * under that number. `onReply` takes the entry out and routes the outcome to `onResult`, `onFault`
 * or `onNetStatus`, which all go through `announce`. Listeners run there and may destroy the
 * connection, so code after an announcement must check its return value before touching a member.
 */
#include "game/remoting/RemoteConnectionService.hpp"

#include <optional>

#include "game/remoting/Gateway.hpp"
#include "game/remoting/RemoteMethods.hpp"
#include "game/util/CommonMethods.hpp"
#include "platform/net/amf/Remoting.hpp"

namespace pv::game::remoting {

namespace {

// One AMF call posted to the gateway; 0 when it could not be encoded
// (`tooLong`) or started.
HttpRequestId postCall(Gateway& gateway, const std::string& url, const std::string& method, const std::string& uri,
                       const std::vector<amf::Value>& args, unsigned encoding, HttpHeaders headers,
                       const std::string& token, HttpCallback done, bool& tooLong) {
    amf::Bytes body;
    try {
        body = amf::encodeRequest(method, uri, args,
                                  encoding == 0 ? amf::ObjectEncoding::Amf0 : amf::ObjectEncoding::Amf3);
    } catch (const std::exception&) {
        tooLong = true;
        return 0;
    }
    // `headers` is a copy, so the token goes with this call alone and never stays in the
    // connection's own headers.
    if (!token.empty()) headers.emplace_back("Authorization", "Bearer " + token);
    return gateway.client().post(url, std::move(body), amf::kAmfContentType, headers, std::move(done));
}

}  // namespace

bool status::isFailure(const std::string& code) {
    return code == ConnectFailed || code == CallFailed || code == BadVersion;
}

std::string RemoteConnectionService::gateway() { return Gateway::gatewayURL(); }

// The gateway is the one current at construction and is not looked up again: a connection made
// without one answers each `send` with ConnectFailed, even if it has a URL.
RemoteConnectionService::RemoteConnectionService(std::string url, std::string loadedEvent, std::string readyEvent,
                                                 std::string faultEvent, unsigned encoding)
    : gatewayURL(std::move(url)),
      loadedEvent_(std::move(loadedEvent)),
      readyEvent_(std::move(readyEvent)),
      faultEvent_(std::move(faultEvent)),
      encoding_(encoding),
      gateway_(Gateway::current()) {
    // Over HTTP there is nothing to open before the first call.
    connected_ = !gatewayURL.empty();
}

std::shared_ptr<RemoteConnectionService> RemoteConnectionService::create(std::string gatewayURL,
                                                                         std::string loadedEvent,
                                                                         std::string readyEvent, std::string faultEvent,
                                                                         unsigned encoding) {
    return std::make_shared<RemoteConnectionService>(std::move(gatewayURL), std::move(loadedEvent),
                                                     std::move(readyEvent), std::move(faultEvent), encoding);
}

RemoteConnectionService::~RemoteConnectionService() { detachAll(); }

// A connection with nothing pending, or whose gateway has ended, is not adopted and is destroyed
// here with the parameter.
void RemoteConnectionService::keepUntilAnswered(std::unique_ptr<RemoteConnectionService> connection) {
    if (!connection || connection->pendingCalls() == 0) return;
    if (auto gateway = connection->gateway_.lock()) gateway->adopt(std::move(connection));
}

// Entries with request 0 have no transfer to detach yet. Clearing them tells the token callback in
// `send` that nobody waits for the reply any more.
void RemoteConnectionService::detachAll() {
    if (auto gateway = gateway_.lock())
        for (auto& [call, request] : pending_)
            if (request) gateway->client().detach(request);
    pending_.clear();
}

void RemoteConnectionService::send(const std::string& method, std::vector<amf::Value> args) {
    method_ = method;
    args_ = std::move(args);
    if (!gatewayURL.empty()) connected_ = true;
    if (!connected_ || !gateway_.lock()) {
        onNetStatus(status::ConnectFailed);
        return;
    }
    const uint64_t call = nextCall_++;
    const std::string player = playerOfCall(method_, args_);
    if (player.empty() || !accessTokens.current) return post(call, method_, args_, {});
    // Must be filed before the token is asked for: `current` may call back at once, and without
    // the entry the call would be taken for a dropped one.
    pending_[call] = 0;
    const Token alive = life_.token();
    std::weak_ptr<Gateway> gateway = gateway_;
    // The method, arguments, URL, headers and encoding are captured by value so that the call can
    // still be posted after the connection is destroyed.
    accessTokens.current(player, [this, alive, gateway, call, method = method_, args = args_, url = gatewayURL,
                                  headers = headers, encoding = encoding_](const std::string& token) {
        // The lifetime test comes first because `this` may be gone; only then may `pending_` be
        // read.
        const bool waiting = !alive.expired() && pending_.count(call) && pending_[call] == 0;
        if (waiting) {
            // The waiting entry goes before either exit: `post` files a new one with the real
            // request id, and a failure must not leave the call counted as pending.
            pending_.erase(call);
            if (token.empty() && requireToken) return onNetStatus(status::CallFailed);
            return post(call, method, args, token);
        }
        // Closed or dropped meanwhile: the call still goes, nobody hears its reply.
        auto g = gateway.lock();
        // Without a token a dropped call is not sent at all, whatever `requireToken` says.
        if (!g || token.empty()) return;
        bool tooLong = false;
        if (HttpRequestId id = postCall(
                *g, url, method, g->nextResponseUri(), args, encoding, headers, token, [](const HttpResponse&) {},
                tooLong))
            g->client().detach(id);
    });
}

void RemoteConnectionService::post(uint64_t call, const std::string& method, const std::vector<amf::Value>& args,
                                   const std::string& token) {
    // Checked again because a token can arrive long after `send`, when the gateway may have ended.
    auto gateway = gateway_.lock();
    if (!connected_ || !gateway) {
        onNetStatus(status::ConnectFailed);
        return;
    }
    const std::string uri = gateway->nextResponseUri();
    const Token alive = life_.token();
    bool tooLong = false;
    HttpRequestId request = postCall(
        *gateway, gatewayURL, method, uri, args, encoding_, headers, token,
        [this, alive, call, uri](const HttpResponse& r) {
            // The reply may come after the connection was destroyed; the token is tested before
            // `this` is used.
            if (!alive.expired()) onReply(call, uri, r);
        },
        tooLong);
    if (request == 0) {
        // A method name too long for the envelope was never sent; anything else could not be.
        onNetStatus(tooLong ? status::CallFailed : status::ConnectFailed);
        return;
    }
    // Filed only once the request id is known. A reply delivered inside the post itself would find
    // no entry and be ignored by `onReply`.
    pending_[call] = request;
}

void RemoteConnectionService::connectionClose() {
    connected_ = false;
    detachAll();
}

ListenerId RemoteConnectionService::addEventListener(const std::string& type, Listener fn) {
    return events_->addEventListener(type, std::move(fn));
}

ListenerId RemoteConnectionService::addEventListener(const std::string& type, Listener fn, Token owner) {
    return events_->addEventListener(type, std::move(fn), std::move(owner));
}

void RemoteConnectionService::onReply(uint64_t call, const std::string& responseUri, const HttpResponse& response) {
    // No entry means the connection was closed meanwhile, so the reply is ignored. Erasing before
    // the announcement also keeps this call out of `pendingCalls()` while listeners run.
    if (pending_.erase(call) == 0) return;
    if (!response.ok) {
        onNetStatus(response.failure == HttpFailure::Connect ? status::ConnectFailed : status::CallFailed);
        return;
    }
    std::optional<amf::Reply> reply;
    if (auto messages = amf::decodeResponse(response.body)) reply = amf::findReply(*messages, responseUri);
    if (!reply) {
        onNetStatus(status::BadVersion);
        return;
    }
    // Reached only with a decoded reply for this call's URI; transport failures and unreadable
    // bodies do not count as an answer.
    if (onServerAnswer) onServerAnswer();
    if (reply->fault) onFault(reply->body);
    else onResult(reply->body);
}

void RemoteConnectionService::onNetStatus(const std::string& code) {
    try {
        // Read before the announcement, since the connection may not survive it; if it does, the
        // flag is read again below so that a listener can still silence the toast.
        bool warn = !disableWarning;
        nlohmann::json info = {{"code", code}, {"level", status::isFailure(code) ? "error" : "status"}};
        bool alive = announce(faultEvent_, info, amf::fromJson(info));
        if (!status::isFailure(code)) return;
        if (alive) warn = !disableWarning;
        // The toast is the player's, not the caller's: it shows even when a listener dropped the connection.
        if (warn) CommonMethods::fun.onShowToast(kConnectionFailedToast);
        if (alive) connectionClose();
    } catch (const std::exception&) {}
}

// A fault closes the connection too: no caller listens for faults, and an open
// connection would only wait for a reply that cannot come.
void RemoteConnectionService::onFault(const amf::Value& fault) {
    if (announce(faultEvent_, amf::toJson(fault), fault)) connectionClose();
}

void RemoteConnectionService::onResult(const amf::Value& result) {
    nlohmann::json json = amf::toJson(result);
    // `result` belongs to the reply held in `onReply`, so it outlives the connection, but
    // `handleReady` does not; hence the return when a listener destroyed it.
    if (!announce(loadedEvent_, json, result)) return;
    if (handleReady) keepAndAnnounce(result, std::move(json));
}

void RemoteConnectionService::handleLoaderDataReady(const amf::Value& result) {
    keepAndAnnounce(result, amf::toJson(result));
}

bool RemoteConnectionService::keepAndAnnounce(const amf::Value& result, nlohmann::json json) {
    // A null result leaves `data` and `value_` at the last real one and counts as survived, since
    // no listener ran.
    if (result.isNullish()) return true;
    value_ = result;
    data = std::move(json);
    return announce(readyEvent_, data, result);
}

bool RemoteConnectionService::announce(const std::string& type, const nlohmann::json& json, const amf::Value& v) {
    if (type.empty()) return true;
    // The token expires with the connection, which is how a destruction by a listener is noticed
    // without touching `this`.
    const Token alive = life_.token();
    std::shared_ptr<EventDispatcher> events = events_;  // outlives this dispatch whatever the listeners do
    RemoteConnectionServiceEvent e(type, json, v);
    events->invokeListeners(e);
    return !alive.expired();
}

}  // namespace pv::game::remoting
