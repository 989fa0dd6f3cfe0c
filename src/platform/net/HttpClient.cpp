/*
 * Runs HTTP requests on one curl multi handle without blocking. post() and get() each build a
 * Transfer holding everything curl points into, and start() hands it to the multi handle and files
 * it under a new id. From then on pump() drives the work: curl feeds reply bytes to onBody,
 * finish() turns the result into an HttpResponse, and the callback runs last. The table of
 * transfers owns them, so erasing an entry frees its curl handle, which must have left the multi
 * handle first.
 */
#include "platform/net/HttpClient.hpp"

#include <algorithm>
#include <cctype>

#include <curl/curl.h>

namespace pv {

struct HttpClient::Transfer {
    HttpRequestId id = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    // True from a successful add until the handle is removed. An ended transfer stays in the table
    // until its callback's turn, so cancel() relies on this to avoid removing the handle twice.
    bool inMulti = false;
    std::vector<uint8_t> requestBody;
    HttpResponse response;
    HttpCallback callback;  // empty once detached
    size_t maxBody = 0;
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};

    // The easy handle goes first because it still refers to the header list.
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }
};

namespace {

CURLM* asMulti(void* m) { return static_cast<CURLM*>(m); }

// A line break inside a value would end the header and turn the rest into a header of its own.
bool safeHeaderValue(const std::string& v) { return v.find_first_of("\r\n") == std::string::npos; }

HttpFailure classify(CURL* easy, CURLcode code) {
    switch (code) {
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
            return HttpFailure::Connect;
        case CURLE_OPERATION_TIMEDOUT: {
            // The connect time-out ends with the same code: no connect time means it never connected.
            curl_off_t connected = 0;
            curl_easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &connected);
            // With the default limits, a server that accepts after 200 ms but has not finished its
            // reply after 30 s gives Timeout; one that never accepts gives Connect.
            return connected > 0 ? HttpFailure::Timeout : HttpFailure::Connect;
        }
        default:
            return HttpFailure::Transfer;
    }
}

}  // namespace

size_t HttpClient::onBody(char* data, size_t size, size_t count, void* transfer) {
    auto* t = static_cast<Transfer*>(transfer);
    size_t n = size * count;
    // A piece that would pass the limit is refused whole: with a limit of 10 and 8 bytes held, 2
    // more fit but 3 end the transfer. The flag tells finish() that the write error came from
    // here.
    if (t->response.body.size() + n > t->maxBody) {
        t->tooLarge = true;
        return 0;  // makes curl end the transfer with a write error
    }
    t->response.body.insert(t->response.body.end(), data, data + n);
    return n;
}

HttpClient::HttpClient(HttpSettings settings) : settings_(settings) {
    // Global set-up runs once per process, with the first client. If it fails, multi_ stays null
    // in every client, so start() returns 0 and pump() does nothing.
    static const bool curlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (curlReady) multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
    // Handles leave the multi handle before they are freed, and the multi handle itself goes last.
    for (auto& [id, t] : transfers_)
        if (t->inMulti) curl_multi_remove_handle(asMulti(multi_), t->easy);
    transfers_.clear();
    if (multi_) curl_multi_cleanup(asMulti(multi_));
}

HttpRequestId HttpClient::post(const std::string& url, std::vector<uint8_t> body, const std::string& contentType,
                               HttpCallback callback) {
    return post(url, std::move(body), contentType, {}, std::move(callback));
}

HttpRequestId HttpClient::post(const std::string& url, std::vector<uint8_t> body, const std::string& contentType,
                               const HttpHeaders& headers, HttpCallback callback) {
    if (!safeHeaderValue(contentType)) return 0;
    for (const auto& [name, value] : headers) {
        const bool token = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
        });
        // Header names ignore case, so "HOST" must match "host". The four names refused below are
        // those that this code or curl fills in itself.
        std::string lowered(name);
        for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!token || !safeHeaderValue(value) || lowered == "content-type" || lowered == "expect" ||
            lowered == "content-length" || lowered == "host")
            return 0;
    }
    auto t = std::make_unique<Transfer>();
    t->easy = curl_easy_init();
    if (!t->easy) return 0;
    // curl keeps only a pointer to the body, so the bytes move into the transfer before that
    // pointer is taken.
    t->requestBody = std::move(body);
    t->headers = curl_slist_append(t->headers, ("Content-Type: " + contentType).c_str());
    // Without this curl may hold a larger body back for a second, waiting for "100 Continue".
    t->headers = curl_slist_append(t->headers, "Expect:");
    for (const auto& [name, value] : headers) t->headers = curl_slist_append(t->headers, (name + ": " + value).c_str());
    curl_easy_setopt(t->easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(t->easy, CURLOPT_POST, 1L);
    // An empty body still needs a pointer, or curl would read the body from stdin.
    curl_easy_setopt(t->easy, CURLOPT_POSTFIELDS,
                     t->requestBody.empty() ? "" : reinterpret_cast<const char*>(t->requestBody.data()));
    curl_easy_setopt(t->easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->requestBody.size()));
    curl_easy_setopt(t->easy, CURLOPT_HTTPHEADER, t->headers);
    t->callback = std::move(callback);
    return start(std::move(t));
}

HttpRequestId HttpClient::get(const std::string& url, HttpCallback callback) {
    auto t = std::make_unique<Transfer>();
    t->easy = curl_easy_init();
    if (!t->easy) return 0;
    curl_easy_setopt(t->easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(t->easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(t->easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(t->easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(t->easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    t->callback = std::move(callback);
    return start(std::move(t));
}

// Common last step of post() and get(). On failure the transfer is destroyed here with its
// callback uncalled, and no id is used up.
HttpRequestId HttpClient::start(std::unique_ptr<Transfer> t) {
    if (!multi_) return 0;
    CURL* e = t->easy;
    // Limits are taken from the settings now, so later changes to them affect only new requests.
    t->maxBody = settings_.maxBodyBytes;
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // curl keeps this raw pointer, and pump() uses it to get from a handle back to its transfer.
    // It stays valid because moving the unique_ptr into the table does not move the Transfer.
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, settings_.connectTimeoutMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, settings_.totalTimeoutMs);
    curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (curl_multi_add_handle(asMulti(multi_), e) != CURLM_OK) return 0;
    t->inMulti = true;
    t->id = nextId_++;
    HttpRequestId id = t->id;
    transfers_.emplace(id, std::move(t));
    return id;
}

void HttpClient::cancel(HttpRequestId id) {
    auto it = transfers_.find(id);
    if (it == transfers_.end()) return;
    if (it->second->inMulti) curl_multi_remove_handle(asMulti(multi_), it->second->easy);
    transfers_.erase(it);
}

void HttpClient::detach(HttpRequestId id) {
    auto it = transfers_.find(id);
    if (it != transfers_.end()) it->second->callback = nullptr;
}

bool HttpClient::pending(HttpRequestId id) const {
    auto it = transfers_.find(id);
    // False for a detached transfer even while it still runs, and already false inside the
    // request's own callback.
    return it != transfers_.end() && it->second->callback;
}

void HttpClient::finish(Transfer& t, int curlCode) {
    curl_multi_remove_handle(asMulti(multi_), t.easy);
    t.inMulti = false;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    HttpResponse& r = t.response;
    // The status is kept on failure too: a 200 reply that grew too large has status 200 but ok
    // false.
    r.status = status;
    if (curlCode != CURLE_OK) {
        if (t.tooLarge) {
            r.failure = HttpFailure::TooLarge;
            r.error = "reply larger than " + std::to_string(t.maxBody) + " bytes";
        } else {
            r.failure = classify(t.easy, static_cast<CURLcode>(curlCode));
            r.error = t.errorText[0] ? t.errorText : curl_easy_strerror(static_cast<CURLcode>(curlCode));
        }
    } else if (status < 200 || status > 299) {
        // Only get() follows redirects, so a post answered with 302 ends here.
        r.failure = HttpFailure::Status;
        r.error = "HTTP " + std::to_string(status);
    } else {
        r.ok = true;
    }
}

void HttpClient::pump() {
    if (!multi_ || transfers_.empty()) return;
    int running = 0;
    curl_multi_perform(asMulti(multi_), &running);
    // Ids are collected instead of pointers, because a callback may cancel, and so free, another
    // transfer in this list.
    std::vector<HttpRequestId> ended;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(asMulti(multi_), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        if (!t) continue;
        // The result is passed by value, since removing the handle in finish() makes msg invalid.
        finish(*t, msg->data.result);
        ended.push_back(t->id);
    }
    // Each transfer leaves the table before its callback runs, and one that an
    // earlier callback cancelled is no longer there to call.
    for (HttpRequestId id : ended) {
        auto it = transfers_.find(id);
        if (it == transfers_.end()) continue;
        // Local ownership keeps the response alive during the callback, even if the callback
        // cancels its own id, which then finds nothing.
        std::unique_ptr<Transfer> t = std::move(it->second);
        transfers_.erase(it);
        if (t->callback) t->callback(t->response);
    }
}

void HttpClient::wait(int timeoutMs) {
    // This only waits; the following pump() moves the data and runs callbacks.
    if (multi_) curl_multi_poll(asMulti(multi_), nullptr, 0, timeoutMs, nullptr);
}

}  // namespace pv
