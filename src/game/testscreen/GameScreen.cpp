/*
 * Fits the open innings screen to the test mode. Building hides the parts meant for an opponent,
 * showing an innings fills the board from the shared TestMatchData and UserData records, and the
 * final update adds the runs to the mode's stored total.
 */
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
    // NaN and infinity show as "0", as llround has no usable result for them. The sign carries the
    // not-out mark: -45 gives "45*", 45 gives "45".
    if (!std::isfinite(highScore)) return "0";
    const long long best = std::llround(std::fabs(highScore));
    return std::to_string(best) + (highScore < 0 ? "*" : "");
}

GameScreen::GameScreen() {
    name = "GameScreen";
    _teamShirtColor = pitch::ShirtColor{kWhite, kWhite, kWhite};
    _tableName = std::string(testMode().tableName);
}

void GameScreen::build() {
    OpenInningsScreen::build();
    _team1Img->position(MultiAlign::TOP_LEFT, 10, 10);
    for (Node* n : std::initializer_list<Node*>{_teamVsTxt, _team2Img})
        if (n) n->setVisible(false);
}

void GameScreen::showInnings() {
    const TestMatchData& d = TestMatchData::key;
    _currentTeamId = d.currentTeamId;
    _tournamentName.clear();  // no trophy to win
    _matchStatusTxt->setText("Test Match");
    _runsTxt->setText(bestScoreLabel(UserData::key.HIGH_SCORE));
    if (auto logo = artTexture(teamLogoName(testMode().logoFolder, _currentTeamId))) _team1Img->setTexture(*logo);
    services::GAtrack::track.setPage("GameBegin_TestMatch");
}

void GameScreen::finalUpdate() {
    TestMatchData& d = TestMatchData::key;
    // Added before getDynamicData is called, so the total it reads includes this innings. Each
    // call adds _score again.
    d.totalScores += _score;
    storeToSO(std::string(testMode().storeKey), d.getDynamicData());
    BaseGameScreen::finalUpdate();
}

}  // namespace pv::game::testscreen
