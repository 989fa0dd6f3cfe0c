#pragma once
// One two-player table as the server lists it ("TableAction"'s `tables`; the
// same fields head "InitAction"). Numbers arrive as numbers and are shown as
// text. A record whose fields do not hold (below) is not taken at all.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace pv::game::multiplayer {

struct TableRecord {
    int64_t tableId = 0;
    std::string roomName;
    std::string tableName;
    int64_t entryPoints = 0;  // the fee in stars: compared with the balance, charged at the match start
    int64_t winPoints = 0;    // the prize shown
    int noOfBalls = 6;        // 1 to 12
    int64_t maxPlayer = 2;
    std::string status;  // "JOIN" (open), "WAITING", or whatever the server says

    // Fees, prizes and players are whole numbers from 0 up (a whole-valued
    // float such as 10.0 counts); the room is named; 1 to 12 balls.
    static std::optional<TableRecord> fromJson(const nlohmann::json& j, std::string* why = nullptr);
};

// Balls as overs: floor(n / 6) "." n mod 6 (12 -> "2.0", 9 -> "1.3").
std::string oversText(int64_t balls);

// A whole number from 0 to `max`, as JSON gives it (integer, or a float with
// no fraction); nothing otherwise.
std::optional<int64_t> wholeNumber(const nlohmann::json& j, int64_t max = 1'000'000'000);

}  // namespace pv::game::multiplayer
