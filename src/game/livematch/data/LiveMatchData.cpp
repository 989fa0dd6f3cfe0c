/*
 * Reads live-fixture JSON into plain values, giving a neutral result (nothing, 0, empty text or
 * white) wherever a value has the wrong shape. mergeCommentary compares ids through signedNumber,
 * so an id sent as 7 and one sent as "7" meet. The two score functions work on plain integers and
 * need no JSON. The one piece of shared state is the static key object, which the functions here
 * neither read nor write.
 */
#include "game/livematch/data/LiveMatchData.hpp"

#include <charconv>
#include <cmath>
#include <limits>

namespace pv::game::livematch {

LiveMatchData LiveMatchData::key;

std::optional<nlohmann::json> liveMatchesOf(const nlohmann::json& reply) {
    if (!reply.is_object()) return std::nullopt;
    auto it = reply.find("matches");
    if (it == reply.end() || !it->is_array()) return std::nullopt;
    return *it;
}

int64_t signedNumber(const nlohmann::json& value) {
    constexpr double kLimit = 1e15;  // far beyond any run total; keeps the sums exact
    if (value.is_number_integer()) {
        // Unsigned values are tested on their own: one above the int64_t range could turn negative
        // if it were converted before the limit is applied.
        if (value.is_number_unsigned()) {
            const uint64_t v = value.get<uint64_t>();
            return v > static_cast<uint64_t>(kLimit) ? static_cast<int64_t>(kLimit) : static_cast<int64_t>(v);
        }
        const int64_t v = value.get<int64_t>();
        return std::clamp<int64_t>(v, -static_cast<int64_t>(kLimit), static_cast<int64_t>(kLimit));
    }
    if (value.is_number_float()) {
        const double v = value.get<double>();
        // NaN passes through clamp, and casting it to an integer is undefined. Infinities also
        // give 0 here, not the limit.
        if (!std::isfinite(v)) return 0;
        return static_cast<int64_t>(std::trunc(std::clamp(v, -kLimit, kLimit)));
    }
    if (value.is_string()) {
        const std::string& s = value.get_ref<const std::string&>();
        int64_t v = 0;
        const char* begin = s.data();
        const char* end = s.data() + s.size();
        // from_chars refuses a leading plus, so "+12" is read from the 1. "12a" stops with ptr
        // short of end and gives 0.
        if (begin != end && *begin == '+') ++begin;
        auto [ptr, ec] = std::from_chars(begin, end, v);
        if (ec != std::errc() || ptr != end || begin == end) return 0;
        return std::clamp<int64_t>(v, -static_cast<int64_t>(kLimit), static_cast<int64_t>(kLimit));
    }
    return 0;
}

std::string shownText(const nlohmann::json& record, const char* member) {
    if (!record.is_object()) return {};
    auto it = record.find(member);
    if (it == record.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number()) return it->dump();
    return {};
}

pitch::ShirtColor shirtColorFromText(const std::string& text) {
    const pitch::Rgb white{255, 255, 255};
    pitch::ShirtColor out{white, white, white};
    // With exceptions off, unreadable text yields a discarded value, which is no object and so
    // leaves all three parts white.
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) return out;
    auto part = [&](const char* name) -> pitch::Rgb {
        auto it = j.find(name);
        // One bad number whitens its whole part: [300, 0, 0] gives white, while the other parts
        // keep their own colours.
        if (it == j.end() || !it->is_array() || it->size() != 3) return white;
        uint8_t c[3];
        for (size_t i = 0; i < 3; ++i) {
            const auto& v = (*it)[i];
            if (!v.is_number()) return white;
            const double d = v.get<double>();
            if (!std::isfinite(d) || d < 0 || d > 255) return white;
            c[i] = static_cast<uint8_t>(d);
        }
        return pitch::Rgb{c[0], c[1], c[2]};
    };
    out.body = part("body");
    out.helmet = part("helmet");
    out.calor = part("calor");
    return out;
}

std::vector<int64_t> mergeCommentary(nlohmann::json& matches, const nlohmann::json& items) {
    std::vector<int64_t> changed;
    if (!matches.is_array() || !items.is_array()) return changed;
    for (const auto& item : items) {
        if (!item.is_object()) continue;
        auto id = item.find("id");
        auto content = item.find("content");
        if (id == item.end() || content == item.end() || !content->is_string()) continue;
        const int64_t want = signedNumber(*id);
        for (auto& record : matches) {
            if (!record.is_object() || !record.contains("id") || signedNumber(record["id"]) != want) continue;
            record["content"] = *content;
            // The id is reported for each item applied, even when the text was the same already.
            changed.push_back(want);
            break;
        }
    }
    return changed;
}

PredictorShares predictorShares(int64_t scoreA, int64_t scoreB) {
    const double a = static_cast<double>(std::max<int64_t>(scoreA, 0));
    const double b = static_cast<double>(std::max<int64_t>(scoreB, 0));
    PredictorShares s;
    // Totals of 30 and 10 give 0.75 and 0.25; -5 and 10 give 0 and 1. The test also avoids
    // dividing 0 by 0.
    if (a > 0 || b > 0) s.a = a / (a + b);
    s.b = 1 - s.a;
    return s;
}

uint32_t inningsToBeat(int64_t sideBest, int64_t otherBest) {
    const int64_t best = sideBest > otherBest ? sideBest : otherBest;
    if (best <= 0) return 0;
    return best > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                       : static_cast<uint32_t>(best);
}

}  // namespace pv::game::livematch
