/*
 * Keeps a call's result under its key as AMF3 bytes spelled in hex, and decodes it again when the
 * key is looked up. A key can be kept once: a second insert of it breaks the UNIQUE constraint, so
 * look it up with find before calling keep.
 */
#include "Replies.hpp"

#include <algorithm>

#include "platform/net/amf/Amf3.hpp"

namespace gameserver {

namespace {

std::string hex(const pv::amf::Bytes& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 0xF]);
    }
    return out;
}

// Reads only the lowercase digits that hex writes: "7f" gives 7 << 4 | 15 = 127. An odd last
// character is dropped.
pv::amf::Bytes unhex(const std::string& text) {
    auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
    pv::amf::Bytes out;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        out.push_back(static_cast<uint8_t>(digit(text[i]) << 4 | digit(text[i + 1])));
    return out;
}

}  // namespace

Replies::Replies(standin::Database& db) : db_(db) {
    db_.exec(
        "CREATE TABLE IF NOT EXISTS replies (id INTEGER PRIMARY KEY, key TEXT NOT NULL UNIQUE, method TEXT NOT NULL,"
        " result TEXT NOT NULL)");
}

bool Replies::usableKey(const std::string& key) {
    return !key.empty() && key.size() <= 128 &&
           std::all_of(key.begin(), key.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

std::optional<Replies::Earlier> Replies::find(const std::string& key) {
    auto q = db_.query("SELECT method, result FROM replies WHERE key = ?", {key});
    if (!q.step()) return std::nullopt;
    auto result = pv::amf::decodeAmf3(unhex(q.text(1)));
    // A stored result that won't decode comes back as a null value, still distinct from nullopt
    // for an unknown key.
    return Earlier{q.text(0), result ? *result : pv::amf::Value(nullptr)};
}

void Replies::keep(const std::string& key, const std::string& method, const pv::amf::Value& result) {
    db_.run("INSERT INTO replies (key, method, result) VALUES (?, ?, ?)",
            {key, method, hex(pv::amf::encodeAmf3(result))});
    // With 20005 as the newest id, ids up to 5 go and 20000 stay.
    db_.run("DELETE FROM replies WHERE id <= (SELECT MAX(id) FROM replies) - ?", {static_cast<int64_t>(kMaxKept)});
}

}  // namespace gameserver
