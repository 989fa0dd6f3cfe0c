#include "game/data/UserData.hpp"

#include <array>
#include <variant>

#include <nlohmann/json.hpp>

#include "game/data/Unsigned.hpp"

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

bool UserData::setDynamicData(const std::string& dataStr) {
    const auto parsed = nlohmann::json::parse(dataStr, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return false;
    for (const auto& field : kFields) {
        const auto it = parsed.find(field.name);
        if (it == parsed.end()) continue;
        const nlohmann::json& value = *it;
        std::visit(Overloaded{
                       [&](uint32_t UserData::*m) {
                           if (auto u = jsonToUnsigned(value)) this->*m = *u;
                       },
                       [&](double UserData::*m) {
                           if (value.is_number()) this->*m = value.get<double>();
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
    return true;
}

void UserData::resetForTests() { key = UserData{}; }

}  // namespace pv::game
