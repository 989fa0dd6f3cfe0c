#pragma once
// The rules of one league or cup match, without any display: what the match
// screen puts into the innings (balls, target, tournament key, kit), what it
// shows (stage text, logos, names, analytics page), and what it decides at the
// end (result state, message, the record after the match). The match screens
// call these, and a whole season can be played headless with the same rules.
//
// A started match is noted in the record (its target and opponent) until it
// ends, so a match left half-way is played again against the same side for
// the same target.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/basescreen/gameflow/PoolResultUpdate.hpp"
#include "game/basescreen/gameflow/QFResultUpdate.hpp"
#include "game/basescreen/sub/PlayoffRecords.hpp"
#include "platform/runtime/Random.hpp"

namespace pv::game {

// The bounds given to ranScore for a target, before the opponent's strength.
struct TargetRange {
    int low = 0;
    int high = 0;
    bool operator==(const TargetRange&) const = default;
};

// The trophy key of a run: "kro19_5over_e" (expert) or "qv19_2over" (beginner).
std::string tournamentKey(std::string_view prefix, int overs, bool expert);

class MatchRules {
public:
    static constexpr int kWickets = 3;

    virtual ~MatchRules() = default;

    PoolRecord& record() const { return record_; }
    int playerTeam() const { return record_.currentTeamId; }
    int opponent() const { return record_.currentOppId; }
    bool expert() const { return record_.selectedLevel == 2; }
    int totalBalls() const { return record_.selectedOver * 6; }
    int finishedPoolMatches() const { return static_cast<int>(record_.completedPoolGameId.size()); }
    std::string tournamentKey() const;

    // A team's short name, logo picture and kit; empty for an id the mode lacks.
    std::string teamName(int id) const;
    std::string logoName(int id) const;
    std::optional<ShirtColor> kit(int id) const;

    // The bounds of this match's target draw.
    virtual TargetRange targetRange() const = 0;
    // The target for a drawn value: v × the opponent's strength, fraction dropped.
    uint32_t targetFor(int v) const;
    // One draw of a new target from `random`.
    uint32_t drawTarget(Random& random) const;

    // The start of the match. An interrupted match is taken again (its opponent
    // becomes the current one and its target is returned as it stands);
    // otherwise a new target is drawn from `random`, and noted with the opponent.
    struct Start {
        uint32_t target = 0;
        bool drawn = false;  // the record changed and must be stored now
    };
    Start startMatch(Random& random);

    // "League M-3", "Eliminator", "Semi Final", ...
    virtual std::string stageText() const = 0;
    // The result screen's message for a result state; "" for any other state.
    virtual std::string message(const std::string& tournamentState) const = 0;
    // The analytics page of the match start: prefix, overs, skill, stage and
    // finished league or group matches ("KRO19_ChaseScreen_2-E-1-0").
    std::string pageView(std::string_view prefix) const;

    // The stage rule of the match just played; returns the result state.
    virtual std::string applyStageRule(PoolResultUpdate& pool, QFResultUpdate& playoff, bool won, double margin) = 0;
    // After the career update: the runs added to the run's total, a new run
    // when the state ends this one, and no interrupted match left.
    void closeMatch(const std::string& tournamentState, int runs);

protected:
    explicit MatchRules(PoolRecord& record) : record_(record) {}

    TargetRange playoffRange() const;

private:
    bool resumeInterrupted();
    PoolRecord& record_;
};

class LeagueMatchRules : public MatchRules {
public:
    explicit LeagueMatchRules(LeagueRecord& record) : MatchRules(record), league_(record) {}

    // The first three league matches are easier.
    static constexpr int kEasyMatches = 3;

    TargetRange targetRange() const override;
    std::string stageText() const override;
    std::string message(const std::string& tournamentState) const override;
    std::string applyStageRule(PoolResultUpdate& pool, QFResultUpdate& playoff, bool won, double margin) override;

private:
    LeagueRecord& league_;
};

class CupMatchRules : public MatchRules {
public:
    explicit CupMatchRules(CupRecord& record) : MatchRules(record), cup_(record) {}

    TargetRange targetRange() const override;
    std::string stageText() const override;
    std::string message(const std::string& tournamentState) const override;
    std::string applyStageRule(PoolResultUpdate& pool, QFResultUpdate& playoff, bool won, double margin) override;

private:
    CupRecord& cup_;
};

}  // namespace pv::game
