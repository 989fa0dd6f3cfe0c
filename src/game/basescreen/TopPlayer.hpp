#pragma once
// The game server's top player of one career statistic, as the result screen's
// panel shows it, read from the stored reply text of "pitchvale.getTopper".
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace pv::game {

struct TopPlayer {
    std::optional<std::string> title;  // none: the statistic is not one the panel names
    std::string fbId;                  // empty: no picture to load
    std::string userName;
    std::string score;
};

// The panel's title for a statistic ("score" -> "Most Career Runs", ...).
std::optional<std::string> topperTitle(const std::string& type);

// A career high score as every display shows it: the absolute value, with "*"
// when negative (not out).
std::string highScoreText(double value);

// Nothing when the text is not an object whose `data` holds a first row; a
// row that lacks a member leaves that part empty.
std::optional<TopPlayer> readTopPlayer(const std::string& replyText);

}  // namespace pv::game
