/*
 * Reads push payloads without throwing on malformed JSON: text that is too long or does not parse
 * becomes an empty optional, and members of the wrong type count as missing. The custom data is
 * JSON text inside a JSON string, so finding the screen key takes two parses.
 */
#include "game/services/PushPayload.hpp"

#include <nlohmann/json.hpp>

namespace pv::game::services {

namespace {

using nlohmann::json;

std::optional<json> parse(const std::string& text) {
    if (text.size() > kMaxPushPayload) return std::nullopt;
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

// The pointer leads into `obj`, so the parsed document must outlive it.
const json* member(const json& obj, const char* name) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(name);
    return it == obj.end() ? nullptr : &*it;
}

std::string stringMember(const json& obj, const char* name) {
    const json* m = member(obj, name);
    return m && m->is_string() ? m->get<std::string>() : std::string{};
}

}  // namespace

std::optional<std::string> screenKeyOf(const std::string& rawPayload) {
    auto payload = parse(rawPayload);
    if (!payload) return std::nullopt;
    const json* extras = member(*payload, "extras");
    const json* customText = extras ? member(*extras, "custom") : nullptr;
    if (!customText || !customText->is_string()) return std::nullopt;
    auto custom = parse(customText->get<std::string>());
    if (!custom) return std::nullopt;

    std::string top = stringMember(*custom, "screenKey");
    if (!top.empty()) return top;
    if (custom->is_object()) {
        for (const auto& [name, value] : custom->items()) {
            if (!value.is_object()) continue;
            // Members come in key order, not text order: with "b" written before "a", the key
            // under "a" wins. An empty string found here also ends the search.
            if (const json* key = member(value, "screenKey"); key && key->is_string()) return key->get<std::string>();
        }
    }
    return std::string{};
}

PushNotification notificationOf(const std::string& rawPayload) {
    PushNotification n;
    n.rawPayload = rawPayload;
    auto payload = parse(rawPayload);
    if (!payload) return n;
    const json* extras = member(*payload, "extras");
    auto pick = [&](const char* name) {
        std::string s = extras ? stringMember(*extras, name) : std::string{};
        return s.empty() ? stringMember(*payload, name) : s;
    };
    n.title = pick("title");
    n.text = pick("alert");
    // "alert" wins wherever it stands: a top-level "alert" is taken before a "text" in `extras`.
    if (n.text.empty()) n.text = pick("text");
    return n;
}

}  // namespace pv::game::services
