/*
 * Turns a server's ranking reply into typed rows and copies the player's career figures into the
 * local record. Reading is tolerant: a missing or malformed field falls back to zero, empty text
 * or no value, while a reply without both arrays is refused as a whole. Parsing touches no player
 * record; applying a row is a separate step that ends by recomputing the totals derived from it.
 * The text helpers format numbers and durations, and the reader uses one of them for fractional
 * values.
 */
#include "game/CareerRecord.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include <nlohmann/json.hpp>

#include "game/data/UserData.hpp"

namespace pv::game {

namespace {
using nlohmann::json;

// A server value as a number: numbers, or text that is a whole number text.
std::optional<double> numberOf(const json& v) {
    double d = 0;
    if (v.is_number()) {
        d = v.get<double>();
    } else if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        // strtod skips leading white space by itself, so " 12" has to be turned away here.
        if (s.empty() || std::isspace(static_cast<unsigned char>(s.front()))) return std::nullopt;
        char* end = nullptr;
        d = std::strtod(s.c_str(), &end);
        // The whole string must be consumed: "12a" stops at the 'a' and gives no value.
        if (end != s.c_str() + s.size()) return std::nullopt;
    } else {
        return std::nullopt;
    }
    // strtod also accepts "inf" and "nan", and overflowing text gives infinity; none may reach the
    // sums.
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

double member(const json& row, const char* name) {
    auto it = row.find(name);
    if (it == row.end()) return 0;
    return numberOf(*it).value_or(0);
}

// A count: never negative, at most the largest value the player record can hold.
double count(const json& row, const char* name) {
    double v = std::floor(member(row, name));
    if (v < 0) return 0;
    return std::min(v, 1e15);
}

// Clamps before the cast, because converting a double beyond the uint32_t range is undefined; 5e9
// becomes 4294967295.
uint32_t unsignedMember(const json& row, const char* name) {
    double v = count(row, name);
    constexpr double kMax = std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(std::min(v, kMax));
}

std::string textOf(const json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer()) return std::to_string(v.get<long long>());
    if (v.is_number_unsigned()) return std::to_string(v.get<unsigned long long>());
    if (v.is_number_float()) return statText(v.get<double>());
    return {};
}

std::string memberText(const json& row, const char* name) {
    auto it = row.find(name);
    return it == row.end() ? std::string() : textOf(*it);
}

// No value means "nothing usable was sent", which leaves the local trophies alone when applied;
// the text "{}" gives an empty map, which replaces them. Only entries that are true are kept.
std::optional<std::map<std::string, bool>> trophiesOf(const json& row) {
    auto it = row.find("trophy_data");
    if (it == row.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) return std::nullopt;
    json parsed = json::parse(it->get<std::string>(), nullptr, false);
    if (!parsed.is_object()) return std::nullopt;
    std::map<std::string, bool> trophies;
    for (auto& [key, value] : parsed.items())
        if (value.is_boolean() && value.get<bool>()) trophies[key] = true;
    return trophies;
}

double twoDecimals(double v) { return std::round(v * 100) / 100; }
}  // namespace

std::optional<UserRankReply> readUserRankReply(const std::string& replyText) {
    // With exceptions off, malformed text yields a discarded value, which is not an object and so
    // fails the next check.
    json reply = json::parse(replyText, nullptr, false);
    if (!reply.is_object()) return std::nullopt;
    auto leaders = reply.find("leaderData");
    auto users = reply.find("userData");
    if (leaders == reply.end() || !leaders->is_array() || users == reply.end() || !users->is_array())
        return std::nullopt;

    UserRankReply out;
    if (auto rank = reply.find("myRank"); rank != reply.end()) out.myRank = textOf(*rank);
    for (const json& row : *leaders) {
        if (!row.is_object()) continue;
        out.leaders.push_back({memberText(row, "fb_id"), memberText(row, "user_name"), memberText(row, "star")});
    }
    // Only the first user row is read; with an empty array the reply still succeeds, but career
    // stays unset.
    if (!users->empty() && users->front().is_object()) {
        const json& row = users->front();
        CareerRow c;
        c.star = unsignedMember(row, "star");
        c.score = count(row, "score");
        c.ball = count(row, "ball");
        c.play = count(row, "play");
        c.won = count(row, "won");
        c.innings = count(row, "innings");
        c.wicket = count(row, "wicket");
        // Unlike the counts, this may be negative; the fraction is dropped toward zero, so -45.7
        // becomes -45.
        c.highScore = std::trunc(std::clamp(member(row, "high_score"), -1e9, 1e9));
        c.fifty = count(row, "fifty");
        c.hundred = count(row, "hundred");
        c.four = count(row, "four");
        c.six = count(row, "six");
        c.trophies = trophiesOf(row);
        if (auto spin = row.find("isDailySpin"); spin != row.end())
            c.spinReady =
                (spin->is_string() && spin->get<std::string>() == "true") || (spin->is_boolean() && spin->get<bool>());
        c.spinRemainTime = unsignedMember(row, "spinRemainTime");
        c.spinValue = unsignedMember(row, "daily_spin_value");
        out.career = c;
    }
    return out;
}

void applyCareerRow(UserData& u, const CareerRow& r) {
    u.AVAILABLE_STARS = r.star;
    u.TOTAL_RUNS = r.score;
    u.TOTAL_BALL = r.ball;
    u.TOTAL_MATCH = r.play;
    u.TOTAL_MATCHWON = r.won;
    u.TOTAL_INNINGS = r.innings;
    u.TOTAL_WICKET = r.wicket;
    u.HIGH_SCORE = r.highScore;
    u.TOTAL_FIFTIES = r.fifty;
    u.TOTAL_HUNDRED = r.hundred;
    u.TOTAL_FOURS = r.four;
    u.TOTAL_SIXES = r.six;
    if (r.trophies) u.TROPHY_DATA = *r.trophies;
    // Must come last, since it reads the totals and trophies assigned above.
    deriveCareerValues(u);
}

void clearCareer(UserData& u) {
    u.AVAILABLE_STARS = 0;
    u.TOTAL_RUNS = u.TOTAL_BALL = u.TOTAL_MATCH = u.TOTAL_MATCHWON = u.TOTAL_INNINGS = u.TOTAL_WICKET = 0;
    u.AVERAGE = u.STRIKE_RATE = u.HIGH_SCORE = 0;
    u.TOTAL_FIFTIES = u.TOTAL_HUNDRED = u.TOTAL_FOURS = u.TOTAL_SIXES = 0;
    u.TOTAL_TROPHY = 0;
    u.TROPHY_DATA.clear();
}

// Example: 250 runs, 3 wickets and 200 balls give an average of 83.33 and a strike rate of 125.
// With no wickets the average is the runs themselves, which avoids dividing by zero. The
// "training" trophy is not counted.
void deriveCareerValues(UserData& u) {
    uint32_t trophies = 0;
    for (const auto& [key, won] : u.TROPHY_DATA)
        if (won && key != "training") ++trophies;
    u.TOTAL_TROPHY = trophies;
    u.AVERAGE = u.TOTAL_WICKET > 0 ? twoDecimals(u.TOTAL_RUNS / u.TOTAL_WICKET) : u.TOTAL_RUNS;
    u.STRIKE_RATE = u.TOTAL_RUNS > 0 && u.TOTAL_BALL > 0 ? twoDecimals(100 * u.TOTAL_RUNS / u.TOTAL_BALL) : 0;
}

bool isSpinPrize(uint32_t stars) {
    for (uint32_t p : {10u, 100u, 50u, 40u, 30u, 20u})
        if (p == stars) return true;
    return false;
}

// 3725 seconds gives "01:02:05"; hours do not wrap at a day, so 360000 gives "100:00:00".
std::string clockText(uint64_t s) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%02llu:%02llu:%02llu", static_cast<unsigned long long>(s / 3600),
                  static_cast<unsigned long long>(s % 3600 / 60), static_cast<unsigned long long>(s % 60));
    return buf;
}

std::string statText(double v) {
    if (!std::isfinite(v)) return "0";
    // The size limit keeps the cast within long long; whole values print without a decimal point.
    if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

}  // namespace pv::game
