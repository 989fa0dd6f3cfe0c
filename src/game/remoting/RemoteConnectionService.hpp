#pragma once
// A connection to the game server's remoting gateway. Each call is an AMF3
// request posted over HTTP(S); its result, fault or failure arrives later,
// between frames, as a RemoteConnectionServiceEvent dispatched on the connection.
//
// How every caller uses it:
//
//   _amfphp = std::make_unique<RemoteConnectionService>(RemoteConnectionService::gateway(),
//                                                       RemoteConnectionService::READY);
//   _amfphp->disableWarning = true;  // a read the player need not hear about
//   _readyId = _amfphp->addEventListener(RemoteConnectionService::READY, [this](Event& e) { onReply(e); });
//   _amfphp->send("pitchvale.getRank", _dbName);
//
//   void onReply(Event& e) {
//       _amfphp->removeEventListener(_readyId);
//       _amfphp->connectionClose();
//       nlohmann::json result = e.data;
//       _amfphp.reset();  // safe inside the handler
//   }
//
// Dropping a connection (a screen clearing its field when hidden) drops its
// replies, never the request itself: a report already sent still reaches the
// server. A listener may also be bound to a lifetime token and is then skipped
// once the token expires. Nothing of a call is logged.
//
// A call that writes for a player (the method table's player argument) goes
// with the player's access token, "Authorization: Bearer <token>", asked of
// `accessTokens` when it is sent: a token that went stale is renewed first,
// and the call leaves once the renewal has ended.
#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/remoting/RemoteConnectionServiceEvent.hpp"
#include "platform/display/Clock.hpp"
#include "platform/display/Event.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/net/amf/Value.hpp"

namespace pv::game::remoting {

class Gateway;

inline constexpr const char* kConnectionFailedToast = "Net Connectioin Failed! Check internet to update your score.";

// Status codes of the connection. The first three are the failures that close
// it and show the toast.
namespace status {
inline constexpr const char* ConnectFailed = "NetConnection.Connect.Failed";  // the gateway cannot be reached
inline constexpr const char* CallFailed = "NetConnection.Call.Failed";        // not delivered, or not answered
inline constexpr const char* BadVersion = "NetConnection.Call.BadVersion";    // the reply is not AMF
bool isFailure(const std::string& code);
}  // namespace status

// Where the calls that write for a player get his access token. `holds`: a
// token for this id can be had (he is the player signed in). `current` hands
// over a token that is still good, at once or after a renewal; "" when none
// can be had.
struct AccessTokens {
    std::function<bool(const std::string& id)> holds;
    std::function<void(const std::string& id, std::function<void(const std::string& token)> ready)> current;
};

class RemoteConnectionService {
public:
    // The name every caller listens for.
    static constexpr const char* READY = RemoteConnectionServiceEvent::READY;
    // The game server's gateway URL (empty before start-up).
    static std::string gateway();
    // Runs whenever a call gets the server's answer (a result or a fault), before
    // it is announced: the server is reachable again (the score outbox listens).
    static inline std::function<void()> onServerAnswer;
    // The run's source of access tokens (the social sign-in sets it); unset, calls go without one.
    static inline AccessTokens accessTokens;

    // Stores the event names (an empty one announces nothing) and the object
    // encoding (3 = AMF3, 0 = AMF0); with a URL it is connected at once.
    explicit RemoteConnectionService(std::string gatewayURL, std::string loadedEvent = {}, std::string readyEvent = {},
                                     std::string faultEvent = {}, unsigned encoding = 3);
    // The same, for holders that share a connection.
    static std::shared_ptr<RemoteConnectionService> create(std::string gatewayURL, std::string loadedEvent = {},
                                                           std::string readyEvent = {}, std::string faultEvent = {},
                                                           unsigned encoding = 3);
    ~RemoteConnectionService();  // drops its replies; the requests run on
    RemoteConnectionService(const RemoteConnectionService&) = delete;
    RemoteConnectionService& operator=(const RemoteConnectionService&) = delete;

    // For a call that must be seen through even when its caller goes first (its
    // failure toast still shows): the gateway keeps the connection until its
    // calls are answered or failed. Listeners that capture the caller must be
    // removed, or bound to the caller's token, before the caller goes.
    static void keepUntilAnswered(std::unique_ptr<RemoteConnectionService> connection);

    // Also announce a result under the ready name when it is not null.
    bool handleReady = true;
    // The last result that was not null (its AMF form: `value()`).
    nlohmann::json data;
    std::string gatewayURL;
    // No toast when the connection fails.
    bool disableWarning = false;
    // Extra HTTP headers sent with each call (a report's Idempotency-Key).
    HttpHeaders headers;
    // A write for a player whose token cannot be had fails as not delivered
    // (CallFailed) instead of going without one: for callers that send it again later.
    bool requireToken = false;

    // Calls `method` ("pitchvale.getRank") with the arguments in order.
    void send(const std::string& method, std::vector<amf::Value> args);
    template <class... A>
    requires(std::constructible_from<amf::Value, A>&&...) void send(const std::string& method, A&&... args) {
        send(method, std::vector<amf::Value>{amf::Value(std::forward<A>(args))...});
    }

    // Stops listening: replies of calls still on their way are dropped (the
    // requests themselves go on). A later send connects again.
    void connectionClose();

    // A result that is not null is kept in `data` and announced under the ready name.
    void handleLoaderDataReady(const amf::Value& result);

    // A status report of the connection: announced under the fault name; one of
    // the failures then shows the toast (unless `disableWarning`) and closes it.
    void onNetStatus(const std::string& code);

    // Listeners of the announcements. A listener may remove itself, close the
    // connection or destroy it while it runs.
    ListenerId addEventListener(const std::string& type, Listener fn);
    // A listener that goes once `owner` has expired.
    ListenerId addEventListener(const std::string& type, Listener fn, Token owner);
    void removeEventListener(ListenerId id) { events_->removeEventListener(id); }
    void removeEventListeners(const std::string& type) { events_->removeEventListeners(type); }
    bool hasEventListener(const std::string& type) const { return events_->hasEventListener(type); }

    bool connected() const { return connected_; }
    size_t pendingCalls() const { return pending_.size(); }
    const std::string& method() const { return method_; }
    const std::vector<amf::Value>& arguments() const { return args_; }
    const amf::Value& value() const { return value_; }
    unsigned objectEncoding() const { return encoding_; }
    const std::string& loadedEvent() const { return loadedEvent_; }
    const std::string& readyEvent() const { return readyEvent_; }
    const std::string& faultEvent() const { return faultEvent_; }

private:
    // Encodes and posts one call; `token` goes in its Authorization header when not empty.
    void post(uint64_t call, const std::string& method, const std::vector<amf::Value>& args, const std::string& token);
    void onReply(uint64_t call, const std::string& responseUri, const HttpResponse& response);
    void onResult(const amf::Value& result);
    void onFault(const amf::Value& fault);
    // False when the connection was destroyed by a listener.
    bool keepAndAnnounce(const amf::Value& result, nlohmann::json json);
    bool announce(const std::string& type, const nlohmann::json& json, const amf::Value& v);
    void detachAll();

    std::string loadedEvent_, readyEvent_, faultEvent_;
    unsigned encoding_;
    std::string method_;
    std::vector<amf::Value> args_;
    amf::Value value_;
    bool connected_ = false;
    std::weak_ptr<Gateway> gateway_;
    uint64_t nextCall_ = 1;
    std::map<uint64_t, HttpRequestId> pending_;  // calls on their way (0: still waiting for a token)
    // The listeners live apart, so a dispatch can finish after a listener destroyed the connection.
    std::shared_ptr<EventDispatcher> events_ = std::make_shared<EventDispatcher>();
    CallGroup life_;
};

}  // namespace pv::game::remoting
