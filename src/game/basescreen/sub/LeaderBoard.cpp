#include "game/basescreen/sub/LeaderBoard.hpp"

#include <cmath>

namespace pv::game {

namespace {
constexpr const char* kNoRanking = "No ranking data yet.";

std::string runsText(double runs) {
    if (!std::isfinite(runs) || std::fabs(runs) >= 1e15) return "0";
    return std::to_string(static_cast<long long>(std::llround(runs)));
}
}  // namespace

LeaderBoard::LeaderBoard(const std::string& modeTitle)
    : menu::EmptyPanel(modeTitle + " Team Ranking", kNoRanking, Area::Board) {}

void LeaderBoard::updateLeader() {
    // The player's run, when one is under way, is all the board can tell.
    const bool known = _currentTeamId >= 1 && static_cast<size_t>(_currentTeamId) <= _teamNames.size();
    if (!known) {
        setMessage(kNoRanking);
        return;
    }
    setMessage(std::string(kNoRanking) + "\nYour team: " + _teamNames[_currentTeamId - 1] + ", " +
               runsText(_totalScores) + " runs");
}

}  // namespace pv::game
