/*
 * Turns outbox entries into JSON text and back. Writing makes one array of objects with id, method
 * and args; reading checks the size, parses, and passes every element through the shape table, so
 * an entry that gets in has a known method and arguments of the right kinds. A bad entry is
 * dropped and flagged without costing the others, and the order is kept both ways.
 */
#include "game/basescreen/OutboxText.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <string_view>

#include <nlohmann/json.hpp>

#include "game/remoting/RemoteMethods.hpp"

namespace pv::game {

namespace {

// The reports the outbox carries, each with the kind of every argument
// (S text, N number). Nothing else is queued or read back from the store.
struct Shape {
    // The length of `kinds` is also the required argument count: "NNS" takes exactly two numbers,
    // then a text.
    std::string_view method;
    std::string_view kinds;
};
constexpr Shape kShapes[] = {
    {remoting::method::updateUserScore, "SSSSNNNNNNNNNNNNNS"},
    {remoting::method::updateScore, "NNS"},
    {remoting::method::updateLiveScore, "NSN"},
    {remoting::method::updateLiveScoreFB, "NSNS"},
};

// A stored id as this outbox writes them (a header value must stay short and plain).
bool soundKey(const std::string& key) {
    return !key.empty() && key.size() <= 64 && std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
    });
}

std::optional<OutboxEntry> readEntry(const nlohmann::json& j) {
    if (!j.is_object()) return std::nullopt;
    const auto method = j.find("method");
    const auto args = j.find("args");
    if (method == j.end() || !method->is_string() || args == j.end() || !args->is_array()) return std::nullopt;
    OutboxEntry e;
    e.method = method->get<std::string>();
    // Arguments nested too deeply make the conversion throw; caught here, that costs this entry
    // alone and not the whole reading.
    try {
        for (const auto& a : *args) e.args.push_back(amf::fromJson(a));
    } catch (const amf::TooDeep&) { return std::nullopt; }
    if (!wellFormedReport(e.method, e.args)) return std::nullopt;
    const auto key = j.find("id");
    // A missing or unsound id doesn't reject the report. It gets a fresh key, which lasts only
    // once the entries are written again.
    e.key = key != j.end() && key->is_string() && soundKey(key->get<std::string>()) ? key->get<std::string>()
                                                                                    : newReportKey();
    return e;
}

}  // namespace

bool wellFormedReport(const std::string& method, const std::vector<amf::Value>& args) {
    for (const Shape& shape : kShapes) {
        if (shape.method != method) continue;
        if (args.size() != shape.kinds.size()) return false;
        for (size_t i = 0; i < args.size(); ++i) {
            // NaN and infinity are refused, as JSON has no number for them.
            const bool ok =
                shape.kinds[i] == 'S' ? args[i].isString() : args[i].isNumber() && std::isfinite(args[i].asNumber());
            if (!ok) return false;
        }
        return true;
    }
    return false;
}

std::string newReportKey() {
    static std::mt19937_64 bits = [] {
        std::random_device seed;
        std::seed_seq seq{seed(), seed(), seed(), seed()};
        return std::mt19937_64(seq);
    }();
    static constexpr char kHex[] = "0123456789abcdef";
    std::string key;
    for (int half = 0; half < 2; ++half) {
        // Each half gives 16 digits, lowest four bits first, so a value ending in 0x1F starts
        // "f1". The 32 characters pass soundKey.
        uint64_t v = bits();
        for (int i = 0; i < 16; ++i, v >>= 4) key.push_back(kHex[v & 0xF]);
    }
    return key;
}

OutboxReading readOutbox(const std::string& text, size_t maxText) {
    OutboxReading out;
    if (text.size() > maxText) {
        out.unreadable = true;
        return out;
    }
    // With exceptions off, broken or empty text yields a discarded value, which is no array and so
    // takes the branch below.
    const auto parsed = nlohmann::json::parse(text, nullptr, false);
    if (!parsed.is_array()) {
        out.unreadable = true;
        return out;
    }
    for (const auto& j : parsed) {
        if (auto e = readEntry(j)) out.entries.push_back(std::move(*e));
        else out.unreadable = true;
    }
    return out;
}

std::string writeOutbox(const std::vector<OutboxEntry>& entries) {
    nlohmann::json out = nlohmann::json::array();
    for (const OutboxEntry& e : entries) {
        nlohmann::json args = nlohmann::json::array();
        for (const auto& a : e.args) args.push_back(amf::toJson(a));
        out.push_back({{"id", e.key}, {"method", e.method}, {"args", std::move(args)}});
    }
    // Invalid UTF-8 in a text is replaced; by default dump() would throw on it.
    return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace pv::game
