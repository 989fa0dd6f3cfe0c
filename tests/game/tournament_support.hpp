#pragma once
// Shared set-up of the tournament tests: the three league and cup modes as test
// types, and a headless run of a mode that stands in for the pages and the match
// screen (fixtures page's choice of opponent, target stored at the start, stage
// rule at the end, reset when the run is over).
#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include "game/basescreen/gameflow/StageRules.hpp"
#include "game/kro18screen/gameflow/PoolResultUpdate.hpp"
#include "game/kro18screen/gameflow/QFResultUpdate.hpp"
#include "game/kro19screen/gameflow/PoolResultUpdate.hpp"
#include "game/kro19screen/gameflow/QFResultUpdate.hpp"
#include "game/qv19screen/gameflow/PoolResultUpdate.hpp"
#include "game/qv19screen/gameflow/QFResultUpdate.hpp"

namespace pv::game::tournament_testing {

struct Kro19 {
    using Data = kro19screen::KRO19Data;
    using Pool = kro19screen::PoolResultUpdate;
    using Playoff = kro19screen::QFResultUpdate;
};
struct Kro18 {
    using Data = kro18screen::KRO18Data;
    using Pool = kro18screen::PoolResultUpdate;
    using Playoff = kro18screen::QFResultUpdate;
};
struct Qv19 {
    using Data = qv19screen::QV19Data;
    using Pool = qv19screen::PoolResultUpdate;
    using Playoff = qv19screen::QFResultUpdate;
};

template <class Mode>
constexpr bool kIsLeague = std::is_base_of_v<LeagueRecord, typename Mode::Data>;

inline void resetAllRecords() {
    kro19screen::KRO19Data::resetForTests();
    kro18screen::KRO18Data::resetForTests();
    qv19screen::QV19Data::resetForTests();
}

// The ranking board's rewrite: strengths 1, 0.98, 0.98², ... in the given order.
inline void rankStrengths(PoolRecord& record, const std::vector<int>& order) {
    double factor = 1;
    for (int id : order) {
        record.teamPower[id] = factor;
        factor *= 0.98;
    }
}

// One player's run of a mode, on the mode's record, with the game's random
// source for everything the game draws.
template <class Mode>
struct RunDriver {
    explicit RunDriver(Random& source) : random(source), pool(source), playoff(source) {}

    Random& random;
    typename Mode::Pool pool;
    typename Mode::Playoff playoff;

    static typename Mode::Data& record() { return Mode::Data::key; }

    void startRun(int teamId, int overs, uint32_t level) {
        record().currentTeamId = teamId;
        record().selectedOver = overs;
        record().selectedLevel = level;
    }

    // The fixtures page: an interrupted match first, else the stage's opponent.
    int chooseOpponent() {
        auto& r = record();
        if (r.interruptOppId != 0) return r.interruptOppId;
        if (r.currentState != 1) return r.playoffOpponent();
        std::vector<int> copy = r.teamPoolA, shuffled;
        while (!copy.empty()) {
            const auto i = static_cast<size_t>(std::floor(random.next() * double(copy.size() - 1) + 0.5));
            shuffled.push_back(copy[i]);
            copy.erase(copy.begin() + static_cast<std::ptrdiff_t>(i));
        }
        for (int id : shuffled) {
            const auto met = std::count(r.completedPoolGameId.begin(), r.completedPoolGameId.end(), id);
            if (id != r.currentTeamId && met < r.mode().meetings) return id;
        }
        return 0;
    }

    // The match screen's start: opponent taken, target drawn and kept.
    void startMatch(uint32_t target) {
        auto& r = record();
        r.currentOppId = chooseOpponent();
        r.interruptTargetScore = target;
        r.interruptOppId = r.currentOppId;
    }

    // The stage rule of the match's end; the run is not reset yet.
    std::string endMatch(bool won, double margin) { return applyStageRule(record(), pool, playoff, won, margin); }

    // The rest of the match screen's end: runs added, reset when the run is
    // over, interrupt cleared.
    void closeMatch(const std::string& state, double runs) {
        auto& r = record();
        r.totalScores += runs;
        if (endsRun(state)) r.resetAllData();
        r.interruptTargetScore = 0;
        r.interruptOppId = 0;
    }
};

}  // namespace pv::game::tournament_testing
