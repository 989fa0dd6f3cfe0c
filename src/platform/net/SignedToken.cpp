/*
 * Makes and checks expiring tokens, and supplies the random and hashed hex strings used beside
 * them. Issuing and checking both go through mac(), so the two sides sign the same bytes. When the
 * OpenSSL or system call beneath them fails, mac(), randomHex() and sha256Hex() return an empty
 * string.
 */
#include "platform/net/SignedToken.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sys/random.h>

#include <cerrno>
#include <vector>

namespace pv {

namespace {

std::string hex(const unsigned char* bytes, size_t n) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        out += kHex[bytes[i] >> 4];
        out += kHex[bytes[i] & 15];
    }
    return out;
}

std::string mac(const std::string& secret, const std::string& id, const std::string& expiry) {
    const std::string data = id + "\n" + expiry;
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (!HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
              reinterpret_cast<const unsigned char*>(data.data()), data.size(), out, &n))
        return {};
    return hex(out, n);
}

}  // namespace

std::string issueSignedToken(const std::string& secret, const std::string& id, int64_t expiresAt) {
    const std::string expiry = std::to_string(expiresAt);
    return expiry + "." + mac(secret, id, expiry);
}

TokenCheck checkSignedToken(const std::string& secret, const std::string& id, const std::string& token, int64_t now) {
    const size_t dot = token.find('.');
    // At most 18 digits keep `at` below 10^18, which fits int64_t, so the loop below cannot
    // overflow. 64 is the hex length of a 32-byte HMAC-SHA-256.
    if (secret.empty() || dot == std::string::npos || dot == 0 || dot > 18 || token.size() - dot - 1 != 64)
        return TokenCheck::Malformed;
    const std::string expiry = token.substr(0, dot);
    int64_t at = 0;
    for (char c : expiry) {
        if (c < '0' || c > '9') return TokenCheck::Malformed;
        at = at * 10 + (c - '0');
    }
    const std::string expected = mac(secret, id, expiry);
    // The size test catches a failed mac(), whose empty result has no 64 bytes to compare.
    // CRYPTO_memcmp takes the same time wherever the bytes differ.
    if (expected.size() != 64 || CRYPTO_memcmp(expected.data(), token.data() + dot + 1, 64) != 0)
        return TokenCheck::BadSignature;
    // Tested last, so Expired is told only of a correctly signed token. With expiry 100, now = 99
    // is Valid and now = 100 is Expired.
    if (at <= now) return TokenCheck::Expired;
    return TokenCheck::Valid;
}

std::string randomHex(size_t bytes) {
    std::vector<unsigned char> buf(bytes);
    size_t got = 0;
    // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so each turn
    // goes on from `got`.
    while (got < bytes) {
        const ssize_t n = ::getrandom(buf.data() + got, bytes - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return {};
        got += static_cast<size_t>(n);
    }
    return hex(buf.data(), buf.size());
}

std::string sha256Hex(const std::string& text) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (!EVP_Digest(text.data(), text.size(), out, &n, EVP_sha256(), nullptr)) return {};
    return hex(out, n);
}

}  // namespace pv
