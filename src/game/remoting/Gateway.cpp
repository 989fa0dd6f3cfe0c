/*
 * Turns the server setting into the gateway and sign-in URLs and drives the shared HTTP client
 * from the application's pump. `start` builds the gateway, makes it current and registers the
 * pump. `current` finds it through a weak pointer, so the caller of `start` must keep the returned
 * one.
 */
#include "game/remoting/Gateway.hpp"

#include <cctype>
#include <string_view>

#include "game/remoting/RemoteConnectionService.hpp"
#include "platform/runtime/Application.hpp"

namespace pv::game::remoting {

namespace {

std::weak_ptr<Gateway>& currentGateway() {
    static std::weak_ptr<Gateway> gateway;
    return gateway;
}

}  // namespace

std::string gatewayUrlFromSetting(const std::string& setting) {
    std::string_view s = setting;
    size_t schemeEnd = s.find("://");
    if (schemeEnd == std::string_view::npos) return {};
    std::string scheme(s.substr(0, schemeEnd));
    // The unsigned cast matters: `tolower` is undefined for negative char values. Only this copy
    // is lowered; the returned URL keeps its own spelling.
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "http" && scheme != "https") return {};
    std::string_view rest = s.substr(schemeEnd + 3);
    if (rest.empty() || rest.front() == '/') return {};  // no host
    for (char c : rest)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F) return {};  // no controls or spaces in a URL
    if (rest.find('/') == std::string_view::npos) {
        // A path appended after a query or fragment would become part of it, so such a setting is
        // refused.
        if (rest.find_first_of("?#") != std::string_view::npos) return {};
        return setting + kGatewayPath;
    }
    // The lone slash after the host is dropped because `kGatewayPath` brings its own.
    if (rest.back() == '/' && rest.find('/') == rest.size() - 1)
        return std::string(s.substr(0, s.size() - 1)) + kGatewayPath;
    return setting;
}

std::string signInUrlFromGateway(const std::string& gatewayUrl) {
    const size_t schemeEnd = gatewayUrl.find("://");
    if (schemeEnd == std::string::npos) return {};
    // Without a path the search gives npos, and `substr` then takes the whole URL as the origin.
    const size_t pathStart = gatewayUrl.find_first_of("/?#", schemeEnd + 3);
    const std::string origin = gatewayUrl.substr(0, pathStart);
    if (origin.size() == schemeEnd + 3) return {};  // no host
    return origin + kSignInPath;
}

Gateway::Gateway(std::string url, HttpSettings settings)
    : url_(std::move(url)), client_(std::make_shared<HttpClient>(settings)) {}

Gateway::~Gateway() = default;

std::shared_ptr<Gateway> Gateway::start(Application& app) {
    auto gateway = std::make_shared<Gateway>(gatewayUrlFromSetting(app.options().setting("game-server")));
    gateway->makeCurrent();
    // The pump callbacks hold only a weak pointer, so the application does not keep the gateway
    // alive; once it is gone they do nothing and report not busy.
    std::weak_ptr<Gateway> weak = gateway;
    app.addPump(
        [weak](int waitMs) {
            if (auto g = weak.lock()) g->pump(waitMs);
        },
        [weak] {
            auto g = weak.lock();
            return g && g->busy();
        });
    return gateway;
}

std::shared_ptr<Gateway> Gateway::current() { return currentGateway().lock(); }

std::string Gateway::gatewayURL() {
    auto g = current();
    return g ? g->url() : std::string();
}

// Needs a gateway owned by a shared_ptr; otherwise `weak_from_this` is empty and `current` returns
// null.
void Gateway::makeCurrent() { currentGateway() = weak_from_this(); }

void Gateway::adopt(std::unique_ptr<RemoteConnectionService> connection) {
    if (connection) adopted_.push_back(std::move(connection));
}

void Gateway::pump(int waitMs) {
    // An idle gateway skips the wait as well, but the clean-up below runs on each pump.
    if (busy()) {
        if (waitMs > 0) client_->wait(waitMs);
        client_->pump();
    }
    // Let go of adopted connections once done; never inside their own dispatch.
    std::erase_if(adopted_, [](const auto& c) { return c->pendingCalls() == 0; });
}

}  // namespace pv::game::remoting
