#include "game/data/LocalStore.hpp"

#include <array>
#include <chrono>
#include <exception>
#include <optional>
#include <utility>

#include "game/data/StaticKeyEngine.hpp"
#include "game/data/UserData.hpp"
#include "platform/runtime/Utf8.hpp"

namespace pv::game {

namespace {

// A key holds a value when it holds a non-empty text; anything else stored
// under a data key (a number, an object) is no record to read, and is kept
// aside (`unreadableValue`).
std::optional<std::string> storedText(const KeyValueStore& store, const std::string& key) {
    const auto value = store.get(key);
    if (!value || !value->is_string()) return std::nullopt;
    auto text = value->get<std::string>();
    if (text.empty()) return std::nullopt;
    return text;
}

}  // namespace

std::string asideKey(const std::string& key) {
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    return key + ".corrupt-" + std::to_string(now);
}

LocalStore::LocalStore(std::filesystem::path dataDir) : dataDir_(std::move(dataDir)) {}

void LocalStore::tell(Notice notice) {
    if (told_ & notice) return;
    told_ |= notice;
    if (!onNotice) return;
    if (notice == RecordUnreadable) onNotice(RECORD_UNREADABLE_TITLE, RECORD_UNREADABLE_TEXT);
    else onNotice(CANNOT_SAVE_TITLE, CANNOT_SAVE_TEXT);
}

void LocalStore::readRecord(const std::string& text) {
    if (UserData::key.setDynamicData(text)) return;
    tell(RecordUnreadable);
    // The old text is replaced only once it is kept: nothing of it is lost.
    if (store_->set(asideKey("userData"), text)) store_->set("userData", UserData::key.getDynamicData());
}

std::optional<std::string> LocalStore::unreadableValue(const std::string& key) {
    const auto value = store_->get(key);
    const bool unreadable = !value && !store_->lastError().empty();
    // This game stores its records as text; an object, a list or a number
    // there was written by another hand, and is no less the player's.
    const bool notText = value && !value->is_string();
    if (!unreadable && !notText) return std::nullopt;
    const auto raw = store_->getText(key);
    if (!raw || raw->empty()) return std::nullopt;
    // Kept byte for byte before anything is written under the key again.
    const bool kept = store_->setText(asideKey(key), *raw);
    if (key == "userData") {
        if (notText) {
            // A record written as an object rather than as its text still gives what it holds.
            if (value->is_object()) UserData::key.setDynamicData(*raw);
        } else {
            // A text with a byte that is not UTF-8, or cut short, still gives what it holds.
            const std::string text = validUtf8(*raw);
            for (const std::string& attempt : {text, text + "\"", text.substr(0, text.size() - 1) + "\""}) {
                const auto repaired = nlohmann::json::parse(attempt, nullptr, false);
                if (!repaired.is_string()) continue;
                UserData::key.setDynamicData(repaired.get<std::string>());
                break;
            }
        }
        tell(RecordUnreadable);
        if (kept) store_->set(key, UserData::key.getDynamicData());
    }
    // A value that is no text was never a record of this game: kept, but it
    // does not stand for one (a returning player's old store still counts).
    if (notText) return std::nullopt;
    return *raw;
}

void LocalStore::setShareObject(const ModeReaders& readers) {
    if (!store_) {
        store_ = KeyValueStore::open(dataDir_, STORE_NAME, &openReport_);
        if (!store_) {
            // A folder the game may not write: what is there is still the player's.
            store_ = KeyValueStore::open(dataDir_, STORE_NAME, nullptr, KeyValueStore::OpenMode::ReadOnly);
            tell(CannotSave);
        } else if (store_->readOnly()) {
            tell(CannotSave);
        }
        if (store_ && store_->movedAside()) tell(RecordUnreadable);
    }

    bool dataKeyFound = false;
    if (store_) {
        using Reader = std::function<void(const std::string&)>;
        const std::array<std::pair<const char*, Reader>, 5> dataKeys{{
            {"userData", [this](const std::string& text) { readRecord(text); }},
            {"kro19Data", readers.kro19Data},
            {"kro18Data", readers.kro18Data},
            {"qv19Data", readers.qv19Data},
            {"testMatchData", readers.testMatchData},
        }};
        for (const auto& [name, reader] : dataKeys) {
            const auto text = storedText(*store_, name);
            if (!text) {
                if (unreadableValue(name)) dataKeyFound = true;
                continue;
            }
            dataKeyFound = true;
            if (!reader) continue;
            // One mode's unreadable record must not keep the others from loading.
            try {
                reader(*text);
            } catch (const std::exception&) {}
        }
        const auto mute = store_->get("isMute");
        if (mute && mute->is_boolean() && mute->get<bool>()) StaticKeyEngine::key.IS_MUTE = true;
    }

    if (!dataKeyFound && legacyHoldsRecord()) StaticKeyEngine::key.IS_OLD_USER = true;
}

bool LocalStore::legacyHoldsRecord() const {
    const auto legacy = KeyValueStore::open(dataDir_, LEGACY_STORE_NAME, nullptr, KeyValueStore::OpenMode::ReadOnly);
    return legacy && storedText(*legacy, "userData").has_value();
}

std::string LocalStore::readText(const std::string& dName) const {
    if (!store_) return {};
    return storedText(*store_, dName).value_or(std::string());
}

void LocalStore::storeToSO(const std::string& dName, const nlohmann::json& dObj) {
    if (!store_) return;
    if (store_->set(dName, dObj)) return;
    try {
        (void)dObj.dump();
    } catch (const nlohmann::json::exception&) {
        return;  // this value cannot be written anywhere; the store itself is fine
    }
    tell(CannotSave);
}

}  // namespace pv::game
