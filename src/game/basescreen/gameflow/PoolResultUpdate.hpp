#pragma once
// Result hook of a league or group match. The match screen calls it once at the
// end of each such match; the league and cup modes put their own in its place.
namespace pv::game {

class PoolResultUpdate {
public:
    virtual ~PoolResultUpdate() = default;
    // `_runrate`: the margin of the match, always positive.
    virtual void updateOtherTeamLeader(bool /*_isWin*/ = false, double /*_runrate*/ = 0) {}
};

}  // namespace pv::game
