/*
 * Keeps text values by key in one SQLite table, reached through three statements prepared once per
 * connection. Opening a store connects, checks the file and sorts the outcome into usable, damaged
 * or failed; only damage in read-write mode leads to moving the file aside and connecting again.
 * Reads and writes borrow a prepared statement through a guard that resets it, and leave any
 * failure in an error string that describes the latest call. The JSON calls are thin layers over
 * the text calls.
 */
#include "platform/store/KeyValueStore.hpp"

#include <array>
#include <chrono>
#include <system_error>

#include <sqlite3.h>

namespace pv {

namespace fs = std::filesystem;

namespace {

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Leaves a reused statement ready for the next call, whatever path the call took.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* st) : st_(st) {}
    // Without the reset, a SELECT stopped after its first row would keep its read lock on the file
    // and hinder other writers. Clearing the bindings drops the copied key and value instead of
    // holding them until the next call.
    ~StatementUse() {
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;
    sqlite3_stmt* get() const { return st_; }

private:
    sqlite3_stmt* st_;
};

// The codes by which SQLite says the file's content is not a sound database, as
// opposed to a file it cannot reach (locked, missing, no permission).
bool isDamage(int rc) {
    // Extended codes keep the primary code in their low byte: SQLITE_CORRUPT_INDEX is 779, or 3 *
    // 256 + 11, and masks to 11, which is SQLITE_CORRUPT.
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// The handle's own message is the more specific one, but it must be read before another call on
// that handle replaces it.
std::string describe(sqlite3* db, int rc) {
    if (db != nullptr) return sqlite3_errmsg(db);
    return sqlite3_errstr(rc);
}

// SQLITE_TRANSIENT makes SQLite copy the text, so the string need not outlive this call. The
// explicit length keeps zero bytes inside the text.
bool bindText(sqlite3_stmt* st, int index, const std::string& text) {
    return sqlite3_bind_text64(st, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) == SQLITE_OK;
}

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID";
constexpr const char* kGet = "SELECT value FROM kv WHERE key = ?1";
// `excluded.value` is the value the insert offered, so writing an existing key updates its row
// instead of failing on the primary key.
constexpr const char* kSet =
    "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
// The column has SQLite's default BINARY collation, and that is what makes the order a byte order.
constexpr const char* kKeys = "SELECT key FROM kv ORDER BY key";

// Damaged permits moving the file aside; Failed leaves it where it is, so a locked or unreachable
// file is not mistaken for a broken one.
enum class Status { Ok, Damaged, Failed };

}  // namespace

struct KeyValueStore::Connection {
    DbPtr db;  // declared first so the statements are finalized before it closes
    StmtPtr get;
    StmtPtr set;
    StmtPtr keys;
};

namespace {

// `conn` is set only when the status is Ok, and `message` only when it is not.
struct Attempt {
    std::unique_ptr<KeyValueStore::Connection> conn;
    Status status = Status::Failed;
    std::string message;
};

// Copies the message out while the handle is still open, since the caller's handle closes as it
// returns.
Attempt failed(sqlite3* db, int rc) {
    Attempt a;
    a.status = isDamage(rc) ? Status::Damaged : Status::Failed;
    a.message = describe(db, rc);
    return a;
}

// quick_check answers one row "ok", or rows naming the faults it found.
std::optional<Attempt> checkIntegrity(sqlite3* db) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &raw, nullptr);
    // Owned before the result is tested, so every return below finalizes it.
    StmtPtr st(raw);
    if (rc != SQLITE_OK) return failed(db, rc);
    std::string faults;
    bool ok = false;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
        const std::string row = text != nullptr ? text : "";
        if (row == "ok") {
            ok = true;
        } else if (faults.size() < 400) {
            // The limit is tested before appending, so the text may run past 400 characters by one
            // row but does not grow with the number of faults.
            faults += (faults.empty() ? "" : "; ") + row;
        }
    }
    // Ending on anything but SQLITE_DONE means the check was cut short, for example by a lock. The
    // code then decides between Damaged and Failed, and the rows read so far are not judged.
    if (rc != SQLITE_DONE) return failed(db, rc);
    if (!ok || !faults.empty()) {
        Attempt a;
        a.status = Status::Damaged;
        a.message = "integrity check failed: " + (faults.empty() ? std::string("no answer") : faults);
        return a;
    }
    return std::nullopt;
}

Attempt connect(const fs::path& file, bool readOnly) {
    sqlite3* raw = nullptr;
    const int flags = readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    int rc = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
    DbPtr db(raw);  // a failed open still hands back a handle to close
    if (rc != SQLITE_OK) return failed(db.get(), rc);
    sqlite3_extended_result_codes(db.get(), 1);
    // Another copy of the program may hold the file for the length of one write.
    sqlite3_busy_timeout(db.get(), 2000);

    if (auto fault = checkIntegrity(db.get())) return std::move(*fault);

    if (!readOnly) {
        // A rollback journal rather than WAL: a read-only open then never has
        // to create side files next to someone else's store.
        for (const char* sql : {"PRAGMA journal_mode=DELETE", "PRAGMA synchronous=FULL", kSchema}) {
            rc = sqlite3_exec(db.get(), sql, nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) return failed(db.get(), rc);
        }
    }

    // Declared after `db`, so an early return finalizes the statements made so far before the
    // handle closes.
    auto conn = std::make_unique<KeyValueStore::Connection>();
    const std::array<std::pair<const char*, StmtPtr*>, 3> statements{
        {{kGet, &conn->get}, {kSet, &conn->set}, {kKeys, &conn->keys}}};
    for (auto& [sql, slot] : statements) {
        sqlite3_stmt* st = nullptr;
        rc = sqlite3_prepare_v3(db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
        slot->reset(st);
        if (rc != SQLITE_OK) {
            // A database of ours without our table (or with another one under
            // its name) is as unusable as a damaged one.
            Attempt a = failed(db.get(), rc);
            // A missing table or column is reported as plain SQLITE_ERROR. Other codes, such as a
            // busy file, keep the status `failed` gave them.
            if ((rc & 0xff) == SQLITE_ERROR) a.status = Status::Damaged;
            return a;
        }
    }
    conn->db = std::move(db);
    Attempt a;
    a.conn = std::move(conn);
    a.status = Status::Ok;
    return a;
}

// Renames the damaged file (and any journal beside it) to <file>.corrupt-<unix time>,
// so the player's old data is still there for a recovery by hand.
std::optional<fs::path> moveAside(const fs::path& file, std::string& why) {
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    const std::string stamp = ".corrupt-" + std::to_string(now);
    std::error_code ec;
    fs::path target = fs::path(file.string() + stamp);
    // Two damaged files in one second would share a stamp, and the rename would replace the
    // earlier copy, so -1, -2 and so on are tried until a name is free. `is_symlink` also catches
    // a dangling link, for which `exists` is false.
    for (int n = 1; fs::exists(target, ec) || fs::is_symlink(target, ec); ++n) {
        target = fs::path(file.string() + stamp + "-" + std::to_string(n));
    }
    // The main file goes first: if this fails, nothing has moved and its journal still lies beside
    // it.
    fs::rename(file, target, ec);
    if (ec) {
        why = "could not move it aside: " + ec.message();
        return std::nullopt;
    }
    // The side files take the new name plus their old suffix, which is where SQLite looks for them
    // when the moved file is opened for recovery.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const fs::path side(file.string() + suffix);
        if (!fs::exists(side, ec)) continue;
        fs::rename(side, fs::path(target.string() + suffix), ec);
        // A journal left behind would be played into the fresh store.
        if (ec) fs::remove(side, ec);
    }
    return target;
}

}  // namespace

// With no slash allowed and a letter or digit required in front, the result stays directly inside
// `dataDir`: "game.v2" gives game.v2.sqlite, while "../x" and ".hidden" are refused. The limit of
// 128 bytes does not count the suffix.
std::optional<fs::path> KeyValueStore::fileFor(const fs::path& dataDir, const std::string& name) {
    if (name.empty() || name.size() > 128) return std::nullopt;
    const auto alnum = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    };
    if (!alnum(name.front())) return std::nullopt;
    for (char c : name) {
        if (!alnum(c) && c != '_' && c != '-' && c != '.') return std::nullopt;
    }
    return dataDir / (name + ".sqlite");
}

std::unique_ptr<KeyValueStore> KeyValueStore::open(const fs::path& dataDir, const std::string& name, std::string* error,
                                                   OpenMode mode) {
    const auto report = [error](std::string text) {
        if (error != nullptr) *error = std::move(text);
    };
    // Clears what an earlier call left, so that an empty string after the return means a plain
    // success.
    report({});
    const auto file = fileFor(dataDir, name);
    if (!file) {
        report("\"" + name + "\" cannot name a store");
        return nullptr;
    }
    const bool readOnly = mode == OpenMode::ReadOnly;
    std::error_code ec;
    // SQLite would report only a general failure to open, so an absent store is named here.
    if (readOnly && !fs::exists(*file, ec)) {
        report("there is no store \"" + name + "\" at " + file->string());
        return nullptr;
    }

    Attempt first = connect(*file, readOnly);
    if (first.status == Status::Ok) {
        // A file the program may read but not write is opened read-only by SQLite: say so.
        const bool writable = !readOnly && sqlite3_db_readonly(first.conn->db.get(), "main") == 0;
        return std::unique_ptr<KeyValueStore>(new KeyValueStore(std::move(first.conn), *file, !writable));
    }
    const std::string what = "store file " + file->string() + " ";
    if (first.status == Status::Failed) {
        report(what + "cannot be opened: " + first.message);
        return nullptr;
    }
    if (readOnly) {
        report(what + "is damaged: " + first.message);
        return nullptr;
    }

    first.conn.reset();
    std::string why;
    const auto aside = moveAside(*file, why);
    if (!aside) {
        report(what + "is damaged (" + first.message + ") and " + why);
        return nullptr;
    }
    // The path is free now, so this creates a new database file with an empty table.
    Attempt fresh = connect(*file, false);
    if (fresh.status != Status::Ok) {
        report(what + "was damaged and moved to " + aside->string() +
               ", but a new one cannot be made: " + fresh.message);
        return nullptr;
    }
    std::unique_ptr<KeyValueStore> store(new KeyValueStore(std::move(fresh.conn), *file, false));
    store->movedAside_ = aside;
    // Here a message accompanies a usable store, so callers must test the returned pointer and not
    // the string.
    report(what + "was damaged (" + first.message + "); it was moved to " + aside->string() +
           " and an empty store was started");
    return store;
}

KeyValueStore::KeyValueStore(std::unique_ptr<Connection> conn, fs::path file, bool readOnly)
    : conn_(std::move(conn)), file_(std::move(file)), readOnly_(readOnly) {}

// Defaulted here because `unique_ptr` needs the complete Connection to delete it, and the header
// only declares that type.
KeyValueStore::~KeyValueStore() = default;

// After nullopt, an empty `lastError` means the key is absent; a filled one means the read or the
// parse failed.
std::optional<nlohmann::json> KeyValueStore::get(const std::string& key) const {
    auto text = getText(key);
    if (!text) return std::nullopt;
    // The last argument turns exceptions off, so bad text comes back as a discarded value.
    auto value = nlohmann::json::parse(*text, nullptr, false);
    if (value.is_discarded()) {
        error_ = "the stored value of \"" + key + "\" is not readable";
        return std::nullopt;
    }
    return value;
}

bool KeyValueStore::set(const std::string& key, const nlohmann::json& value) {
    std::string text;
    try {
        text = value.dump();
    } catch (const nlohmann::json::exception& e) {
        // Text that is not UTF-8 would not read back as it was written.
        error_ = std::string("value of \"") + key + "\" cannot be stored: " + e.what();
        return false;
    }
    return setText(key, text);
}

bool KeyValueStore::setText(const std::string& key, const std::string& text) {
    error_.clear();
    if (readOnly_) {
        error_ = "store " + file_.string() + " is open read-only";
        return false;
    }
    StatementUse use(conn_->set.get());
    if (!bindText(use.get(), 1, key) || !bindText(use.get(), 2, text)) {
        error_ = describe(conn_->db.get(), SQLITE_ERROR);
        return false;
    }
    // One statement outside any open transaction commits (and, with
    // synchronous=FULL, reaches the disk) before step returns.
    const int rc = sqlite3_step(use.get());
    if (rc != SQLITE_DONE) {
        error_ = describe(conn_->db.get(), rc);
        return false;
    }
    return true;
}

std::optional<std::string> KeyValueStore::getText(const std::string& key) const {
    error_.clear();
    StatementUse use(conn_->get.get());
    if (!bindText(use.get(), 1, key)) {
        error_ = describe(conn_->db.get(), SQLITE_ERROR);
        return std::nullopt;
    }
    const int rc = sqlite3_step(use.get());
    if (rc != SQLITE_ROW) {
        // SQLITE_DONE at the first step means no row matched: an absent key, not an error.
        if (rc != SQLITE_DONE) error_ = describe(conn_->db.get(), rc);
        return std::nullopt;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(use.get(), 0));
    // Asked after the text call, so it counts the bytes of the UTF-8 form. Building the string by
    // length keeps zero bytes that a C string would stop at.
    const int bytes = sqlite3_column_bytes(use.get(), 0);
    return text != nullptr ? std::string(text, static_cast<size_t>(bytes)) : std::string();
}

std::vector<std::string> KeyValueStore::keys() const {
    error_.clear();
    std::vector<std::string> out;
    StatementUse use(conn_->keys.get());
    int rc;
    while ((rc = sqlite3_step(use.get())) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(use.get(), 0));
        const int bytes = sqlite3_column_bytes(use.get(), 0);
        out.emplace_back(text != nullptr ? std::string(text, static_cast<size_t>(bytes)) : std::string());
    }
    // A failure midway still returns the keys read so far, so check `lastError` before taking the
    // list as complete.
    if (rc != SQLITE_DONE) error_ = describe(conn_->db.get(), rc);
    return out;
}

}  // namespace pv
