#pragma once
// The end of an innings as the player's career sees it: the statistics, the
// stars and trophies of a signed-in player, and the two reports to the game
// server ("pitchvale.updateUserScore" for the player, "pitchvale.updateScore"
// for the side). Reports go through the outbox `ScoreReports`, so one that
// cannot be delivered now is sent later instead of being lost.
//
// How the match screen uses it (BaseGameScreen):
//
//     CareerUpdate _career;   // one per match screen; holds uAmfphp and amfphp
//
//     void BaseGameScreen::finalUpdate() {
//         _totalStarCollected = _career.finalUpdate(inningsFacts(), _totalStarCollected,
//                                                   hostOf(*this), showing());
//     }
//     void BaseGameScreen::onHide() { ...; _career.dropReplies(); }
//
// where inningsFacts() copies the screen's fields into an `InningsFacts`
// (`InningsFacts::from(scorecard)` takes the counters of a pitch::Scorecard).
// A subclass that wraps finalUpdate sets `_tournamentState` (and presets
// `_totalStarCollected`) before it, and stores its mode data after it. The
// two-player screen sends its own career report with `_career.sendUserScore(args)`,
// the live screen its side's runs with `_career.sendScoreReport(method, args)`.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/basescreen/ScoreReports.hpp"
#include "game/data/UserData.hpp"
#include "platform/display/Clock.hpp"
#include "platform/net/amf/Value.hpp"

namespace pv::game {

class ScreenHost;
namespace pitch {
struct Scorecard;
}

// What the career update reads of the match screen, under the screen's names.
struct InningsFacts {
    int _score = 0;
    int _ballsCnt = 0;
    int _wicketCnt = 0;
    int _totalWicket = 0;
    int _cBatsmanBalls = 0;  // balls faced by the batsman at the crease
    int _targetScore = 0;
    bool isTestMatch = false;  // test and live innings: no chase to win
    int _total4s = 0, _total6s = 0;
    int _total50s = 0, _total100s = 0;  // a hundred has already taken back its fifty
    int _highScore = 0;                 // best of the innings and the career; negative: not out
    std::string _tournamentState;       // "winner" earns the trophy
    std::string _tournamentName;        // tournament key, e.g. "kro19_5over_e"
    int _currentTeamId = 0;
    std::string _tableName;  // empty: the side's score is not reported

    // The counters of a played innings; the mode's fields stay at their defaults.
    static InningsFacts from(const pitch::Scorecard& card);
};

// What the innings earned a signed-in player.
struct CareerOutcome {
    uint32_t stars = 0;      // after the cap of 10 and the first-trophy bonus
    int innings = 0;         // innings batted
    bool won = false;        // chase won (counts as a match won)
    bool trophyNow = false;  // tournament won for the first time
};

// Adds the innings to the career record of a signed-in player and counts its
// stars on top of `presetStars` (what the screen already put in
// `_totalStarCollected`). Nothing changes, and nothing is returned, when no
// player is signed in (empty FB_ID).
std::optional<CareerOutcome> addInningsToCareer(UserData& record, const InningsFacts& facts, uint32_t presetStars);

// The 18 values of "pitchvale.updateUserScore" for that innings, from the record
// as the update left it.
std::vector<amf::Value> userScoreArguments(const UserData& record, const InningsFacts& facts,
                                           const CareerOutcome& outcome);

// AVERAGE and STRIKE_RATE from the totals, each to two decimals.
void deriveCareerRates(UserData& record);

// Innings batted: the wickets, plus the batsman still in when he faced a ball
// and the side was not all out.
int inningsBatted(const InningsFacts& facts);

// The base part of a match screen's end of innings, with the screen's two
// pending-report markers.
class CareerUpdate {
public:
    explicit CareerUpdate(ScoreReports& reports = ScoreReports::key) : reports_(reports) {}
    ~CareerUpdate() { dropReplies(); }
    CareerUpdate(const CareerUpdate&) = delete;
    CareerUpdate& operator=(const CareerUpdate&) = delete;

    // updateCareerData, then the side's score report. Returns the new
    // `_totalStarCollected` (unchanged for a player not signed in). `parent`
    // receives storeToSO("userData"); `showing` is the screen's current showing,
    // to which the reply handlers are bound.
    uint32_t finalUpdate(const InningsFacts& facts, uint32_t totalStarCollected, ScreenHost* parent,
                         Token showing = {});

    // Career statistics, stars, the stored record and the career report, for a
    // signed-in player only.
    uint32_t updateCareerData(const InningsFacts& facts, uint32_t totalStarCollected, ScreenHost* parent,
                              Token showing = {});

    // The side's score report, for every player: only with a table and runs.
    void reportSideScore(const InningsFacts& facts, Token showing = {});

    // A side's score report of the caller's own (the live match's runs for its
    // side), under the side report's marker and through the same outbox.
    void sendScoreReport(const std::string& method, std::vector<amf::Value> args, Token showing = {});

    // A career report of the caller's own (two-player match), under the same
    // marker; its reply runs userScoreUpdateComplete.
    void sendUserScore(std::vector<amf::Value> args, Token showing = {});

    // The career report's reply: clears uAmfphp.
    void userScoreUpdateComplete();

    // The screen is hidden: both reply handlers are dropped and the markers
    // cleared. The reports themselves go on (or wait) in the outbox.
    void dropReplies();

    bool careerReportPending() const { return uAmfphp != 0; }
    bool scoreReportPending() const { return amfphp != 0; }

private:
    ScoreReports& reports_;
    // The screen's reports not yet answered (0: none). While one is set, a
    // second report of that kind queues behind it in the outbox.
    ReportId uAmfphp = 0;
    ReportId amfphp = 0;
};

}  // namespace pv::game
