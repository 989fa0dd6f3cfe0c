#pragma once
// The ranking board of a mode's teams on the menu's tournament tab. It does
// not draw the game server's ranking yet and says so; it already carries what
// the menu needs of it: the mode's team as of the last update, and the reset.
#include <string>
#include <vector>

#include "game/menu/EmptyPanel.hpp"

namespace pv::game {

class LeaderBoard : public menu::EmptyPanel {
public:
    explicit LeaderBoard(const std::string& modeTitle);

    void updateLeader() override;
    int getCurrentTeamId() const override { return _currentTeamId; }

protected:
    int _currentTeamId = 0;
    double _totalScores = 0;
    std::vector<std::string> _teamNames;  // index id - 1
};

// A mode's board: takes the mode's current team and runs from its record at
// every update, and resets that record.
template <class Data>
class ModeLeaderBoard : public LeaderBoard {
public:
    explicit ModeLeaderBoard(const std::string& modeTitle) : LeaderBoard(modeTitle) { take(); }
    void updateLeader() override {
        take();
        LeaderBoard::updateLeader();
    }
    // The board's team stays as it was until the next update.
    void resetAllData() override { Data::key.resetAllData(); }

private:
    void take() {
        _currentTeamId = Data::key.currentTeamId;
        _totalScores = Data::key.totalScores;
        _teamNames = Data::key.teamNames;
    }
};

}  // namespace pv::game
