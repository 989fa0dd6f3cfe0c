/*
 * Holds the shared match data and reads single fields out of the joined table's JSON, answering
 * with an empty value when a field is absent or of the wrong type.
 */
#include "game/multiplayer/data/MPMatchData.hpp"

namespace pv::game::multiplayer {

MPMatchData MPMatchData::key;

std::optional<TableRecord> MPMatchData::table() const { return TableRecord::fromJson(tableData); }

// Reads the id directly, so it is still found when another field makes `table()` refuse the
// record.
std::optional<int64_t> MPMatchData::tableId() const {
    if (!tableData.is_object()) return std::nullopt;
    auto it = tableData.find("tableId");
    if (it == tableData.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<int64_t>();
}

std::string MPMatchData::fbId() const {
    if (!tableData.is_object()) return {};
    auto it = tableData.find("fbId");
    return it != tableData.end() && it->is_string() ? it->get<std::string>() : std::string{};
}

bool MPMatchData::interruptGame() const {
    if (!tableData.is_object()) return false;
    auto it = tableData.find("interruptGame");
    return it != tableData.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace pv::game::multiplayer
