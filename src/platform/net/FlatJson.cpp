#include "platform/net/FlatJson.hpp"

namespace pv {

std::optional<nlohmann::json> parseFlatJsonObject(std::string_view text, size_t maxBytes) {
    using nlohmann::json;
    if (text.size() > maxBytes) return std::nullopt;
    bool nested = false;
    // The parser keeps no stack of its own calls; the callback stops keeping
    // values at the first container inside the object.
    json j = json::parse(
        text,
        [&](int depth, json::parse_event_t event, json&) {
            const bool opens = event == json::parse_event_t::object_start || event == json::parse_event_t::array_start;
            if (depth > 1 || (depth == 1 && opens)) nested = true;
            return !nested;
        },
        false);
    if (nested || !j.is_object()) return std::nullopt;
    return j;
}

}  // namespace pv
