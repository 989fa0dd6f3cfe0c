#pragma once
// The players' one star balance and their names: the game server's `users`
// table (fb_id, user_name, star), which the game server moves on score
// reports and spins and this server moves on fees and prizes. It lives in the
// game server's database, shared between the two processes; a server run
// alone keeps a table of the same shape in its own file.
//
// Every move of stars is applied exactly once: the ledger `mp_ledger` beside
// `users` keeps each move's key and the amount that really moved, in the same
// transaction as the balance change, so a move retried after a crash finds
// itself done.
#include <cstdint>
#include <optional>
#include <string>

#include "../common/Sql.hpp"

namespace mpserver {

// How this server's connections open: the file is shared with the game
// server's process, so a statement waits up to five seconds for its lock.
inline constexpr standin::ConnectionOptions kSqlConnection{.busyTimeoutMs = 5000, .pragmasWithoutFile = true};

struct Account {
    std::string name;  // empty when the account has none
    int64_t stars = 0;
};

// A change of one balance. A fee (amount below 0) takes at most the balance; a
// refund gives back what the move `refundOf` really took.
struct StarMove {
    std::string key, fbId;
    int64_t amount = 0;
    std::string refundOf;
};

class Accounts {
public:
    // `shared`: the file belongs to the game server, which makes `users`;
    // otherwise the table is made here.
    Accounts(const std::string& path, bool shared);

    // A player the accounts do not know has no stars.
    Account account(const std::string& fbId);
    // Returns the amount that moved (now or at an earlier try).
    int64_t apply(const StarMove& m);
    // What the move with this key moved, if it was applied.
    std::optional<int64_t> moved(const std::string& key);

private:
    standin::Database db_;
};

}  // namespace mpserver
