#include "game/testscreen/GameScreen.hpp"

#include <cmath>

#include "game/basescreen/sub/TeamTable.hpp"
#include "game/custom/Controls.hpp"
#include "game/custom/Art.hpp"
#include "game/data/UserData.hpp"
#include "game/services/GAtrack.hpp"
#include "game/testscreen/data/TestMatchData.hpp"

namespace pv::game::testscreen {

namespace {
constexpr pitch::Rgb kWhite{255, 255, 255};
}  // namespace

std::string bestScoreLabel(double highScore) {
    if (!std::isfinite(highScore)) return "0";
    const long long best = std::llround(std::fabs(highScore));
    return std::to_string(best) + (highScore < 0 ? "*" : "");
}

GameScreen::GameScreen() {
    name = "GameScreen";
    _teamShirtColor = pitch::ShirtColor{kWhite, kWhite, kWhite};
    _tableName = "test_match";
    _needBgTexName = "gamescreen/test_score_bg";
    isTestMatch = true;
}

void GameScreen::build() {
    BaseGameScreen::build();
    _team1Img->position(MultiAlign::TOP_LEFT, 10, 10);
    for (Node* n : std::initializer_list<Node*>{_cBatsmanTxt, _teamVsTxt, _oversTxt, _targetTxt, _scoreBg,
                                                _matchStatusTxt, _team2Img})
        if (n) n->setVisible(false);
    // The best score takes the board's third slot, where a chase shows the
    // wickets left: runs, overs, best along the bottom.
    _runsTxt->setSize(_needWicket->boxWidth(), _needWicket->boxHeight());
    _runsTxt->setFontSize(_needWicket->format().size);
    _runsTxt->setPosition(_needWicket->x(), _needWicket->y());
    _runsTxt->setAutoScale(true);
}

void GameScreen::onShow() {
    _isExpertLevel = true;
    BaseGameScreen::onShow();
    if (state() != MatchState::Waiting) return;  // not built yet: the build shows it again
    _needWicket->setVisible(false);
    const TestMatchData& d = TestMatchData::key;
    _currentTeamId = d.currentTeamId;
    _matchStatusTxt->setText("Test Match");
    _runsTxt->setText(bestScoreLabel(UserData::key.HIGH_SCORE));
    if (auto logo = artTexture(teamLogoName(testMode().logoFolder, _currentTeamId))) _team1Img->setTexture(*logo);
    startGameCountDown();
    services::GAtrack::track.setPage("GameBegin_TestMatch");
}

void GameScreen::gameCalculation() {
    BaseGameScreen::gameCalculation();
    _targetScore = 0;
    _totalBalls = 0;
    _totalWicket = 1;
}

void GameScreen::updateScore() {
    if (!_needBalls || !_needRuns) return;
    const std::string overs = std::to_string(_ballsCnt / 6) + "." + std::to_string(_ballsCnt % 6);
    if (_needBalls->text() != overs) _needBalls->setText(overs);
    const std::string runs = std::to_string(_score);
    if (_needRuns->text() != runs) _needRuns->setText(runs);
}

void GameScreen::finalUpdate() {
    TestMatchData& d = TestMatchData::key;
    d.totalScores += _score;
    storeToSO("testMatchData", d.getDynamicData());
    BaseGameScreen::finalUpdate();
}

}  // namespace pv::game::testscreen
