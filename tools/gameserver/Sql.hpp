#pragma once
// Just enough of SQLite for the stand-in server: a connection and prepared
// statements with positional binding. Failures throw std::runtime_error; the
// gateway turns them into a fault for the call that caused them.
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace gameserver {

using SqlValue = std::variant<std::nullptr_t, int64_t, double, std::string>;

class Statement {
public:
    Statement(sqlite3* db, const std::string& sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(const std::vector<SqlValue>& values);
    bool step();  // true while a row is ready
    int64_t integer(int column) const;
    double real(int column) const;
    std::string text(int column) const;

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

class Database {
public:
    explicit Database(const std::string& path);  // ":memory:" for a run without a file
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void exec(const std::string& sql);
    // Runs a statement that returns no rows.
    void run(const std::string& sql, const std::vector<SqlValue>& values = {});
    Statement query(const std::string& sql, const std::vector<SqlValue>& values = {});
    int64_t scalar(const std::string& sql, const std::vector<SqlValue>& values = {});
    int64_t changes() const;

private:
    sqlite3* db_ = nullptr;
};

}  // namespace gameserver
