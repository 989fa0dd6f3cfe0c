#pragma once
// Access tokens that an identity provider and a server sharing a secret can
// both check: "<expiry>.<mac>", where mac is the hex HMAC-SHA-256 of
// "<id>\n<expiry>" under the secret and expiry is in seconds since the epoch.
// The token says nothing without its id; a token is a credential and is never
// logged, shown or stored.
#include <cstdint>
#include <string>

namespace pv {

std::string issueSignedToken(const std::string& secret, const std::string& id, int64_t expiresAt);

enum class TokenCheck { Valid, Malformed, BadSignature, Expired };
TokenCheck checkSignedToken(const std::string& secret, const std::string& id, const std::string& token, int64_t now);

// `bytes` bytes from the system's random source, as lower-case hex (device
// credentials, a server's secret for one run). Empty when the system has none.
std::string randomHex(size_t bytes);

// The lower-case hex SHA-256 of `text`: what a server keeps of a credential.
std::string sha256Hex(const std::string& text);

}  // namespace pv
