#pragma once
// The players' star balances and names as the multiplayer server reads them
// from its --accounts file: a `users` table of the game server's shape in a
// database of the test's own, written and read straight with SQLite while the
// server runs.
#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "../support/TempDir.hpp"

namespace pv::game::test {

class AccountsFile {
public:
    AccountsFile() : path_((dir_.path() / "accounts.sqlite").string()) {
        exec(
            "PRAGMA journal_mode=WAL;"
            "CREATE TABLE users (fb_id TEXT PRIMARY KEY, user_name TEXT NOT NULL DEFAULT '',"
            " star INTEGER NOT NULL DEFAULT 0)");
    }
    // A path given: the game server's own database, already made by it.
    explicit AccountsFile(std::string path) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }
    std::vector<std::string> args() const { return {"--accounts", path_}; }

    void set(const std::string& id, int64_t stars, const std::string& name = "") {
        sqlite3* db = open();
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO users (fb_id, user_name, star) VALUES (?1, ?2, ?3)"
                           " ON CONFLICT (fb_id) DO UPDATE SET user_name = ?2, star = ?3",
                           -1, &s, nullptr);
        sqlite3_bind_text(s, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(s, 3, stars);
        const int rc = sqlite3_step(s);
        sqlite3_finalize(s);
        sqlite3_close(db);
        if (rc != SQLITE_DONE) throw std::runtime_error("could not set the balance of " + id);
    }
    // Nothing for a player the accounts do not know.
    std::optional<int64_t> stars(const std::string& id) const {
        sqlite3* db = open();
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT star FROM users WHERE fb_id = ?", -1, &s, nullptr);
        sqlite3_bind_text(s, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        std::optional<int64_t> out;
        if (sqlite3_step(s) == SQLITE_ROW) out = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        sqlite3_close(db);
        return out;
    }

private:
    sqlite3* open() const {
        sqlite3* db = nullptr;
        if (sqlite3_open(path_.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot open " + path_);
        sqlite3_busy_timeout(db, 5000);
        return db;
    }
    void exec(const char* sql) {
        sqlite3* db = open();
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        sqlite3_close(db);
        if (rc != SQLITE_OK) throw std::runtime_error("cannot prepare " + path_);
    }

    pv::test::TempDir dir_;
    std::string path_;
};

}  // namespace pv::game::test
