#include "game/remoting/RemoteConnectionService.hpp"

#include <optional>

#include "game/remoting/Gateway.hpp"
#include "game/util/CommonMethods.hpp"
#include "platform/net/amf/Remoting.hpp"

namespace pv::game::remoting {

bool status::isFailure(const std::string& code) {
    return code == ConnectFailed || code == CallFailed || code == BadVersion;
}

std::string RemoteConnectionService::gateway() { return Gateway::gatewayURL(); }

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
                                                                         std::string readyEvent,
                                                                         std::string faultEvent, unsigned encoding) {
    return std::make_shared<RemoteConnectionService>(std::move(gatewayURL), std::move(loadedEvent),
                                                     std::move(readyEvent), std::move(faultEvent), encoding);
}

RemoteConnectionService::~RemoteConnectionService() { detachAll(); }

void RemoteConnectionService::keepUntilAnswered(std::unique_ptr<RemoteConnectionService> connection) {
    if (!connection || connection->pendingCalls() == 0) return;
    if (auto gateway = connection->gateway_.lock()) gateway->adopt(std::move(connection));
}

void RemoteConnectionService::detachAll() {
    if (auto gateway = gateway_.lock())
        for (auto& [call, request] : pending_) gateway->client().detach(request);
    pending_.clear();
}

void RemoteConnectionService::send(const std::string& method, std::vector<amf::Value> args) {
    method_ = method;
    args_ = std::move(args);
    if (!gatewayURL.empty()) connected_ = true;
    auto gateway = gateway_.lock();
    if (!connected_ || !gateway) {
        onNetStatus(status::ConnectFailed);
        return;
    }
    std::string uri = gateway->nextResponseUri();
    amf::Bytes body;
    try {
        auto encoding = encoding_ == 0 ? amf::ObjectEncoding::Amf0 : amf::ObjectEncoding::Amf3;
        body = amf::encodeRequest(method_, uri, args_, encoding);
    } catch (const std::exception&) {
        onNetStatus(status::CallFailed);  // a method name too long for the envelope
        return;
    }
    uint64_t call = nextCall_++;
    std::weak_ptr<char> alive = life_;
    HttpRequestId request = gateway->client().post(gatewayURL, std::move(body), amf::kAmfContentType, headers,
                                                   [this, alive, call, uri](const HttpResponse& r) {
                                                       if (!alive.expired()) onReply(call, uri, r);
                                                   });
    if (request == 0) {
        onNetStatus(status::ConnectFailed);
        return;
    }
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
    return events_->addEventListener(type, [fn = std::move(fn), owner = std::move(owner)](Event& e) {
        if (!owner.expired()) fn(e);
    });
}

void RemoteConnectionService::onReply(uint64_t call, const std::string& responseUri, const HttpResponse& response) {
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
    if (onServerAnswer) onServerAnswer();
    if (reply->fault)
        onFault(reply->body);
    else
        onResult(reply->body);
}

void RemoteConnectionService::onNetStatus(const std::string& code) {
    try {
        bool warn = !disableWarning;
        nlohmann::json info = {{"code", code}, {"level", status::isFailure(code) ? "error" : "status"}};
        bool alive = announce(faultEvent_, info, amf::fromJson(info));
        if (!status::isFailure(code)) return;
        if (alive) warn = !disableWarning;
        // The toast is the player's, not the caller's: it shows even when a listener dropped the connection.
        if (warn) CommonMethods::fun.onShowToast(kConnectionFailedToast);
        if (alive) connectionClose();
    } catch (const std::exception&) {
    }
}

// A fault closes the connection too: no caller listens for faults, and an open
// connection would only wait for a reply that cannot come.
void RemoteConnectionService::onFault(const amf::Value& fault) {
    if (announce(faultEvent_, amf::toJson(fault), fault)) connectionClose();
}

void RemoteConnectionService::onResult(const amf::Value& result) {
    nlohmann::json json = amf::toJson(result);
    if (!announce(loadedEvent_, json, result)) return;
    if (handleReady) keepAndAnnounce(result, std::move(json));
}

void RemoteConnectionService::handleLoaderDataReady(const amf::Value& result) {
    keepAndAnnounce(result, amf::toJson(result));
}

bool RemoteConnectionService::keepAndAnnounce(const amf::Value& result, nlohmann::json json) {
    if (result.isNullish()) return true;
    value_ = result;
    data = std::move(json);
    return announce(readyEvent_, data, result);
}

bool RemoteConnectionService::announce(const std::string& type, const nlohmann::json& json, const amf::Value& v) {
    if (type.empty()) return true;
    std::weak_ptr<char> alive = life_;
    std::shared_ptr<EventDispatcher> events = events_;  // outlives this dispatch whatever the listeners do
    RemoteConnectionServiceEvent e(type, json, v);
    events->invokeListeners(e);
    return !alive.expired();
}

}  // namespace pv::game::remoting
