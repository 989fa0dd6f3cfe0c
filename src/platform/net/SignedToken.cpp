#include "platform/net/SignedToken.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace pv {

namespace {

std::string mac(const std::string& secret, const std::string& id, const std::string& expiry) {
    const std::string data = id + "\n" + expiry;
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (!HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
              reinterpret_cast<const unsigned char*>(data.data()), data.size(), out, &n))
        return {};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < n; ++i) {
        hex += kHex[out[i] >> 4];
        hex += kHex[out[i] & 15];
    }
    return hex;
}

}  // namespace

std::string issueSignedToken(const std::string& secret, const std::string& id, int64_t expiresAt) {
    const std::string expiry = std::to_string(expiresAt);
    return expiry + "." + mac(secret, id, expiry);
}

TokenCheck checkSignedToken(const std::string& secret, const std::string& id, const std::string& token, int64_t now) {
    const size_t dot = token.find('.');
    if (secret.empty() || dot == std::string::npos || dot == 0 || dot > 18 || token.size() - dot - 1 != 64)
        return TokenCheck::Malformed;
    const std::string expiry = token.substr(0, dot);
    int64_t at = 0;
    for (char c : expiry) {
        if (c < '0' || c > '9') return TokenCheck::Malformed;
        at = at * 10 + (c - '0');
    }
    const std::string expected = mac(secret, id, expiry);
    if (expected.size() != 64 || CRYPTO_memcmp(expected.data(), token.data() + dot + 1, 64) != 0)
        return TokenCheck::BadSignature;
    if (at <= now) return TokenCheck::Expired;
    return TokenCheck::Valid;
}

}  // namespace pv
