#pragma once
// What the stand-in servers' command lines share: a stop asked for by SIGINT
// or SIGTERM, and whole numbers read strictly (the whole argument, nothing more).
#include <csignal>
#include <optional>
#include <stdexcept>
#include <string>

namespace standin {

inline volatile std::sig_atomic_t stopRequested = 0;

inline void requestStop(int) { stopRequested = 1; }

inline void stopOnSignals() {
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
}

inline std::optional<long long> parseNumber(const std::string& s) {
    try {
        size_t used = 0;
        long long v = std::stoll(s, &used);
        if (used == s.size()) return v;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

}  // namespace standin
