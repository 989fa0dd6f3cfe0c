#pragma once
// The multiplayer stand-in's SQLite connection: each statement is prepared on
// its first use and kept for the connection's life, writes go in one durable
// transaction each, and another process may share the file (WAL, a busy
// timeout). Failures throw std::runtime_error.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace mpserver {

using SqlValue = std::variant<int64_t, std::string>;

// One run of a kept statement; the statement is reset when the run goes.
class Rows {
public:
    Rows(sqlite3* db, sqlite3_stmt* s, const std::vector<SqlValue>& values);
    ~Rows();
    Rows(const Rows&) = delete;
    Rows& operator=(const Rows&) = delete;

    bool next();  // true while a row is ready
    int64_t num(int column) const;
    std::string text(int column) const;

private:
    sqlite3* db_;
    sqlite3_stmt* s_;
};

class Sql {
public:
    // ":memory:" for a database of the run only.
    explicit Sql(const std::string& path, int busyTimeoutMs = 5000);
    ~Sql();
    Sql(const Sql&) = delete;
    Sql& operator=(const Sql&) = delete;

    void exec(const std::string& script);
    Rows query(const std::string& sql, const std::vector<SqlValue>& values = {});
    void run(const std::string& sql, const std::vector<SqlValue>& values = {});
    // The first column of the first row, or `otherwise` without one.
    int64_t scalar(const std::string& sql, const std::vector<SqlValue>& values = {}, int64_t otherwise = 0);
    int64_t lastInsertId() const;
    int64_t changes() const;
    bool hasTable(const std::string& name);
    bool hasColumn(const std::string& table, const std::string& column);

    // `fn` in one durable transaction, rolled back when it throws. The write
    // lock is taken at the start, so the work never waits halfway.
    template <class Fn>
    void transaction(Fn&& fn) {
        exec("BEGIN IMMEDIATE");
        try {
            fn();
            exec("COMMIT");
        } catch (...) {
            rollback();
            throw;
        }
    }

private:
    void rollback();
    sqlite3_stmt* prepared(const std::string& sql);

    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> kept_;
};

}  // namespace mpserver
