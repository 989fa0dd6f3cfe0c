/*
 * Plays the innings described by LiveMatchData::key, which must be filled before the screen is
 * shown: onShow reads the shirt colour from it, showInnings the flags and target, and finalUpdate
 * the ids that go with the report.
 */
#include "game/livematch/GameScreen.hpp"

#include "game/custom/Art.hpp"
#include "game/custom/Controls.hpp"
#include "game/data/UserData.hpp"
#include "game/livematch/LiveMatches.hpp"
#include "game/livematch/data/LiveMatchData.hpp"
#include "game/remoting/RemoteMethods.hpp"
#include "game/services/GAtrack.hpp"

namespace pv::game::livematch {

namespace {
constexpr double kFlagGap = 100;

// Tries the named art, then the placeholder; if neither exists, the image keeps the texture it
// had.
void setFlag(CustomImage* img, const std::string& texture) {
    if (!img) return;
    auto t = artTexture(texture);
    if (!t) t = artTexture(LiveMatches::kPlaceholderFlag);
    if (t) img->setTexture(*t);
}
}  // namespace

GameScreen::GameScreen() {
    name = "GameScreen";
    // The side's score goes out as a live report, not as a tournament table's.
    _tableName.clear();
}

void GameScreen::build() {
    OpenInningsScreen::build();
    // The player's side at the top left, the other side beside it, "Vs" between.
    _team1Img->position(MultiAlign::TOP_LEFT, 10, 10);
    _team2Img->setPosition(_team1Img->x() + kFlagGap, _team1Img->y());
    const double logo = _team1Img->width();
    // Centres the text in the space between the flags: a logo 72 wide and a text 10 wide give (100
    // - 72 - 10) / 2 = 9 on each side.
    _teamVsTxt->setPosition(_team1Img->x() + logo + (kFlagGap - logo - _teamVsTxt->boxWidth()) / 2,
                            _team1Img->y() + (logo - _teamVsTxt->boxHeight()) / 2);
    for (Node* n : std::initializer_list<Node*>{_team1Img, _team2Img, _teamVsTxt}) n->setVisible(true);
}

void GameScreen::onShow() {
    const LiveMatchData& d = LiveMatchData::key;
    const pitch::Rgb white{255, 255, 255};
    _teamShirtColor = d.currentTeamColor.value_or(pitch::ShirtColor{white, white, white});
    OpenInningsScreen::onShow();
}

void GameScreen::showInnings() {
    const LiveMatchData& d = LiveMatchData::key;
    _currentTeamId = d.currentMatchId;
    _runsTxt->setText(std::to_string(d.highScore));
    setFlag(_team1Img, d.currentFlag);
    setFlag(_team2Img, d.opponentFlag);
    services::GAtrack::track.setPage("GameBegin_LiveMatch");
}

void GameScreen::finalUpdate() {
    const LiveMatchData& d = LiveMatchData::key;
    const std::string fbId = UserData::key.FB_ID;
    // The test for a positive score comes first because a negative one cast to uint32_t turns
    // huge: -1 would beat any target. Equalling the target earns nothing.
    if (_score > 0 && static_cast<uint32_t>(_score) > d.highScore && !fbId.empty()) _totalStarCollected = kBeatBonus;
    BaseGameScreen::finalUpdate();
    // A scoreless innings sends no report.
    if (_score <= 0) return;
    if (fbId.empty())
        _career.sendScoreReport(remoting::method::updateLiveScore, {d.currentMatchId, d.currentTeamKey, _score},
                                showing());
    else
        _career.sendScoreReport(remoting::method::updateLiveScoreFB, {d.currentMatchId, d.currentTeamKey, _score, fbId},
                                showing());
}

}  // namespace pv::game::livematch
