#pragma once
// Result hook of a knock-out match; empty here, filled by the league and cup modes.
namespace pv::game {

class QFResultUpdate {
public:
    virtual ~QFResultUpdate() = default;
    virtual void updateOtherTeamLeader(bool /*_isWin*/ = false) {}
};

}  // namespace pv::game
