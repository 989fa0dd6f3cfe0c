#include "platform/net/HttpImageFetcher.hpp"

namespace pv {

void HttpImageFetcher::fetch(const std::string& url, Reply done) {
    auto client = client_.lock();
    if (!client) {
        done(std::nullopt);
        return;
    }
    // The reply is shared so that a transfer that cannot start still answers once.
    auto reply = std::make_shared<Reply>(std::move(done));
    HttpRequestId id = client->get(url, [reply](const HttpResponse& r) {
        if (r.ok && r.body.size() <= kMaxImageBytes) (*reply)(r.body);
        else (*reply)(std::nullopt);
    });
    if (id == 0) (*reply)(std::nullopt);
}

}  // namespace pv
