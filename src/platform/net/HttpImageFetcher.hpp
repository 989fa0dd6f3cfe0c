#pragma once
// Pictures from URLs (profile pictures) fetched over an HttpClient that may go
// away first: once it has, fetches fail at once.
#include <memory>

#include "platform/net/HttpClient.hpp"
#include "platform/ui/ImageLoader.hpp"

namespace pv {

class HttpImageFetcher : public ImageFetcher {
public:
    explicit HttpImageFetcher(std::weak_ptr<HttpClient> client) : client_(std::move(client)) {}
    void fetch(const std::string& url, Reply done) override;

private:
    std::weak_ptr<HttpClient> client_;
};

}  // namespace pv
