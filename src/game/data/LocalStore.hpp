#pragma once
// The game's use of the runtime's key-value store: the one read of every key at
// start-up and the one-key writes of the screens.
//
// Store "pitchvale" keys: "userData" (JSON text of UserData), "kro19Data",
// "kro18Data", "qv19Data", "testMatchData" (JSON text of each mode's record),
// "isMute" (Boolean) and "pendingReports" (JSON text of the score reports not yet
// answered by the game server, see ScoreReports). The store of the earlier
// edition, "rora2017", is only ever looked into, read-only.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/store/KeyValueStore.hpp"

namespace pv::game {

// The key under which a stored value that cannot be read is kept, as it was,
// before its own key is written anew: "<key>.corrupt-<unix time>".
std::string asideKey(const std::string& key);

// The mode containers' readers of their stored texts.
struct ModeReaders {
    std::function<void(const std::string&)> kro19Data;
    std::function<void(const std::string&)> kro18Data;
    std::function<void(const std::string&)> qv19Data;
    std::function<void(const std::string&)> testMatchData;
};

class LocalStore {
public:
    static constexpr const char* STORE_NAME = "pitchvale";
    static constexpr const char* LEGACY_STORE_NAME = "rora2017";

    explicit LocalStore(std::filesystem::path dataDir);

    // What the player is told about the store, each at most once per run.
    static constexpr const char* RECORD_UNREADABLE_TITLE = "Saved Progress";
    static constexpr const char* RECORD_UNREADABLE_TEXT =
        "Your saved progress could not be read in full. Everything that could be read was kept, "
        "and the old copy is saved aside on this device.";
    static constexpr const char* CANNOT_SAVE_TITLE = "Progress Not Saved";
    static constexpr const char* CANNOT_SAVE_TEXT =
        "Your progress cannot be saved on this device. You can go on playing, but what you win now "
        "will be gone when the game closes.";
    // Shows one of the messages above (the game's own dialog).
    std::function<void(const std::string& title, const std::string& text)> onNotice;

    // Opens "pitchvale" for the rest of the run and hands each stored value to
    // its reader, in the order of the keys above. When it holds none of the five
    // data keys, a "userData" in the legacy store marks a returning player
    // (IS_OLD_USER). A store that cannot be written is read as it is, and the
    // player is told; one that cannot be opened at all leaves the records as
    // they are. A "userData" text that does not read whole gives the record what
    // can be read, is kept under `asideKey("userData")`, replaced by the record
    // as read, and the player is told (so only once).
    void setShareObject(const ModeReaders& readers);

    // Replaces the key's value on disk; does nothing before setShareObject has
    // opened the store. A failed write is dropped: the next write of the key
    // stores the whole value again. The first that fails in a run tells the player.
    void storeToSO(const std::string& dName, const nlohmann::json& dObj);

    bool isOpen() const { return store_ != nullptr; }

    // The text stored under the key; empty when there is none (or the store is not open).
    std::string readText(const std::string& dName) const;

    // Why the store could not be opened, or that a damaged one was moved aside
    // and started anew; empty otherwise.
    const std::string& openReport() const { return openReport_; }

private:
    enum Notice : unsigned { RecordUnreadable = 1, CannotSave = 2 };
    bool legacyHoldsRecord() const;
    void readRecord(const std::string& text);
    // A data key whose stored value does not read at all, or is no text: kept aside as it is
    // (and, for the player record, what it holds is read); its text when it
    // stands for a record of this game, nullopt when the key holds nothing of
    // the kind or a value that is no text.
    std::optional<std::string> unreadableValue(const std::string& key);
    void tell(Notice notice);

    std::filesystem::path dataDir_;
    std::unique_ptr<KeyValueStore> store_;
    std::string openReport_;
    unsigned told_ = 0;
};

}  // namespace pv::game
