#pragma once
// A named, persistent key-value store of the runtime: one SQLite file per store
// name in the data folder (DIR/<name>.sqlite). Values are JSON values.
//
// Every `set` is its own transaction and is on disk when it returns, so a kill
// of the process between two writes loses neither. A damaged file never stops
// the program: a read-write open moves it aside (kept for recovery) and starts
// an empty store; a read-only open leaves it alone and reports it.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace pv {

class KeyValueStore {
public:
    // ReadOnly never creates, repairs or moves a file.
    enum class OpenMode { ReadWrite, ReadOnly };

    // Returns nullptr when the store cannot be used at all; `error` then says
    // why. When a damaged file was moved aside the store is returned and
    // `error` says what happened.
    static std::unique_ptr<KeyValueStore> open(const std::filesystem::path& dataDir, const std::string& name,
                                               std::string* error = nullptr, OpenMode mode = OpenMode::ReadWrite);

    // The file a store of that name lives in; nullopt for a name that is not a
    // plain file name.
    static std::optional<std::filesystem::path> fileFor(const std::filesystem::path& dataDir, const std::string& name);

    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // nullopt when the key holds nothing, or its stored text is unreadable
    // (then lastError says so).
    std::optional<nlohmann::json> get(const std::string& key) const;

    // Replaces the whole value of the key; true once it is on disk.
    bool set(const std::string& key, const nlohmann::json& value);

    // The stored text of a key as it is, readable or not (for a copy kept aside).
    std::optional<std::string> getText(const std::string& key) const;
    // Stores text as it is, JSON or not: only for keeping an unreadable value.
    bool setText(const std::string& key, const std::string& text);

    // Every key, in byte order.
    std::vector<std::string> keys() const;

    // The failure of the most recent call; empty when it succeeded.
    const std::string& lastError() const { return error_; }

    const std::filesystem::path& file() const { return file_; }
    bool readOnly() const { return readOnly_; }

    // Where the damaged file found at open was moved to, if one was.
    const std::optional<std::filesystem::path>& movedAside() const { return movedAside_; }

    struct Connection;  // the open database and its statements; opaque outside the store

private:
    KeyValueStore(std::unique_ptr<Connection> conn, std::filesystem::path file, bool readOnly);

    std::unique_ptr<Connection> conn_;
    std::filesystem::path file_;
    bool readOnly_;
    std::optional<std::filesystem::path> movedAside_;
    mutable std::string error_;
};

}  // namespace pv
