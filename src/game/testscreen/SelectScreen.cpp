/*
 * Lets the player choose a team for the test innings on the base select screen: the constructor
 * supplies the teams, build lays out the tiles and hides the controls for overs and skill, and
 * onSelectPlay records the choice and goes on.
 */
#include "game/testscreen/SelectScreen.hpp"

#include "game/basescreen/sub/TeamTable.hpp"
#include "game/testscreen/data/TestMatchData.hpp"

namespace pv::game::testscreen {

namespace {
constexpr unsigned kColumns = 7, kDistance = 110;
constexpr double kTileScale = 0.9;
}  // namespace

SelectScreen::SelectScreen() {
    const auto& d = TestMatchData::key;
    setTeams(std::string(testMode().logoFolder), d.teamNames, d.teamFlagIds, kColumns, kDistance);
    showsHint_ = false;
}

void SelectScreen::build() {
    BaseSelectScreen::build();
    layTiles(kColumns, kDistance, kTileScale);
    for (Node* n : std::initializer_list<Node*>{_overTxt, _over2Btn, _over5Btn, _over10Btn, _skillTxt, _skillCB})
        if (n) n->setVisible(false);
}

void SelectScreen::onSelectPlay() {
    // Set first, so that the choice is in place when getDynamicData is called for storing.
    TestMatchData::key.currentTeamId = chosenTeamId();
    storeAndGoOn(std::string(testMode().storeKey), TestMatchData::key.getDynamicData());
}

}  // namespace pv::game::testscreen
