/*
 * Turns tracker starts, views and events into JSON lines through one append(), which stamps each
 * with the time and the account. startTracker() opens the file, so reports made before it are
 * dropped.
 */
#include "game/services/desktop/JsonLinesAnalytics.hpp"

#include <chrono>

namespace pv::game::services {

JsonLinesAnalytics::JsonLinesAnalytics(std::filesystem::path file, bool enabled)
    : file_(std::move(file)), enabled_(enabled) {}

void JsonLinesAnalytics::startTracker(const std::string& accountId) {
    account_ = accountId;
    // A second start changes the account of later lines but keeps the stream.
    if (!out_.is_open()) out_.open(file_, std::ios::app);
    append({{"kind", "tracker"}});
}

void JsonLinesAnalytics::screenView(const std::string& name) { append({{"kind", "view"}, {"name", name}}); }

void JsonLinesAnalytics::event(const std::string& category, const std::string& action) {
    append({{"kind", "event"}, {"category", category}, {"action", action}});
}

// Invalid UTF-8 in a name is written as the replacement character, where a default dump() would
// throw.
void JsonLinesAnalytics::append(nlohmann::json line) {
    if (!out_.is_open()) return;
    using namespace std::chrono;
    line["time"] = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    line["account"] = account_;
    // A line per report, on disk at once: nothing is lost when the game is killed.
    out_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    out_.flush();
}

}  // namespace pv::game::services
