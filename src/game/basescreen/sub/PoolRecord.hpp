#pragma once
// The state of a league or cup mode: the fixed team tables, the points table of
// the current run, the playoff ties and the player's run. The run part is kept
// as JSON text in the local store under the mode's key.
//
// A stored text is only taken when the run it describes could have come from
// play; anything else (unreadable text, wrong kinds, a table whose numbers do
// not agree, ties that do not follow the table) gives a reset record, so that
// the mode always opens playable.
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "game/basescreen/sub/TeamPoolRow.hpp"
#include "game/basescreen/sub/TeamTable.hpp"

namespace pv::game {

class PoolRecord {
public:
    virtual ~PoolRecord() = default;

    int currentState = 1;                // 1 league or group stage, then the playoff stages
    int currentTeamId = 0;               // the player's team; 0 = no run in progress
    int currentOppId = 1;                // opponent of the next or current match
    int selectedOver = 0;                // 2, 5 or 10 once chosen
    uint32_t selectedLevel = 1;          // 1 beginner, 2 expert
    double totalScores = 0;              // the player's runs in this run
    uint32_t interruptTargetScore = 0;   // target of a match started and not finished; 0 = none
    int interruptOppId = 0;              // its opponent; 0 = none
    std::map<int, double> teamPower;     // opponent strength; not stored
    std::vector<int> teamPoolA;          // the ids of the pool, in order
    std::vector<std::string> teamNames;  // index id - 1
    std::vector<int> teamFlagIds;        // logo numbers, index id - 1
    std::map<int, ShirtColor> teamColor;
    PointsTable teamPoolA_data;
    std::vector<int> completedPoolGameId;  // the player's finished league or group matches, by opponent

    // The stored shape of the mode, as JSON text.
    std::string getDynamicData() const;

    // Restores the run from stored text. Members that are absent keep their
    // values and unknown keys are ignored; a text that is not a sound record
    // leaves a reset record (the previous `selectedOver` and `selectedLevel`
    // kept) and gives false.
    bool setDynamicData(const std::string& dataStr);

    // A new run, in memory only: zero table, stage 1, no team, no ties.
    void resetAllData();

    // Seeds the first playoff ties from the table order and enters stage 2.
    void selectPR1Teams();

    // The opponent of the player's next playoff match from the ties (0 when the
    // player is in none); 0 in the league or group stage.
    virtual int playoffOpponent() const = 0;

    // Whether the record describes a run that play could have produced.
    bool isConsistent() const;

    const ModeTable& mode() const { return *mode_; }
    const TeamPoolRow* row(int teamId) const;
    TeamPoolRow* row(int teamId);

protected:
    struct PlayoffField {
        const char* name;
        int PoolRecord::*member;
        int seedPlace;  // the table place the seeding puts here (0 = 1st), or -1
    };

    PoolRecord(const ModeTable& mode, std::span<const PlayoffField> playoffs);
    PoolRecord(const PoolRecord&) = default;
    PoolRecord& operator=(const PoolRecord&) = default;

    // The ties after the seeding agree with each other and with the stage.
    virtual bool playoffsConsistent() const = 0;

private:
    bool readStored(const std::string& dataStr);
    bool tableConsistent() const;
    bool runConsistent() const;
    bool anyPlayoffSet() const;

    const ModeTable* mode_;
    std::span<const PlayoffField> playoffs_;
};

}  // namespace pv::game
