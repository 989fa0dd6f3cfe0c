#include "game/basescreen/OpenInningsScreen.hpp"

#include "game/custom/Controls.hpp"

namespace pv::game {

OpenInningsScreen::OpenInningsScreen() {
    _needBgTexName = "gamescreen/test_score_bg";
    isTestMatch = true;
}

void OpenInningsScreen::build() {
    BaseGameScreen::build();
    for (Node* n : std::initializer_list<Node*>{_cBatsmanTxt, _oversTxt, _targetTxt, _scoreBg, _matchStatusTxt})
        if (n) n->setVisible(false);
    // The mode's number takes the board's third slot, where a chase shows the
    // wickets left: runs, overs, that number along the bottom.
    _runsTxt->setSize(_needWicket->boxWidth(), _needWicket->boxHeight());
    _runsTxt->setFontSize(_needWicket->format().size);
    _runsTxt->setPosition(_needWicket->x(), _needWicket->y());
    _runsTxt->setAutoScale(true);
}

void OpenInningsScreen::onShow() {
    _isExpertLevel = true;
    BaseGameScreen::onShow();
    if (state() != MatchState::Waiting) return;  // not built yet: the build shows it again
    _needWicket->setVisible(false);
    showInnings();
    startGameCountDown();
}

void OpenInningsScreen::gameCalculation() {
    BaseGameScreen::gameCalculation();
    _targetScore = 0;
    _totalBalls = 0;
    _totalWicket = 1;
}

void OpenInningsScreen::updateScore() {
    if (!_needBalls || !_needRuns) return;
    const std::string overs = std::to_string(_ballsCnt / 6) + "." + std::to_string(_ballsCnt % 6);
    if (_needBalls->text() != overs) _needBalls->setText(overs);
    const std::string runs = std::to_string(_score);
    if (_needRuns->text() != runs) _needRuns->setText(runs);
}

}  // namespace pv::game
