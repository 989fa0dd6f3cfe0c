#pragma once
// What the stand-in servers' command lines share: a stop asked for by SIGINT
// or SIGTERM, whole numbers read strictly (decimal digits and nothing else:
// no spaces, no plus sign, no leading minus unless the option takes negative
// values, within the range of a long long), and the signing secret of the
// players' access tokens.
#include <charconv>
#include <csignal>
#include <fstream>
#include <iterator>
#include <optional>
#include <iostream>
#include <string>

#include "platform/net/SignedToken.hpp"

namespace standin {

inline volatile std::sig_atomic_t stopRequested = 0;

inline void requestStop(int) { stopRequested = 1; }

inline void stopOnSignals() {
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
}

enum class Sign { NotNegative, MayBeNegative };

inline std::optional<long long> parseNumber(const std::string& s, Sign sign = Sign::NotNegative) {
    const char* first = s.data();
    const char* last = s.data() + s.size();
    if (first != last && *first == '-' && sign == Sign::MayBeNegative) ++first;
    if (first == last) return std::nullopt;
    for (const char* c = first; c != last; ++c)
        if (*c < '0' || *c > '9') return std::nullopt;
    long long v = 0;
    const auto [end, ec] = std::from_chars(s.data(), last, v);
    if (ec != std::errc() || end != last) return std::nullopt;
    return v;
}

// The secret of `--secret-file`: the file's whole content without its trailing
// line break. Nothing, with `error` set, when it cannot be read or is empty.
inline std::optional<std::string> readSecretFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the secret file " + path;
        return std::nullopt;
    }
    std::string secret{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        error = "cannot read the secret file " + path;
        return std::nullopt;
    }
    while (!secret.empty() && (secret.back() == '\n' || secret.back() == '\r')) secret.pop_back();
    if (secret.empty()) {
        error = "the secret file " + path + " is empty";
        return std::nullopt;
    }
    return secret;
}

// The secret a server signs and checks tokens with: the one of `file` when
// given (a message on stderr and nothing when it cannot be had), else a
// random one for this run.
inline std::optional<std::string> serverSecret(const std::optional<std::string>& file, const char* program) {
    if (!file) return pv::randomHex(32);
    std::string error;
    auto secret = readSecretFile(*file, error);
    if (!secret) std::cerr << program << ": " << error << "\n";
    return secret;
}

}  // namespace standin
