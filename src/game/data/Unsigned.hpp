#pragma once
// Stores into the records' unsigned fields: the fraction is cut and the value
// wraps at 32 bits, as the game's stored data has always been read.
#include <cmath>
#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

namespace pv::game {

// 12.7 -> 12, 4294967297 -> 1, -1 -> 4294967295; NaN and infinities -> 0.
inline uint32_t toUnsigned(double value) {
    if (!std::isfinite(value)) return 0;
    constexpr double kWrap = 4294967296.0;
    double m = std::fmod(std::trunc(value), kWrap);  // exact for every double
    if (m < 0) m += kWrap;
    return static_cast<uint32_t>(m);
}

// A JSON number as an unsigned field takes it; whole numbers wrap exactly, without
// a detour through double. Anything that is not a number gives nullopt.
inline std::optional<uint32_t> jsonToUnsigned(const nlohmann::json& value) {
    if (value.is_number_unsigned()) return static_cast<uint32_t>(value.get<uint64_t>());
    if (value.is_number_integer()) return static_cast<uint32_t>(static_cast<uint64_t>(value.get<int64_t>()));
    if (value.is_number_float()) return toUnsigned(value.get<double>());
    return std::nullopt;
}

// A stored number read back into an unsigned field: the fraction is cut, but
// a value the field cannot hold (below 0, 2^32 and up) is not wrapped into a
// plausible one; nullopt then. 12.7 -> 12, -0.5 -> 0, -1 -> nullopt.
inline std::optional<uint32_t> storedUnsigned(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
        const uint64_t v = value.get<uint64_t>();
        return v <= UINT32_MAX ? std::optional<uint32_t>(static_cast<uint32_t>(v)) : std::nullopt;
    }
    if (value.is_number_integer()) {
        const int64_t v = value.get<int64_t>();
        return v >= 0 && v <= int64_t{UINT32_MAX} ? std::optional<uint32_t>(static_cast<uint32_t>(v)) : std::nullopt;
    }
    if (value.is_number_float()) {
        const double v = std::trunc(value.get<double>());
        return std::isfinite(v) && v >= 0 && v <= 4294967295.0 ? std::optional<uint32_t>(static_cast<uint32_t>(v))
                                                               : std::nullopt;
    }
    return std::nullopt;
}

}  // namespace pv::game
