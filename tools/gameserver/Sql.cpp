/*
 * Wraps SQLite's C handles in owning types and turns its error codes into exceptions. A Database
 * owns the connection, and a Statement owns one prepared statement while borrowing that
 * connection, so statements must be gone before their Database closes. A statement is bound first,
 * then stepped, and its columns are read only while step returns true.
 */
#include "Sql.hpp"

#include <sqlite3.h>

#include <stdexcept>
#include <utility>

namespace gameserver {

namespace {
// The message belongs to the connection's latest failure, so call this before anything else uses
// the connection.
[[noreturn]] void failed(sqlite3* db, const std::string& what) {
    throw std::runtime_error(what + ": " + sqlite3_errmsg(db));
}
}  // namespace

Statement::Statement(sqlite3* db, const std::string& sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK) failed(db, "prepare " + sql);
}

// The source is left with null, which sqlite3_finalize ignores, so the handle is released once.
Statement::Statement(Statement&& other) noexcept : db_(other.db_), stmt_(std::exchange(other.stmt_, nullptr)) {}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::bind(const std::vector<SqlValue>& values) {
    for (size_t i = 0; i < values.size(); ++i) {
        // SQLite numbers parameters from 1: values[0] goes to the first placeholder.
        int at = static_cast<int>(i) + 1;
        int rc = std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // SQLITE_TRANSIENT makes SQLite copy the text, since a statement returned by query
                // outlives the values passed in.
                if constexpr (std::is_same_v<T, std::nullptr_t>)
                    return sqlite3_bind_null(stmt_, at);
                else if constexpr (std::is_same_v<T, int64_t>)
                    return sqlite3_bind_int64(stmt_, at, v);
                else if constexpr (std::is_same_v<T, double>)
                    return sqlite3_bind_double(stmt_, at, v);
                else
                    return sqlite3_bind_text(stmt_, at, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
            },
            values[i]);
        if (rc != SQLITE_OK) failed(db_, "bind");
    }
    return *this;
}

bool Statement::step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    failed(db_, "step");
}

int64_t Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }
double Statement::real(int column) const { return sqlite3_column_double(stmt_, column); }
std::string Statement::text(int column) const {
    // Fetch the text before its byte count, as the fetch may convert the value. SQL NULL reads as
    // an empty string.
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
}

Database::Database(const std::string& path) {
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
        // A failed open can still leave a handle. Its message is copied before the close, and the
        // close happens here because a throwing constructor skips the destructor.
        std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw std::runtime_error("open " + path + ": " + msg);
    }
    // Waits up to two seconds for another connection's lock before failing.
    sqlite3_busy_timeout(db_, 2000);
}

Database::~Database() { sqlite3_close(db_); }

void Database::exec(const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : "unknown error";
        // SQLite allocated this message, so it is freed before the throw.
        sqlite3_free(err);
        throw std::runtime_error("exec: " + msg);
    }
}

void Database::run(const std::string& sql, const std::vector<SqlValue>& values) {
    Statement s(db_, sql);
    s.bind(values);
    // Steps to the end so that the statement completes; rows are discarded.
    while (s.step()) {
    }
}

Statement Database::query(const std::string& sql, const std::vector<SqlValue>& values) {
    Statement s(db_, sql);
    s.bind(values);
    return s;
}

int64_t Database::scalar(const std::string& sql, const std::vector<SqlValue>& values) {
    Statement s(db_, sql);
    s.bind(values);
    // No row and a NULL both give 0, the same as a stored 0.
    return s.step() ? s.integer(0) : 0;
}

int64_t Database::changes() const { return sqlite3_changes(db_); }

}  // namespace gameserver
