#pragma once
// The fixtures page of a league or cup run, shown by the mode's container
// between matches: the points table, the knock-out cards, the final card with
// the trophy, the next match with Play, two arrows paging through the stages,
// and Back to the menu.
//
// How a mode uses it:
//  - derive, passing the mode's record and its `LevelLook` (pages, captions,
//    final title and the card and trophy sizes);
//  - `buildViews` makes the mode's views with `levelSpr` (table rows) and
//    `matchVsSpr` (match cards) and registers them with `addView` / `addBox`;
//  - `drawAll`, `drawStage` and `showPage` are the mode's rules.
//
// The page reads only the record and writes only `currentOppId`. It is built
// once when first added; a showing only swaps pictures and texts. Play sends
// "start_game" and Back "menu_page" to the container it sits in.
#include <optional>
#include <string>
#include <vector>

#include "game/basescreen/Screen.hpp"
#include "game/basescreen/sub/PoolRecord.hpp"
#include "game/custom/Controls.hpp"

namespace pv::game {

struct LevelLook {
    int lastPage = 0;                   // pages run from 1 to this
    std::vector<std::string> captions;  // per page, page 1 first
    std::string finalTitle;
    double finalGap = 0;      // extra space inside the final's card
    double trophyScale = 1;   // of the trophy beside the final card
    int placeholderLogo = 0;  // logo number shown for a side not decided
};

class BaseLevelScreen : public Screen {
public:
    // ---- what the page shows (tests, dumps) ----
    int pagePlace() const { return pagePlace_; }
    int lastPage() const { return look_.lastPage; }
    std::string caption() const { return _cLevelTxt ? _cLevelTxt->text() : std::string{}; }
    CustomButton* playButton() const { return _playBtn; }
    CustomButton* leftArrow() const { return _leftBtn; }
    CustomButton* rightArrow() const { return _rightBtn; }
    CustomButton* backButton() const { return _backBtn; }
    CustomImage* playerLogo() const { return _nMatch1Img; }
    CustomImage* opponentLogo() const { return _nMatch2Img; }
    CustomImage* finalCup() const { return _finalCup; }
    // The table rows, place 1 first.
    const std::vector<CustomSprite*>& rows() const { return rows_; }
    // The views (table, knock-out, final) and the dark boxes, in the order made.
    const std::vector<Node*>& views() const { return views_; }
    const std::vector<Node*>& boxes() const { return boxes_; }
    // The text of the part `part` ("tName", "runrate", "name1", ...) of a row or card.
    static std::string textOf(const Node* holder, const std::string& part);
    // The texture shown by the picture `part` ("img", "bg1", ...) of a row or card.
    static std::string textureOf(const Node* holder, const std::string& part);

    // The run-rate column: "0" for a sum of 0, else the sum per match with two decimals.
    static std::string runRateText(double runrateSum, int played);

protected:
    BaseLevelScreen(PoolRecord& record, LevelLook look);

    void build() override;
    void onShow() override;

    // ---- the mode's parts ----
    virtual void buildViews(double top) = 0;
    // Every table and card, for a new run.
    virtual void drawAll() = 0;
    // What the current stage needs.
    virtual void drawStage() = 0;
    // The opponent of the current stage, 0 when there is none: the next
    // fixture in the first stage, the playoff pairing after it.
    int stageOpponent();
    // Shows the views and boxes of `page` (all are hidden when it runs).
    virtual void showPage(int page) = 0;

    // ---- shared operations ----
    // The record's ids in a new random order, from the game's one random source.
    std::vector<int> setRanTeam(const std::vector<int>& ids) const;
    // The stage-1 opponent: the first of the shuffled ids that is not the
    // player's team and that the player has met fewer times than the stage allows.
    int getNextGameId() const;
    // The rows in table order; places 1 to 4 are blue, the rest orange, the
    // player's row green.
    void state1();

    // One table row for `place` (1 first) at (x, y) in `parent`.
    CustomSprite* levelSpr(Node& parent, int place, double x, double y);
    // One match card, its second slot `extraGap` lower twice over.
    CustomSprite* matchVsSpr(Node& parent, const std::string& cardName, double x, double y, double extraGap = 0);
    void setMatchData(Node* card, int teamA, int teamB);
    void setTeamData(Node* card, int slot, int teamId);
    // A text in the page's title face.
    CustomTextField* titleText(Node& parent, const std::string& text, double x, double y, double w, double h, int size,
                               uint32_t colour);
    // The final's title, card and trophy, the card at (x, y), the trophy centred at (cupX, cupY).
    void buildFinal(Node& view, double x, double y, double cupX, double cupY);
    // The table's header, one text, over a row at (x, y), 365 wide; the rows
    // built after it put their numbers under its words.
    Node* columnHeader(Node& parent, double x, double y, const std::string& header);

    CustomSprite* addView();
    CustomImage* addBox(double x, double y, double w, double h);

    void pageChange();

    PoolRecord& record_;
    LevelLook look_;
    double left_ = 0;  // where the 800-wide canvas starts

    CustomTextField* _finalTxt = nullptr;
    CustomSprite* _finalSpr = nullptr;
    CustomImage* _finalCup = nullptr;

private:
    void buildBottom();
    void drawNextMatch();
    void pageShiftUpdate();
    void onClickRes(Event& e);
    std::optional<Texture> logoOf(int teamId) const;
    std::string nameOf(int teamId) const;

    std::vector<CustomSprite*> rows_;
    std::vector<double> columnCentres_;  // under the header's words, in a row's units
    std::vector<Node*> views_;
    std::vector<Node*> boxes_;
    CustomButton* _playBtn = nullptr;
    CustomButton* _leftBtn = nullptr;
    CustomButton* _rightBtn = nullptr;
    CustomButton* _backBtn = nullptr;
    CustomSprite* _nMatchSpr = nullptr;
    CustomImage* _nMatchBG = nullptr;
    CustomImage* _nMatch1Img = nullptr;
    CustomImage* _nMatch2Img = nullptr;
    CustomTextField* _cLevelTxt = nullptr;
    int pagePlace_ = 1;
    bool isFirstTime = true;
    bool built_ = false;
};

}  // namespace pv::game
