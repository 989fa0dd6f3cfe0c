#pragma once
// Reading the numbers of the tournament records from stored text. Counts and
// ids take the whole part of the number and are clamped to their type: a
// negative unsigned becomes 0 instead of wrapping to four billion.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace pv::game {

// A stored record of the game is a few kilobytes; far larger text is not one
// and is not parsed.
inline constexpr size_t kMaxStoredRecordText = 64 * 1024;

namespace detail {
template <class T>
std::optional<T> clampedWhole(const nlohmann::json& value) {
    constexpr auto lo = std::numeric_limits<T>::min();
    constexpr auto hi = std::numeric_limits<T>::max();
    if (value.is_number_unsigned()) {
        const uint64_t v = value.get<uint64_t>();
        return v > static_cast<uint64_t>(hi) ? hi : static_cast<T>(v);
    }
    if (value.is_number_integer()) {
        const int64_t v = value.get<int64_t>();
        if (v < static_cast<int64_t>(lo)) return lo;
        if (v > static_cast<int64_t>(hi)) return hi;
        return static_cast<T>(v);
    }
    if (value.is_number_float()) {
        const double v = std::trunc(value.get<double>());
        if (!(v >= static_cast<double>(lo))) return lo;  // NaN too
        if (v >= static_cast<double>(hi)) return hi;
        return static_cast<T>(v);
    }
    return std::nullopt;
}
}  // namespace detail

inline std::optional<int> jsonToWholeInt(const nlohmann::json& value) { return detail::clampedWhole<int>(value); }

inline std::optional<uint32_t> jsonToClampedUnsigned(const nlohmann::json& value) {
    return detail::clampedWhole<uint32_t>(value);
}

inline std::optional<double> jsonToReal(const nlohmann::json& value) {
    if (!value.is_number()) return std::nullopt;
    return value.get<double>();
}

// A team id as it comes from outside: a number, or the same number as text
// ("3"); what is neither gives nullopt.
inline std::optional<int> jsonToTeamId(const nlohmann::json& value) {
    if (!value.is_string()) return jsonToWholeInt(value);
    const auto& text = value.get_ref<const std::string&>();
    int id = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return id;
}

// A real that holds a whole number (a run total) is written without a fraction.
inline nlohmann::ordered_json wholeWhenWhole(double value) {
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 9007199254740992.0) {
        return static_cast<int64_t>(value);
    }
    return value;
}

}  // namespace pv::game
