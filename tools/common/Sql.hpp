#pragma once
// Just enough of SQLite for the stand-in servers: a connection and prepared
// statements with positional binding. Failures throw std::runtime_error with
// SQLite's message; the servers turn them into a fault or a log line for the
// call that caused them.
//
// Each text of SQL is prepared once: a Statement borrows the prepared form from
// its Database and hands it back, reset, when it goes. The same text used again
// while the first is still stepping gets a fresh one of its own.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace standin {

using SqlValue = std::variant<std::nullptr_t, int64_t, double, std::string>;

// How a connection is opened. A file is always kept in write-ahead-log mode
// (another process may read it while this one writes) with a full sync at
// every commit, so a committed transaction survives a crash of the process or
// of the machine.
struct ConnectionOptions {
    // How long a statement waits for another connection's lock before it fails.
    int busyTimeoutMs = 2000;
    // Issue those two pragmas for a database without a file (":memory:", "")
    // as well; SQLite keeps its own journal mode for one in memory.
    bool pragmasWithoutFile = false;
};

// The prepared form of one text of SQL, kept by its Database.
struct CachedStatement {
    sqlite3_stmt* idle = nullptr;
    bool lent = false;  // a Statement has it
};

class Database;

class Statement {
public:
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
    friend class Database;
    Statement(Database& owner, std::string_view sql);

    Database* owner_;
    CachedStatement* home_ = nullptr;  // the cache's place for it, when it has one
    sqlite3_stmt* stmt_ = nullptr;
};

class Database {
public:
    // ":memory:" for a run without a file.
    explicit Database(const std::string& path, ConnectionOptions options = {});
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs a script of statements, prepared afresh (schema and the like).
    void exec(const std::string& sql);
    // Runs a statement that returns no rows.
    void run(std::string_view sql, const std::vector<SqlValue>& values = {});
    Statement query(std::string_view sql, const std::vector<SqlValue>& values = {});
    // The first column of the first row, or `otherwise` without one.
    int64_t scalar(std::string_view sql, const std::vector<SqlValue>& values = {}, int64_t otherwise = 0);
    int64_t lastInsertId() const;
    int64_t changes() const;
    bool inTransaction() const;
    bool hasTable(const std::string& name);
    bool hasColumn(const std::string& table, const std::string& column);
    // Differs from an earlier value once anything was committed since, by this
    // connection or by another process sharing the file.
    std::pair<int64_t, int64_t> storeVersion();

    // `fn` in one durable transaction, rolled back when it throws. The write
    // lock is taken at the start, so the work never waits halfway.
    template <class Fn>
    void transaction(Fn&& fn) {
        exec("BEGIN IMMEDIATE");
        try {
            std::invoke(std::forward<Fn>(fn));
            exec("COMMIT");
        } catch (...) {
            rollback();
            throw;
        }
    }

private:
    friend class Statement;
    static constexpr size_t kMaxKept = 256;  // texts built from arguments could otherwise grow the cache

    // A prepared form of `sql`, and where to give it back (null: finalize it).
    sqlite3_stmt* take(std::string_view sql, CachedStatement*& home);
    void giveBack(CachedStatement* home, sqlite3_stmt* stmt);
    void rollback();

    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, CachedStatement, TextHash, std::equal_to<>> cache_;
};

}  // namespace standin
