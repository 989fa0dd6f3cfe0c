#pragma once
// The first page of a run: one tile per team of the mode, the overs (2, 5 or
// 10) and the batsman skill (beginner or expert), and Play once a team is
// picked. Every showing starts from no team, 2 overs and beginner; the skill
// toggle blinks between its two pictures for the first 3 s as a hint.
//
// A mode's page sets the grid (team count, columns, distance), the logo folder
// and the team names and logo numbers in its constructor, and writes the
// choice into its record in `onSelectPlay`.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/ScreenHost.hpp"
#include "game/basescreen/Screen.hpp"
#include "game/custom/Controls.hpp"

namespace pv::game {

class PoolRecord;

class BaseSelectScreen : public Screen {
public:
    static constexpr double kHintSeconds = 3;
    static constexpr double kHintFps = 4;
    static constexpr double kRowDistance = 120;

    BaseSelectScreen();

    // ---- what the page shows (tests, dumps) ----
    const std::string& chosenTile() const { return _currentTeamId; }
    const std::string& totalOver() const { return _totalOver; }
    const std::vector<CustomSprite*>& tiles() const { return _teamsArr; }
    CustomSprite* teamContainer() const { return _teamContainer; }
    CustomImage* highlight() const { return _teamSelectBG; }
    CustomButton* playButton() const { return _playBtn; }
    // "over2", "over5" or "over10".
    CustomButton* overButton(const std::string& overName) const;
    CustomToggleButton* skillToggle() const { return _skillCB; }
    CustomFrameClip* hint() const { return _modeAni; }
    CustomTextField* overText() const { return _overTxt; }
    CustomTextField* skillText() const { return _skillTxt; }

protected:
    void build() override;
    void onShow() override;
    void onHide() override;

    // Play: the mode writes the choice into its record, stores it and asks for
    // "level_page".
    virtual void onSelectPlay() = 0;

    // The choice as the records take it.
    int chosenTeamId() const;
    int chosenOvers() const;
    uint32_t chosenLevel() const;  // 1 beginner, 2 expert
    // Play of a league or cup page: team, overs and skill into the record,
    // stored under its key, then "level_page".
    void playPool(PoolRecord& record);
    // Stores the record's text under its key, then asks for "level_page".
    void storeAndGoOn(const std::string& storeKey, const std::string& text);

    // The mode's teams (names and logo numbers by id - 1) and their grid.
    void setTeams(std::string logoFolder, std::vector<std::string> names, std::vector<int> flagIds, unsigned columns,
                  unsigned distance);
    // Places tile k and the grid for `columns` x `distance` at `tileScale`.
    void layTiles(unsigned columns, unsigned distance, double tileScale);

    std::vector<CustomSprite*> _teamsArr;
    CustomSprite* _teamContainer = nullptr;
    std::string _currentTeamId;
    std::string _totalOver = "over2";
    CustomTextField* _overTxt = nullptr;
    CustomButton* _playBtn = nullptr;
    CustomButton* _over2Btn = nullptr;
    CustomButton* _over5Btn = nullptr;
    CustomButton* _over10Btn = nullptr;
    CustomTextField* _skillTxt = nullptr;
    CustomToggleButton* _skillCB = nullptr;
    unsigned _totalTeamCnt = 8;
    unsigned _displayTeamColumn = 4;
    unsigned _displayTeamXSpace = 180;
    std::string _logoFolder = "kro_teams";
    CustomImage* _teamSelectBG = nullptr;
    std::vector<std::string> _teamNames;
    std::vector<int> _teamFlagIds;
    // The test page has no overs, no skill and no hint.
    bool showsHint_ = true;

private:
    void onChange();
    CustomSprite* teamSpr(unsigned id);
    void onSelectOver(const std::string& overName);
    void onTeamSelect(CustomSprite* tile);
    void placeHighlight(const CustomSprite& tile);

    CustomTextField* _title = nullptr;
    CustomFrameClip* _modeAni = nullptr;
    CustomImage* strip_ = nullptr;
    CustomQuad* band_ = nullptr;
    double tileScale_ = 1;
    CallGroup hintGroup_;  // the hint's pending end
};

}  // namespace pv::game
