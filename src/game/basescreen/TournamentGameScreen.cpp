/*
 * Joins the base match screen to a mode's rules. Showing copies the mode's choices into the
 * innings, `gameCalculation` asks the rules for a target, and `finalUpdate` hands the result back
 * to them and stores the record. The record behind `rules_` is the shared state, so the order of
 * base calls, rule calls and storing matters.
 */
#include "game/basescreen/TournamentGameScreen.hpp"

#include <algorithm>
#include <climits>

#include "game/basescreen/gameflow/StageRules.hpp"
#include "game/custom/Art.hpp"
#include "game/custom/Controls.hpp"
#include "game/custom/Texts.hpp"
#include "game/services/GAtrack.hpp"
#include "game/util/PitchNodes.hpp"

namespace pv::game {

TournamentGameScreen::TournamentGameScreen(std::unique_ptr<MatchRules> rules, std::string pagePrefix)
    : rules_(std::move(rules)), pagePrefix_(std::move(pagePrefix)) {
    // The parameter has been moved from by now, so the mode is read through the member, which must
    // not be null.
    _tableName = std::string(rules_->record().mode().tableName);
}

std::string TournamentGameScreen::team1Logo() const {
    return _team1Img && _team1Img->texture() ? _team1Img->texture().name() : std::string{};
}

std::string TournamentGameScreen::team2Logo() const {
    return _team2Img && _team2Img->texture() ? _team2Img->texture().name() : std::string{};
}

void TournamentGameScreen::build() {
    BaseGameScreen::build();
    // A hook that is already set stays; the mode's own is made only where none is.
    if (!_updatPoolResult) _updatPoolResult = makePoolHook();
    if (!_updatQFResult) _updatQFResult = makePlayoffHook();
}

// On showing and on hiding alike. Without a team chosen the kit stays as it is.
void TournamentGameScreen::takeModeChoices() {
    _currentTeamId = rules_->playerTeam();
    if (auto kit = rules_->kit(_currentTeamId)) _teamShirtColor = *kit;
    _isExpertLevel = rules_->expert();
}

void TournamentGameScreen::onShow() {
    // Taken before the base shows, so that it works with the record's present team, kit and level.
    takeModeChoices();
    BaseGameScreen::onShow();
    if (!_matchStatusTxt) return;  // not built yet: the build shows it again
    _matchStatusTxt->setText(rules_->stageText());
    setLogo(_team1Img, rules_->logoName(rules_->playerTeam()));
    setLogo(_team2Img, rules_->logoName(rules_->opponent()));
    showChaseScreen(rules_->teamName(rules_->playerTeam()), rules_->teamName(rules_->opponent()));
    services::GAtrack::track.setPage(rules_->pageView(pagePrefix_));
}

void TournamentGameScreen::onHide() {
    takeModeChoices();
    BaseGameScreen::onHide();
}

void TournamentGameScreen::gameCalculation() {
    BaseGameScreen::gameCalculation();
    _totalBalls = rules_->totalBalls();
    _totalWicket = MatchRules::kWickets;
    _tournamentName = rules_->tournamentKey();
    const auto start = rules_->startMatch(pitchRandom());
    // The target is unsigned and can exceed an int: 4294967295 becomes 2147483647 here instead of
    // turning negative.
    _targetScore = static_cast<int>(std::min<uint32_t>(start.target, INT_MAX));
    if (start.drawn) storeRecord();
}

void TournamentGameScreen::finalUpdate() {
    // Reaching the target is enough: with a target of 50, a score of 50 wins and 49 loses.
    const bool won = _score >= _targetScore;
    const double margin = matchMargin(_totalBalls, _ballsCnt, _totalWicket, _wicketCnt, _targetScore, _score);
    // The stage rule takes its hooks by reference, so these plain ones stand in when a hook was
    // not made.
    PoolResultUpdate noPool;
    QFResultUpdate noPlayoff;
    _tournamentState = rules_->applyStageRule(_updatPoolResult ? *_updatPoolResult : noPool,
                                              _updatQFResult ? *_updatQFResult : noPlayoff, won, margin);
    _tournamentMsg = rules_->message(_tournamentState);
    // The career update reads the state (the trophy) before the run may be reset.
    BaseGameScreen::finalUpdate();
    rules_->closeMatch(_tournamentState, _score);
    // Stored last, so the saved record has this match's runs added and its noted target cleared.
    storeRecord();
}

void TournamentGameScreen::storeRecord() {
    const PoolRecord& r = rules_->record();
    storeToSO(std::string(r.mode().storeKey), r.getDynamicData());
}

void TournamentGameScreen::setLogo(CustomImage* image, const std::string& picture) {
    if (!image) return;
    // A picture that is not found leaves the image with the texture it had.
    if (auto t = artTexture(picture)) image->setTexture(*t);
}

std::string TournamentGameScreen::stageText() const { return textOf(_matchStatusTxt); }

}  // namespace pv::game
