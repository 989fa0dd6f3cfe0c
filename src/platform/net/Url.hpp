#pragma once
// Building addresses: percent-encoding of query values.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pv {

// Every byte but the unreserved ones (letters, digits, "-._~") as %XX.
std::string percentEncode(std::string_view text);

// `base` followed by "?" (or "&" when it has a query already) and the pairs,
// each value percent-encoded, in the given order.
std::string withQuery(const std::string& base, const std::vector<std::pair<std::string, std::string>>& query);

}  // namespace pv
