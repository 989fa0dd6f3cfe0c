#pragma once
// HTTP requests that never block the frame: transfers run inside libcurl's multi
// interface and move on only when pump() is called (once per frame); callbacks
// run inside pump(), on the caller's thread. Every request has its own
// connection. Certificates are always verified.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pv {

// Why an exchange did not succeed.
enum class HttpFailure {
    None,
    Connect,   // the server could not be reached or secured (name, refused, TLS, certificate)
    Timeout,   // connected, but the reply did not come in time
    Transfer,  // the connection broke, or the reply was not HTTP
    TooLarge,  // the reply was larger than maxBodyBytes
    Status,    // a reply came, with a status other than 2xx
};

struct HttpResponse {
    bool ok = false;  // the exchange completed with a 2xx status
    long status = 0;  // 0 when no reply arrived
    HttpFailure failure = HttpFailure::None;
    std::string error;  // why not ok: transport error text, or "HTTP <status>"
    std::vector<uint8_t> body;
};

using HttpCallback = std::function<void(const HttpResponse&)>;
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;
using HttpRequestId = uint64_t;  // 0 is never a valid id

struct HttpSettings {
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 30000;
    size_t maxBodyBytes = size_t{8} << 20;  // larger replies fail rather than fill memory
};

class HttpClient {
public:
    explicit HttpClient(HttpSettings settings = {});
    ~HttpClient();  // aborts every transfer; no callback runs
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Returns 0, and calls nothing, when the transfer could not even be set up.
    HttpRequestId post(const std::string& url, std::vector<uint8_t> body, const std::string& contentType,
                       HttpCallback callback);
    // The same with headers of the caller's own (a name or value that could
    // break the request, or a name of the ones set here, gives 0).
    HttpRequestId post(const std::string& url, std::vector<uint8_t> body, const std::string& contentType,
                       const HttpHeaders& headers, HttpCallback callback);
    // Follows up to five redirects (picture endpoints answer with one).
    HttpRequestId get(const std::string& url, HttpCallback callback);

    // Both drop the callback. cancel also aborts the transfer; detach lets it run
    // to its end (a report already sent still reaches the server).
    void cancel(HttpRequestId id);
    void detach(HttpRequestId id);

    // Moves every transfer on and runs the callbacks of those that ended. A
    // callback may start, cancel or detach requests, but must not destroy the client.
    void pump();

    // Waits up to timeoutMs for network activity (for tools and tests that have
    // nothing else to do between pumps).
    void wait(int timeoutMs);

    size_t activeTransfers() const { return transfers_.size(); }
    bool pending(HttpRequestId id) const;  // its callback is still to come

    const HttpSettings& settings() const { return settings_; }
    void setConnectTimeoutMs(long ms) { settings_.connectTimeoutMs = ms; }
    void setTotalTimeoutMs(long ms) { settings_.totalTimeoutMs = ms; }

private:
    struct Transfer;
    HttpRequestId start(std::unique_ptr<Transfer> t);
    void finish(Transfer& t, int curlCode);
    static size_t onBody(char* data, size_t size, size_t count, void* transfer);

    HttpSettings settings_;
    void* multi_ = nullptr;  // CURLM*, kept out of this header
    HttpRequestId nextId_ = 1;
    std::map<HttpRequestId, std::unique_ptr<Transfer>> transfers_;
};

}  // namespace pv
