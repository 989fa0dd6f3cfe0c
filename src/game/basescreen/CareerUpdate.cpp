/*
 * Adds one finished innings to the player's career record, works out the stars it earns and queues
 * the reports to the server. `finalUpdate` runs the career part first, then the separate score for
 * a named table. The arithmetic sits in free functions that work on the record and facts passed
 * in, while the class handles sending, storing and the ids of reports still waiting for a reply.
 */
#include "game/basescreen/CareerUpdate.hpp"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "game/ScreenHost.hpp"
#include "game/pitch/Scorecard.hpp"
#include "game/remoting/RemoteMethods.hpp"

namespace pv::game {

namespace {

// Limits the match's stars, the preset ones included, but not the trophy bonus added afterwards:
// one innings can bring 10 + 100 = 110 at most.
constexpr uint32_t kStarCap = 10;
constexpr uint32_t kFirstTrophyBonus = 100;

// Halves upwards, as the totals have always been shown.
double twoDecimals(double v) { return std::floor(v * 100 + 0.5) / 100; }

// Adds in 64 bits and stops at the largest 32-bit value, so a huge total can't wrap round to a
// small one.
uint32_t addStars(uint32_t a, uint32_t b) {
    const uint64_t sum = uint64_t{a} + b;
    return sum > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                      : static_cast<uint32_t>(sum);
}

int atLeastZero(int v) { return v < 0 ? 0 : v; }

}  // namespace

// Copies only the card's counters. Table, team, tournament and the test-match flag keep their
// defaults until the caller sets them.
InningsFacts InningsFacts::from(const pitch::Scorecard& card) {
    InningsFacts f;
    f._score = card._score;
    f._ballsCnt = card._ballsCnt;
    f._wicketCnt = card._wicketCnt;
    f._totalWicket = card._totalWicket;
    f._cBatsmanBalls = card._cBatsmanBalls;
    f._targetScore = card._targetScore;
    f._total4s = card._total4s;
    f._total6s = card._total6s;
    f._total50s = card._total50s;
    f._total100s = card._total100s;
    f._highScore = card._highScore;
    return f;
}

// Each wicket is one finished innings, and a batsman still in counts once he has faced a ball.
// With 3 wickets of 10 and 4 balls faced that makes 4; with all 10 down it stays 10.
int inningsBatted(const InningsFacts& f) {
    int innings = atLeastZero(f._wicketCnt);
    if (f._cBatsmanBalls > 0 && f._wicketCnt != f._totalWicket) ++innings;
    return innings;
}

// Needs the totals already updated. 300 runs for 10 wickets from 200 balls give an average of 30
// and a strike rate of 150; with no wicket lost the average is the runs themselves.
void deriveCareerRates(UserData& r) {
    r.AVERAGE = r.TOTAL_WICKET > 0 ? twoDecimals(r.TOTAL_RUNS / r.TOTAL_WICKET) : r.TOTAL_RUNS;
    // A stored record with runs but no balls must not give an infinite rate.
    r.STRIKE_RATE = r.TOTAL_RUNS > 0 && r.TOTAL_BALL > 0 ? twoDecimals(100 * r.TOTAL_RUNS / r.TOTAL_BALL) : 0;
}

// A record without `FB_ID` is left untouched and gives no outcome. Otherwise each call counts as a
// further match, so it may run only once per innings.
std::optional<CareerOutcome> addInningsToCareer(UserData& r, const InningsFacts& f, uint32_t presetStars) {
    if (r.FB_ID.empty()) return std::nullopt;
    CareerOutcome out;
    out.innings = inningsBatted(f);
    const int score = atLeastZero(f._score);

    r.TOTAL_RUNS += score;
    r.TOTAL_MATCH += 1;
    r.TOTAL_WICKET += atLeastZero(f._wicketCnt);
    r.TOTAL_INNINGS += out.innings;
    r.TOTAL_BALL += atLeastZero(f._ballsCnt);
    deriveCareerRates(r);
    // Compares sizes without their sign; an equal score leaves the record as it is.
    if (std::abs(double(f._highScore)) > std::abs(r.HIGH_SCORE)) r.HIGH_SCORE = f._highScore;
    r.TOTAL_HUNDRED += atLeastZero(f._total100s);
    r.TOTAL_FIFTIES += atLeastZero(f._total50s);
    r.TOTAL_SIXES += atLeastZero(f._total6s);
    r.TOTAL_FOURS += atLeastZero(f._total4s);

    // Starting from 2 preset stars, 120 runs with one wicket lost, 10 fours, one hundred, no
    // fifties or sixes and a target of 100 add one each for the fours, the hundred, the full 100
    // runs and the win: 6.
    uint32_t stars = presetStars;
    if (f._wicketCnt == 0) ++stars;
    if (f._total6s >= 10) ++stars;
    if (f._total4s >= 10) ++stars;
    if (f._total100s > 0) ++stars;
    if (f._total50s > 0) ++stars;
    stars = addStars(stars, static_cast<uint32_t>(score / 100));
    if (score >= f._targetScore && !f.isTestMatch) {
        ++stars;
        r.TOTAL_MATCHWON += 1;
        out.won = true;
    }
    if (stars > kStarCap) stars = kStarCap;

    // The bonus is paid once per tournament name. An entry stored as false counts as not yet won.
    if (f._tournamentState == "winner" && !f._tournamentName.empty()) {
        auto held = r.TROPHY_DATA.find(f._tournamentName);
        if (held == r.TROPHY_DATA.end() || !held->second) {
            r.TROPHY_DATA[f._tournamentName] = true;
            r.TOTAL_TROPHY += 1;
            out.trophyNow = true;
            stars += kFirstTrophyBonus;
        }
    }
    out.stars = stars;
    r.AVAILABLE_STARS = addStars(r.AVAILABLE_STARS, stars);
    return out;
}

// Describes this match alone, except for the high score, which comes from the career record; so
// `addInningsToCareer` has to run first.
std::vector<amf::Value> userScoreArguments(const UserData& r, const InningsFacts& f, const CareerOutcome& o) {
    remoting::CareerReport report;
    report.runs = atLeastZero(f._score);
    report.balls = atLeastZero(f._ballsCnt);
    report.innings = o.innings;
    report.wickets = atLeastZero(f._wicketCnt);
    report.played = 1;
    report.won = o.won ? 1 : 0;
    report.highScore = r.HIGH_SCORE;
    report.trophyNow = o.trophyNow ? 1 : 0;
    report.fours = atLeastZero(f._total4s);
    report.sixes = atLeastZero(f._total6s);
    report.fifties = atLeastZero(f._total50s);
    report.hundreds = atLeastZero(f._total100s);
    report.starsEarned = o.stars;
    return remoting::userScoreArgs(r, report);
}

uint32_t CareerUpdate::finalUpdate(const InningsFacts& facts, uint32_t totalStarCollected, ScreenHost* parent,
                                   Token showing) {
    const uint32_t stars = updateCareerData(facts, totalStarCollected, parent, showing);
    reportSideScore(facts, showing);
    return stars;
}

uint32_t CareerUpdate::updateCareerData(const InningsFacts& facts, uint32_t totalStarCollected, ScreenHost* parent,
                                        Token showing) {
    UserData& record = UserData::key;
    const auto outcome = addInningsToCareer(record, facts, totalStarCollected);
    // With no career to update, nothing is sent or stored and the caller gets its own star count
    // back.
    if (!outcome) return totalStarCollected;
    // The report is queued (and kept in the store) before the record is written:
    // a game closed in between still owes the server the match, not the reverse.
    sendUserScore(userScoreArguments(record, facts, *outcome), showing);
    if (parent) parent->storeToSO("userData", record.getDynamicData());
    return outcome->stars;
}

void CareerUpdate::sendUserScore(std::vector<amf::Value> args, Token showing) {
    const ReportId id = reports_.send(
        remoting::method::updateUserScore, std::move(args), [this] { userScoreUpdateComplete(); }, showing);
    // A second report of this screen goes behind the first; the marker follows the latest.
    if (id) {
        if (uAmfphp) reports_.forget(uAmfphp);
        uAmfphp = id;
    }
}

// Clears the marker so that `dropReplies` does not try to forget a report already answered.
void CareerUpdate::userScoreUpdateComplete() { uAmfphp = 0; }

// Independent of the career record: it needs just a table name and a score above 0.
void CareerUpdate::reportSideScore(const InningsFacts& facts, Token showing) {
    if (facts._tableName.empty() || facts._score <= 0) return;
    sendScoreReport(remoting::method::updateScore, {facts._currentTeamId, facts._score, facts._tableName}, showing);
}

// Keeps its own marker, so this report and the career report of the same match don't displace each
// other.
void CareerUpdate::sendScoreReport(const std::string& method, std::vector<amf::Value> args, Token showing) {
    const ReportId id = reports_.send(
        method, std::move(args), [this] { amfphp = 0; }, showing);
    // A second report of this screen goes behind the first; the marker follows the latest.
    if (id) {
        if (amfphp) reports_.forget(amfphp);
        amfphp = id;
    }
}

// Zeroing both markers makes a second call harmless.
void CareerUpdate::dropReplies() {
    if (uAmfphp) reports_.forget(uAmfphp);
    if (amfphp) reports_.forget(amfphp);
    uAmfphp = amfphp = 0;
}

}  // namespace pv::game
