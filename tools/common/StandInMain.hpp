#pragma once
// What the stand-in servers' command lines share: a stop asked for by SIGINT
// or SIGTERM, and whole numbers read strictly: decimal digits and nothing
// else (no spaces, no plus sign, no leading minus unless the option takes
// negative values), within the range of a long long.
#include <charconv>
#include <csignal>
#include <optional>
#include <string>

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

}  // namespace standin
