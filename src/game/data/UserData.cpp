#include "game/data/UserData.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "game/data/Unsigned.hpp"
#include "platform/runtime/Utf8.hpp"

namespace pv::game {

UserData UserData::key;

namespace {

using Trophies = std::map<std::string, bool>;
using Member = std::variant<uint32_t UserData::*, double UserData::*, std::string UserData::*, Trophies UserData::*>;

struct Field {
    const char* name;
    Member member;
};

template <class... Fs>
struct Overloaded : Fs... {
    using Fs::operator()...;
};
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

// Declared order; the JSON text is written in it.
const std::array<Field, 21> kFields{{
    {"SKIP_TRAIN", &UserData::SKIP_TRAIN},
    {"FB_ID", &UserData::FB_ID},
    {"FB_NAME", &UserData::FB_NAME},
    {"EMAIL_ID", &UserData::EMAIL_ID},
    {"COUNTRY", &UserData::COUNTRY},
    {"AVAILABLE_STARS", &UserData::AVAILABLE_STARS},
    {"TOTAL_RUNS", &UserData::TOTAL_RUNS},
    {"TOTAL_MATCH", &UserData::TOTAL_MATCH},
    {"AVERAGE", &UserData::AVERAGE},
    {"STRIKE_RATE", &UserData::STRIKE_RATE},
    {"HIGH_SCORE", &UserData::HIGH_SCORE},
    {"TOTAL_SIXES", &UserData::TOTAL_SIXES},
    {"TOTAL_FOURS", &UserData::TOTAL_FOURS},
    {"TOTAL_FIFTIES", &UserData::TOTAL_FIFTIES},
    {"TOTAL_HUNDRED", &UserData::TOTAL_HUNDRED},
    {"TOTAL_WICKET", &UserData::TOTAL_WICKET},
    {"TOTAL_INNINGS", &UserData::TOTAL_INNINGS},
    {"TOTAL_BALL", &UserData::TOTAL_BALL},
    {"TOTAL_MATCHWON", &UserData::TOTAL_MATCHWON},
    {"TOTAL_TROPHY", &UserData::TOTAL_TROPHY},
    {"TROPHY_DATA", &UserData::TROPHY_DATA},
}};

}  // namespace

std::string UserData::getDynamicData() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& field : kFields) {
        auto& slot = out[field.name];
        std::visit(Overloaded{
                       [&](uint32_t UserData::*m) { slot = this->*m; },
                       [&](double UserData::*m) { slot = this->*m; },
                       [&](std::string UserData::*m) { slot = this->*m; },
                       [&](Trophies UserData::*m) {
                           slot = nlohmann::ordered_json::object();
                           for (const auto& [trophy, won] : this->*m) {
                               if (won) slot[trophy] = true;
                           }
                       },
                   },
                   field.member);
    }
    // A profile name from outside may not be UTF-8; the record must still be written.
    return out.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

namespace {

size_t skipSpace(std::string_view t, size_t i) {
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r')) ++i;
    return i;
}

// End (one past the closing quote) of the JSON string starting at t[i]; npos when it is cut off.
size_t stringEnd(std::string_view t, size_t i) {
    for (++i; i < t.size(); ++i) {
        if (t[i] == '\\') ++i;
        else if (t[i] == '"') return i + 1;
    }
    return std::string_view::npos;
}

// End of the JSON value starting at t[i], found without reading it; npos when
// the text ends first. A bare number or word counts as ended only by what
// follows it: one cut off at the end of the text may have lost digits.
size_t valueEnd(std::string_view t, size_t i) {
    if (i >= t.size()) return std::string_view::npos;
    if (t[i] == '"') return stringEnd(t, i);
    if (t[i] == '{' || t[i] == '[') {
        size_t depth = 0;
        for (; i < t.size(); ++i) {
            if (t[i] == '"') {
                i = stringEnd(t, i);
                if (i == std::string_view::npos) return i;
                --i;
            } else if (t[i] == '{' || t[i] == '[') {
                ++depth;
            } else if ((t[i] == '}' || t[i] == ']') && --depth == 0) {
                return i + 1;
            }
        }
        return std::string_view::npos;
    }
    for (; i < t.size(); ++i)
        if (t[i] == ',' || t[i] == '}' || t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r') return i;
    return std::string_view::npos;
}

// How deep arrays and objects nest in a JSON text, strings skipped; read
// without parsing, so any depth costs no stack.
size_t nestingDepth(std::string_view t) {
    size_t depth = 0, deepest = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '"') {
            i = stringEnd(t, i);
            if (i == std::string_view::npos) break;
            --i;
        } else if (t[i] == '{' || t[i] == '[') {
            deepest = std::max(deepest, ++depth);
        } else if ((t[i] == '}' || t[i] == ']') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

// The record nests two deep (the trophies); far deeper is not a record of this game.
constexpr size_t kMaxRecordDepth = 32;

// The members of a top-level object that each read on their own, for a text
// that does not parse whole (cut short, one number out of range, a bad byte in
// one text). A text with bytes that are not UTF-8 keeps the rest of that text.
nlohmann::json salvageMembers(std::string_view t) {
    nlohmann::json out = nlohmann::json::object();
    size_t i = skipSpace(t, 0);
    if (i >= t.size() || t[i] != '{') return out;
    ++i;
    while (true) {
        i = skipSpace(t, i);
        if (i < t.size() && t[i] == ',') {
            ++i;
            continue;
        }
        if (i >= t.size() || t[i] != '"') return out;
        const size_t keyEnd = stringEnd(t, i);
        if (keyEnd == std::string_view::npos) return out;
        const auto name = nlohmann::json::parse(t.substr(i, keyEnd - i), nullptr, false);
        i = skipSpace(t, keyEnd);
        if (i >= t.size() || t[i] != ':') return out;
        i = skipSpace(t, i + 1);
        const size_t end = valueEnd(t, i);
        if (end == std::string_view::npos) return out;
        const std::string_view text = t.substr(i, end - i);
        if (nestingDepth(text) >= kMaxRecordDepth) {
            i = end;  // a value nested this deep is skipped unread
            continue;
        }
        auto value = nlohmann::json::parse(text, nullptr, false);
        if (value.is_discarded() && text.front() == '"') value = nlohmann::json::parse(validUtf8(text), nullptr, false);
        if (name.is_string() && !value.is_discarded()) out[name.get<std::string>()] = std::move(value);
        i = end;
    }
}

}  // namespace

bool UserData::setDynamicData(const std::string& dataStr) {
    const bool tooDeep = nestingDepth(dataStr) > kMaxRecordDepth;
    auto parsed =
        tooDeep ? nlohmann::json(nlohmann::json::value_t::discarded) : nlohmann::json::parse(dataStr, nullptr, false);
    bool sound = !parsed.is_discarded() && parsed.is_object();
    if (!sound) parsed = salvageMembers(dataStr);
    // A number the field cannot hold was not written by this game: the field
    // takes its first-run value and the record counts as damaged.
    auto outOfRange = [&](auto UserData::*m) {
        this->*m = std::remove_reference_t<decltype(UserData{}.*m)>{};
        sound = false;
    };
    for (const auto& field : kFields) {
        const auto it = parsed.find(field.name);
        if (it == parsed.end()) continue;
        const nlohmann::json& value = *it;
        std::visit(Overloaded{
                       [&](uint32_t UserData::*m) {
                           if (!value.is_number()) return;
                           if (auto u = storedUnsigned(value)) this->*m = *u;
                           else outOfRange(m);
                       },
                       [&](double UserData::*m) {
                           if (!value.is_number()) return;
                           const double v = value.get<double>();
                           // Totals, average and strike rate count up from 0; only the high score has a sign.
                           if (std::isfinite(v) && (v >= 0 || m == &UserData::HIGH_SCORE)) this->*m = v;
                           else outOfRange(m);
                       },
                       [&](std::string UserData::*m) {
                           if (value.is_string()) this->*m = value.get<std::string>();
                       },
                       [&](Trophies UserData::*m) {
                           if (!value.is_object()) return;
                           Trophies trophies;
                           for (const auto& [trophy, won] : value.items()) {
                               if (won.is_boolean() && won.get<bool>()) trophies[trophy] = true;
                           }
                           this->*m = std::move(trophies);
                       },
                   },
                   field.member);
    }
    return sound;
}

void UserData::resetForTests() { key = UserData{}; }

}  // namespace pv::game
