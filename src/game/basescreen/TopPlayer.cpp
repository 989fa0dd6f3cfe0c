/*
 * Turns a stored top-player reply into display texts. The reply is parsed without exceptions and
 * the first row of `data` is read; the reply's `type` picks the title and also names the row
 * member that holds the score. Nothing is kept between calls, and a missing member leaves its text
 * empty instead of failing the whole read.
 */
#include "game/basescreen/TopPlayer.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include <nlohmann/json.hpp>

#include "game/CareerRecord.hpp"

namespace pv::game {

namespace {
using nlohmann::json;

std::string numberText(double v) { return statText(v); }

// Server values come as numbers or as text, depending on the database driver.
std::string valueText(const json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer()) return std::to_string(v.get<long long>());
    if (v.is_number_unsigned()) return std::to_string(v.get<unsigned long long>());
    if (v.is_number_float()) return numberText(v.get<double>());
    if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
    return {};
}

std::optional<double> numberOf(const json& v) {
    if (v.is_number()) return v.get<double>();
    if (!v.is_string()) return std::nullopt;
    const std::string& s = v.get_ref<const std::string&>();
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    double d = std::strtod(s.c_str(), &end);
    // The whole text must be a finite number: "87" gives 87, while "87 runs" stops early and "inf"
    // is not finite, so both give nothing.
    if (end != s.c_str() + s.size() || !std::isfinite(d)) return std::nullopt;
    return d;
}
}  // namespace

std::optional<std::string> topperTitle(const std::string& type) {
    static const std::map<std::string, std::string> titles{
        {"score", "Most Career Runs"},   {"four", "Most Fours In Career"},
        {"six", "Most Sixes In Career"}, {"fifty", "Most Half Centuries"},
        {"hundred", "Most Centuries"},   {"high_score", "Highest Individual Score"},
        {"star", "* Star Player *"},     {"multiplier_won", "Most Multiplayer Won"},
    };
    auto it = titles.find(type);
    if (it == titles.end()) return std::nullopt;
    return it->second;
}

std::string highScoreText(double value) {
    if (!std::isfinite(value)) return "0";
    std::string text = numberText(std::fabs(value));
    // The sign carries the not-out mark: -87 is shown as the text of 87 followed by "*".
    return value < 0 ? text + "*" : text;
}

std::optional<TopPlayer> readTopPlayer(const std::string& replyText) {
    // With exceptions off, broken text gives a discarded value, which the object check below turns
    // away too.
    json reply = json::parse(replyText, nullptr, false);
    if (!reply.is_object()) return std::nullopt;
    auto data = reply.find("data");
    if (data == reply.end() || !data->is_array() || data->empty() || !(*data)[0].is_object()) return std::nullopt;
    const json& row = (*data)[0];

    TopPlayer top;
    std::string type;
    if (auto t = reply.find("type"); t != reply.end() && t->is_string()) type = t->get<std::string>();
    top.title = topperTitle(type);
    if (auto id = row.find("fb_id"); id != row.end()) top.fbId = valueText(*id);
    if (auto n = row.find("user_name"); n != row.end()) top.userName = valueText(*n);
    if (auto v = row.find(type); !type.empty() && v != row.end()) {
        auto number = numberOf(*v);
        // Only the high score goes through its sign, whether sent as -87 or "-87"; text that is no
        // number is shown as it came.
        top.score = type == "high_score" && number ? highScoreText(*number) : valueText(*v);
    }
    return top;
}

}  // namespace pv::game
