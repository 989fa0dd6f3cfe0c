/*
 * Builds request addresses from raw text: withQuery() joins the pairs and passes names as well as
 * values through percentEncode().
 */
#include "platform/net/Url.hpp"

namespace pv {

std::string percentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Where char is signed, a byte above 0x7F would be negative and index outside kHex; as
        // unsigned, 0xC3 becomes "%C3".
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string withQuery(const std::string& base, const std::vector<std::pair<std::string, std::string>>& query) {
    std::string url = base;
    // Only the first separator depends on base: "/a?x=1" with the pair b, "c d" gives
    // "/a?x=1&b=c%20d". An empty query returns base unchanged.
    char sep = base.find('?') == std::string::npos ? '?' : '&';
    for (const auto& [name, value] : query) {
        url += sep;
        url += percentEncode(name);
        url += '=';
        url += percentEncode(value);
        sep = '&';
    }
    return url;
}

}  // namespace pv
