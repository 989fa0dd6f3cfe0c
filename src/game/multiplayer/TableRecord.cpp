/*
 * Turns one JSON table entry into a checked `TableRecord`, and formats ball counts as overs.
 * `fromJson` tests the fields one after another and stops at the first that fails, so `why` names
 * that one alone and stays untouched on success. Fees, prizes, ball counts and player limits all
 * pass through `wholeNumber`, which refuses a value out of range instead of clamping it.
 */
#include "game/multiplayer/TableRecord.hpp"

#include <cmath>

namespace pv::game::multiplayer {

std::optional<int64_t> wholeNumber(const nlohmann::json& j, int64_t max) {
    if (j.is_number_unsigned()) {
        // Tested before the signed case because the library's `is_number_integer` is also true for
        // unsigned values; one above the int64 range would turn negative there.
        const uint64_t v = j.get<uint64_t>();
        if (v <= static_cast<uint64_t>(max)) return static_cast<int64_t>(v);
    } else if (j.is_number_integer()) {
        const int64_t v = j.get<int64_t>();
        if (v >= 0 && v <= max) return v;
    } else if (j.is_number_float()) {
        const double v = j.get<double>();
        // The range is checked before the cast, since casting an out-of-range double is undefined.
        // 10.0 gives 10; 10.5 and -1.0 give nothing.
        if (std::isfinite(v) && v >= 0 && v <= static_cast<double>(max) && std::trunc(v) == v)
            return static_cast<int64_t>(v);
    }
    return std::nullopt;
}

std::string oversText(int64_t balls) {
    if (balls < 0) balls = 0;
    return std::to_string(balls / 6) + "." + std::to_string(balls % 6);
}

std::optional<TableRecord> TableRecord::fromJson(const nlohmann::json& j, std::string* why) {
    auto refuse = [why](const char* field) -> std::optional<TableRecord> {
        if (why) *why = std::string("bad \"") + field + "\"";
        return std::nullopt;
    };
    if (!j.is_object()) return refuse("table");
    // The pointer refers to the string inside `j`, so it is copied into the record while `j` is
    // alive.
    auto text = [&j](const char* key) -> const std::string* {
        auto it = j.find(key);
        return it != j.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
    };
    auto number = [&j](const char* key, int64_t max = 1'000'000'000) -> std::optional<int64_t> {
        auto it = j.find(key);
        return it == j.end() ? std::nullopt : wholeNumber(*it, max);
    };
    TableRecord r;
    auto id = j.find("tableId");
    // Stricter than `wholeNumber` about form, as 10.0 is refused, but a negative id passes.
    if (id == j.end() || !id->is_number_integer()) return refuse("tableId");
    r.tableId = id->get<int64_t>();
    const std::string* room = text("roomName");
    if (!room || room->empty() || room->size() > 256) return refuse("roomName");
    r.roomName = *room;
    const std::string* name = text("tableName");
    if (!name) return refuse("tableName");
    r.tableName = *name;
    auto fee = number("entryPoints");
    if (!fee) return refuse("entryPoints");
    r.entryPoints = *fee;
    auto prize = number("winPoints");
    if (!prize) return refuse("winPoints");
    r.winPoints = *prize;
    auto balls = number("noOfBalls", 12);
    if (!balls || *balls < 1) return refuse("noOfBalls");
    r.noOfBalls = static_cast<int>(*balls);
    auto players = number("maxPlayer", 1000);
    if (!players) return refuse("maxPlayer");
    r.maxPlayer = *players;
    const std::string* status = text("status");
    if (!status) return refuse("status");
    r.status = *status;
    return r;
}

}  // namespace pv::game::multiplayer
