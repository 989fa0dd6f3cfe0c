/*
 * Wraps an SQLite connection and its prepared statements, turning SQLite's error codes into
 * exceptions. Making a Statement takes a prepared form from the Database's cache or prepares a new
 * one; its destructor gives that form back. In between, values are bound first, then rows are
 * stepped and columns read from the current row. The Statement keeps plain pointers to its
 * Database and cache entry, so it must go before the Database does.
 */
#include "Sql.hpp"

#include <sqlite3.h>

#include <stdexcept>
#include <utility>

namespace standin {

namespace {
[[noreturn]] void failed(sqlite3* db, const std::string& what) {
    throw std::runtime_error(what + ": " + sqlite3_errmsg(db));
}
}  // namespace

// home_ is declared before stmt_, so its null default is set before take() writes the real entry
// through the reference.
Statement::Statement(Database& owner, std::string_view sql) : owner_(&owner), stmt_(owner.take(sql, home_)) {}

// The source is left without a statement, so its destructor gives nothing back and the entry is
// returned once.
Statement::Statement(Statement&& other) noexcept
    : owner_(other.owner_), home_(other.home_), stmt_(std::exchange(other.stmt_, nullptr)) {}

Statement::~Statement() {
    if (stmt_) owner_->giveBack(home_, stmt_);
}

Statement& Statement::bind(const std::vector<SqlValue>& values) {
    for (size_t i = 0; i < values.size(); ++i) {
        int at = static_cast<int>(i) + 1;
        // SQLITE_TRANSIENT makes SQLite copy the text, because query() returns a Statement that is
        // stepped after the caller's temporary values may be gone.
        int rc = std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::nullptr_t>) return sqlite3_bind_null(stmt_, at);
                else if constexpr (std::is_same_v<T, int64_t>) return sqlite3_bind_int64(stmt_, at, v);
                else if constexpr (std::is_same_v<T, double>) return sqlite3_bind_double(stmt_, at, v);
                else return sqlite3_bind_text(stmt_, at, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
            },
            values[i]);
        if (rc != SQLITE_OK) failed(owner_->db_, "bind");
    }
    return *this;
}

bool Statement::step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    failed(owner_->db_, "step");
}

int64_t Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }
double Statement::real(int column) const { return sqlite3_column_double(stmt_, column); }
// The text is fetched before its size, since fetching may convert the value and change its byte
// count. NULL reads as an empty string.
std::string Statement::text(int column) const {
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
}

Database::Database(const std::string& path, ConnectionOptions options) {
    // SQLite can hand out a handle even when opening fails. It is closed here because the
    // destructor doesn't run after a throwing constructor, and the message is copied first because
    // it belongs to the handle.
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
        std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error("open " + path + ": " + msg);
    }
    sqlite3_busy_timeout(db_, options.busyTimeoutMs);
    if (options.pragmasWithoutFile || (path != ":memory:" && !path.empty())) {
        // The log and the database are synced at every commit: the servers
        // commit a whole round of work at once, which is what makes it fast.
        exec("PRAGMA journal_mode = WAL");
        exec("PRAGMA synchronous = FULL");
    }
}

Database::~Database() {
    // Statements are finalized first, as sqlite3_close refuses to close a connection that still
    // has some.
    for (auto& [sql, cached] : cache_) sqlite3_finalize(cached.idle);
    sqlite3_close(db_);
}

sqlite3_stmt* Database::take(std::string_view sql, CachedStatement*& home) {
    auto it = cache_.find(sql);
    if (it == cache_.end() && cache_.size() < kMaxKept) it = cache_.emplace(std::string(sql), CachedStatement{}).first;
    CachedStatement* entry = it == cache_.end() ? nullptr : &it->second;
    // While a first "SELECT 1" is still stepping, its entry is lent, so a second gets a null home
    // and its own form. Keeping the entry's address is sound: entries are never erased, and a
    // rehash doesn't move them.
    home = entry && !entry->lent ? entry : nullptr;  // otherwise this one is finalized when done
    if (home) home->lent = true;
    if (home && home->idle) return std::exchange(home->idle, nullptr);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        // The entry stays without a form, so the next use of this text prepares it again.
        if (home) home->lent = false;
        failed(db_, "prepare " + std::string(sql));
    }
    return stmt;
}

void Database::giveBack(CachedStatement* home, sqlite3_stmt* stmt) {
    if (!home) {
        sqlite3_finalize(stmt);
        return;
    }
    sqlite3_reset(stmt);
    // A reset keeps the bound values; without this, a later user binding fewer would inherit them.
    sqlite3_clear_bindings(stmt);
    home->idle = stmt;
    home->lent = false;
}

void Database::exec(const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : sqlite3_errmsg(db_);
        sqlite3_free(err);
        throw std::runtime_error("exec: " + msg);
    }
}

void Database::run(std::string_view sql, const std::vector<SqlValue>& values) {
    Statement s(*this, sql);
    s.bind(values);
    while (s.step()) {}
}

Statement Database::query(std::string_view sql, const std::vector<SqlValue>& values) {
    Statement s(*this, sql);
    s.bind(values);
    return s;
}

int64_t Database::scalar(std::string_view sql, const std::vector<SqlValue>& values, int64_t otherwise) {
    Statement s(*this, sql);
    s.bind(values);
    return s.step() ? s.integer(0) : otherwise;
}

int64_t Database::lastInsertId() const { return sqlite3_last_insert_rowid(db_); }

int64_t Database::changes() const { return sqlite3_changes(db_); }

bool Database::inTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

void Database::rollback() {
    // SQLite ends the transaction itself after some errors, hence the check. The result is ignored
    // so that the caller's original exception carries on.
    if (inTransaction()) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool Database::hasTable(const std::string& name) {
    return scalar("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?", {name}) > 0;
}

bool Database::hasColumn(const std::string& table, const std::string& column) {
    return scalar("SELECT COUNT(*) FROM pragma_table_info(?) WHERE name = ?", {table, column}) > 0;
}

// data_version doesn't move for this connection's own commits, so its count of changed rows is the
// second half: one own insert turns {3, 10} into {3, 11}.
std::pair<int64_t, int64_t> Database::storeVersion() {
    // The pragma (unlike the file control) looks at the file itself, so it sees other processes' commits.
    return {scalar("PRAGMA data_version"), sqlite3_total_changes64(db_)};
}

}  // namespace standin
