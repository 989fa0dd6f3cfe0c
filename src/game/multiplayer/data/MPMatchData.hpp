#pragma once
// What the lobby hands the two-player match screen: the player's two-player
// record from the last table list, and the table joined last as the server
// described it. One instance, `MPMatchData::key`; written only by the lobby,
// read by the match screen, never stored.
//
// The match screen reads `tableData` (the whole "InitAction" object) through
// `table()` for the table's fields and `fbId()` for the player's id as the
// server has it; every room command it sends carries `tableId` and `fbId`.
// Its `entryPoints` is the fee the lobby admitted the player with.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "game/multiplayer/TableRecord.hpp"

namespace pv::game::multiplayer {

class MPMatchData {
public:
    static MPMatchData key;

    uint32_t TOTAL_MATCH = 0;
    uint32_t TOTAL_WON = 0;
    uint32_t TOTAL_LOSS = 0;
    uint32_t TOTAL_TIE = 0;
    // The whole "InitAction" object of the table joined last; null before any.
    nlohmann::json tableData;

    // The table fields of `tableData`, when it holds a good record.
    std::optional<TableRecord> table() const;
    // `tableId` of `tableData`; nothing without one.
    std::optional<int64_t> tableId() const;
    std::string fbId() const;
    bool interruptGame() const;
    // The balance once a fee is taken: never below 0.
    static uint32_t afterEntryFee(uint32_t balance, int64_t fee) {
        return fee <= 0 ? balance : (static_cast<int64_t>(balance) > fee ? static_cast<uint32_t>(balance - fee) : 0u);
    }

    static void resetForTests() { key = MPMatchData{}; }
};

}  // namespace pv::game::multiplayer
