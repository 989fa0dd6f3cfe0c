#pragma once
// The game's one HTTP client, pumped between frames, and the game server's
// gateway URL. Every remote call and every picture goes through it; callers
// reach it through `Gateway::current()` and never hold it.
#include <memory>
#include <string>
#include <vector>

#include "platform/net/HttpClient.hpp"

namespace pv {
class Application;
}

namespace pv::game::remoting {

class RemoteConnectionService;

inline constexpr const char* kGatewayPath = "/qv_amfphp/Amfphp/";
// The players' sign-in, on the game server's own scheme, host and port.
inline constexpr const char* kSignInPath = "/social/signin";

// The gateway URL that a "game-server" setting names: an http or https URL, to
// which a bare scheme and host get the gateway path. Empty for anything else.
std::string gatewayUrlFromSetting(const std::string& setting);
// The sign-in endpoint beside a gateway URL: the same scheme, host and port
// with the sign-in path. Empty for an empty or unusable URL.
std::string signInUrlFromGateway(const std::string& gatewayUrl);

class Gateway : public std::enable_shared_from_this<Gateway> {
public:
    explicit Gateway(std::string url, HttpSettings settings = {});
    ~Gateway();
    Gateway(const Gateway&) = delete;
    Gateway& operator=(const Gateway&) = delete;

    // The gateway of a run: from its "game-server" setting, pumped by the
    // application every frame, and current while the returned pointer lives.
    static std::shared_ptr<Gateway> start(Application& app);

    // The current gateway; none before start-up or after the game ended.
    static std::shared_ptr<Gateway> current();
    // The current gateway's URL, empty when there is none.
    static std::string gatewayURL();
    void makeCurrent();

    const std::string& url() const { return url_; }
    HttpClient& client() { return *client_; }
    // For users that may outlive the gateway (the picture cache).
    std::weak_ptr<HttpClient> sharedClient() const { return client_; }

    // Moves the transfers on; `waitMs` > 0 first waits that long for network activity.
    void pump(int waitMs = 0);
    bool busy() const { return client_->activeTransfers() > 0; }

    // Response URIs "/1", "/2", ... unique for the run of this gateway.
    std::string nextResponseUri() { return "/" + std::to_string(++calls_); }

    // Keeps a connection whose caller went first until its calls have ended.
    void adopt(std::unique_ptr<RemoteConnectionService> connection);
    size_t adopted() const { return adopted_.size(); }

private:
    std::string url_;
    std::shared_ptr<HttpClient> client_;
    uint64_t calls_ = 0;
    std::vector<std::unique_ptr<RemoteConnectionService>> adopted_;
};

}  // namespace pv::game::remoting
