/*
 * Reads player balances and applies star moves over one database connection. apply() makes its
 * lookups with moved() and account() inside the transaction that also writes the balance and the
 * ledger row, so a decision and its record cannot part.
 */
#include "Accounts.hpp"

#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace mpserver {

namespace {

// The game server makes its tables when it starts; the two are started together.
constexpr int kWaitForUsersMs = 10000;

}  // namespace

// In shared mode the table is looked for every 100 ms, blocking the caller, and after ten seconds
// the constructor throws.
Accounts::Accounts(const std::string& path, bool shared) : db_(path, kSqlConnection) {
    if (shared) {
        for (int waited = 0; !db_.hasTable("users"); waited += 100) {
            if (waited >= kWaitForUsersMs)
                throw std::runtime_error(path + " has no users table: start the game server on it first");
            ::usleep(100 * 1000);
        }
    } else {
        db_.exec(
            "CREATE TABLE IF NOT EXISTS users (fb_id TEXT PRIMARY KEY, user_name TEXT NOT NULL DEFAULT '',"
            " star INTEGER NOT NULL DEFAULT 0)");
    }
    db_.exec(
        "CREATE TABLE IF NOT EXISTS mp_ledger (move_key TEXT PRIMARY KEY, fb_id TEXT NOT NULL,"
        " amount INTEGER NOT NULL)");
}

Account Accounts::account(const std::string& fbId) {
    standin::Statement r = db_.query("SELECT user_name, star FROM users WHERE fb_id = ?", {fbId});
    if (!r.step()) return {};
    // A balance stored below zero reads as 0, which matches the MAX(0, star) in apply().
    return Account{r.text(0), std::max<int64_t>(0, r.integer(1))};
}

std::optional<int64_t> Accounts::moved(const std::string& key) {
    standin::Statement r = db_.query("SELECT amount FROM mp_ledger WHERE move_key = ?", {key});
    if (!r.step()) return std::nullopt;
    return r.integer(0);
}

int64_t Accounts::apply(const StarMove& m) {
    int64_t amount = 0;
    db_.transaction([&] {
        // A known key returns the amount recorded first, whatever this move says.
        if (auto done = moved(m.key)) {
            amount = *done;
            return;
        }
        amount = m.amount;
        // A recorded fee of -30 gives back 30; an unknown key gives 0. m.amount is ignored for a
        // refund.
        if (!m.refundOf.empty()) amount = std::max<int64_t>(0, -moved(m.refundOf).value_or(0));
        if (amount < 0) {
            const int64_t balance = account(m.fbId).stars;
            // A fee of 50 on a balance of 30 moves -30.
            amount = -std::min(balance, -amount);
            if (amount != 0) db_.run("UPDATE users SET star = MAX(0, star) + ? WHERE fb_id = ?", {amount, m.fbId});
        } else if (amount > 0) {
            // The UPDATE needs a row to change, so a player's first prize makes one.
            db_.run("INSERT INTO users (fb_id) VALUES (?) ON CONFLICT (fb_id) DO NOTHING", {m.fbId});
            db_.run("UPDATE users SET star = MAX(0, star) + ? WHERE fb_id = ?", {amount, m.fbId});
        }
        // Zero is recorded too, so a retry cannot take the fee from a later balance.
        db_.run("INSERT INTO mp_ledger VALUES (?, ?, ?)", {m.key, m.fbId, amount});
    });
    return amount;
}

}  // namespace mpserver
