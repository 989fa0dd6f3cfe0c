#pragma once
// Reading a small JSON object from outside (a server's reply, a client's
// request) whose members are plain values: text, numbers, true/false, null.
// Anything nested, longer than `maxBytes` or not an object is refused before
// it can cost more than its length.
#include <cstddef>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace pv {

std::optional<nlohmann::json> parseFlatJsonObject(std::string_view text, size_t maxBytes);

}  // namespace pv
