/*
 * Wraps one SQLite connection and turns its error codes into exceptions. Calls that bind values go
 * through query(), which takes a statement from kept_, preparing it on first use, and binds it in
 * a Rows whose destructor leaves it ready for the next run. Equal SQL text shares one statement,
 * so a Rows must be gone before the same text runs again.
 */
#include "Sql.hpp"

#include <sqlite3.h>

#include <stdexcept>

namespace mpserver {

namespace {

[[noreturn]] void failed(sqlite3* db, const std::string& what) {
    throw std::runtime_error(what + ": " + sqlite3_errmsg(db));
}

}  // namespace

Rows::Rows(sqlite3* db, sqlite3_stmt* s, const std::vector<SqlValue>& values) : db_(db), s_(s) {
    int at = 1;
    for (const SqlValue& v : values) {
        int rc;
        if (auto* n = std::get_if<int64_t>(&v)) {
            rc = sqlite3_bind_int64(s_, at++, *n);
        } else {
            const auto& t = std::get<std::string>(v);
            // SQLITE_TRANSIENT has SQLite copy the text, as the values may be temporaries gone
            // before the first step.
            rc = sqlite3_bind_text(s_, at++, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK) {
            // The destructor does not run when a constructor throws, so the kept statement is
            // cleaned here.
            sqlite3_reset(s_);
            sqlite3_clear_bindings(s_);
            failed(db_, "bind");
        }
    }
}

Rows::~Rows() {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
}

bool Rows::next() {
    const int rc = sqlite3_step(s_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    failed(db_, "step");
}

int64_t Rows::num(int column) const { return sqlite3_column_int64(s_, column); }

std::string Rows::text(int column) const {
    // The text is fetched before its byte count, since fetching may convert the column. NULL gives
    // an empty string.
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, column));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(s_, column))) : std::string();
}

Sql::Sql(const std::string& path, int busyTimeoutMs) {
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
        // A failed open usually still yields a handle, whose message must be read before it is
        // closed.
        std::string why = db_ ? sqlite3_errmsg(db_) : "cannot open";
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error(path + ": " + why);
    }
    sqlite3_busy_timeout(db_, busyTimeoutMs);
    // WAL lets the other stand-in read while we write; FULL syncs each commit,
    // so what was answered is on disk. (A database in memory keeps its own mode.)
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=FULL");
}

Sql::~Sql() {
    // sqlite3_close refuses a connection that still has unfinalized statements.
    for (auto& [sql, s] : kept_) sqlite3_finalize(s);
    sqlite3_close(db_);
}

void Sql::exec(const std::string& script) {
    char* err = nullptr;
    if (sqlite3_exec(db_, script.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string why = err ? err : sqlite3_errmsg(db_);
        sqlite3_free(err);
        throw std::runtime_error(why);
    }
}

void Sql::rollback() {
    // Some errors make SQLite roll back by itself, and then no transaction is open. The result is
    // ignored so that the caller's exception goes on.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

sqlite3_stmt* Sql::prepared(const std::string& sql) {
    auto it = kept_.find(sql);
    if (it != kept_.end()) return it->second;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) failed(db_, "prepare " + sql);
    kept_.emplace(sql, s);
    return s;
}

Rows Sql::query(const std::string& sql, const std::vector<SqlValue>& values) {
    return Rows(db_, prepared(sql), values);
}

void Sql::run(const std::string& sql, const std::vector<SqlValue>& values) {
    Rows r = query(sql, values);
    while (r.next()) {}
}

int64_t Sql::scalar(const std::string& sql, const std::vector<SqlValue>& values, int64_t otherwise) {
    Rows r = query(sql, values);
    return r.next() ? r.num(0) : otherwise;
}

int64_t Sql::lastInsertId() const { return sqlite3_last_insert_rowid(db_); }

int64_t Sql::changes() const { return sqlite3_changes(db_); }

bool Sql::hasTable(const std::string& name) {
    return scalar("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?", {name}) > 0;
}

bool Sql::hasColumn(const std::string& table, const std::string& column) {
    return scalar("SELECT COUNT(*) FROM pragma_table_info(?) WHERE name = ?", {table, column}) > 0;
}

}  // namespace mpserver
