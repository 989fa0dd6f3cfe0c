#pragma once
// The one seeded random source of a run. Its own generator (SplitMix64) and its
// own mapping to [0, 1), so a seed gives the same numbers with every compiler and
// standard library.
#include <cstdint>

namespace pv {

class Random {
public:
    explicit Random(uint64_t seed = 0x5eed) : state_(seed) {}

    void reseed(uint64_t seed) { state_ = seed; }

    uint64_t nextU64() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Uniform in [0, 1), 53 bits of precision.
    double next() { return static_cast<double>(nextU64() >> 11) * (1.0 / 9007199254740992.0); }

private:
    uint64_t state_;
};

}  // namespace pv
