#pragma once
// The ranking board of a mode's teams on the menu's tournament tab: one card
// per team in a horizontal list, best team first as the game server ranks the
// mode's team-score table, with the player's runs on the card of his side.
//
// How the menu uses it:
//   board->setVisible(true);
//   board->updateLeader();                  // draw what is held, ask when due
//   bool running = board->getCurrentTeamId() != 0;
//   board->resetAllData();                  // the menu's confirmed reset
//
// The ranking is asked with "pitchvale.getRank" (the table name as its one
// argument, no toast on failure): at every update while none is held, and then
// at most once per 30 s counted from the request. Requests are not serialised;
// each reply is taken as it comes. A reply is kept when it is a list of at
// least `_totalTeamCnt` rows (see `readTeamRanking`); anything else is dropped
// and the board stays as it was. A stray row among them (a team the mode does
// not have, a score that is not a number) shows as a neutral card and takes
// no part in the strengths; the other cards show their rows. Until a ranking
// is held an overlay asks the player to connect and takes the touches.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/MenuPanel.hpp"
#include "game/basescreen/sub/TeamTable.hpp"

namespace pv {
class ScrollContainer;
class TextField;
}  // namespace pv

namespace pv::game::remoting {
class RemoteConnectionService;
}

namespace pv::game {

class CustomImage;

// One row of the ranking as the board uses it.
struct TeamRankRow {
    int team_id = 0;         // 0 for a stray row
    std::string team_name;   // empty when the row's name is not text
    std::string team_score;  // the number as it came, as text; empty for a stray row
    bool stray() const { return team_id == 0; }
};

// The first `count` rows of a reply, or nothing when the reply is not a list of
// at least `count` rows. A row is sound when it is an object with `team_id` a
// whole number (or the same as digits) from 1 to `count`, `team_name` text and
// `team_score` a finite number; any other row comes back stray, with its name
// when that is text.
std::optional<std::vector<TeamRankRow>> readTeamRanking(const nlohmann::json& reply, size_t count);

class LeaderBoard : public MenuPanel {
public:
    static constexpr double kRequestEveryMs = 30000;
    static constexpr double kStrengthStep = 0.98;
    static constexpr const char* kOverlayText =
        "Connect to the internet to see the global ranking of your favorite team!";
    // The logo of a card whose row names no team of the mode.
    static constexpr const char* kStrayLogo = "live/flag_placeholder";

    LeaderBoard();
    ~LeaderBoard() override;

    void onAddedToStage() override;
    void updateLeader() override;
    int getCurrentTeamId() const override { return _currentTeamId; }
    // Sends the request when one is due.
    void getLeaders();

    // What a card shows, for tests and the headless dump.
    struct CardView {
        std::string logo, name, score, yourScore;
        bool yours = false;
    };
    CardView card(size_t i) const;
    Node* cardNode(size_t i) const;
    size_t cardCount() const { return _teamLeadArr.size(); }
    bool overlayShown() const;
    Node* overlay() const;
    ScrollContainer* list() const { return list_; }
    const std::string& leaderData() const { return LeaderData; }
    // Requests sent and neither answered nor failed yet.
    size_t requestsInFlight() const;

protected:
    // The ranking held, checked again as it is drawn; nothing when none is held.
    std::optional<std::vector<TeamRankRow>> heldRanking() const;
    // Strengths from the ranking held: 1 for the first row whose team has one,
    // then 0.98 times the previous for each further such row.
    void rewriteStrengths(std::map<int, double>& teamPower) const;

    std::string LeaderData;  // JSON text of the last ranking kept; empty = none held
    unsigned _totalTeamCnt = 8;
    std::string _imgFolder = "kro_teams";
    std::string _dbName = "kro_2017";
    int _currentTeamId = 0;
    double _totalScores = 0;
    std::vector<std::string> _teamNames;  // index id - 1
    std::vector<int> _teamFlagIds;        // index id - 1

private:
    class Card;
    void build();
    void showOverlay(bool on);
    void fillCards(const std::vector<TeamRankRow>& rows);
    std::string logoOf(int teamId) const;
    void logInCheckingComplete(remoting::RemoteConnectionService* connection, const nlohmann::json& data);
    static double nowMs();

    double _leaderUpdatedTime = 0;
    bool built_ = false;
    std::vector<Card*> _teamLeadArr;
    ScrollContainer* list_ = nullptr;
    Node* overlay_ = nullptr;
    std::vector<std::unique_ptr<remoting::RemoteConnectionService>> requests_;
};

// A mode's board: its table, logo folder and teams from the mode's tables; the
// mode's current team and runs taken at every update; the strengths of a
// league or cup rewritten from each ranking drawn; the reset passed to the
// mode's record (the board keeps its team until the next update).
template <class Data>
class ModeLeaderBoard : public LeaderBoard {
public:
    explicit ModeLeaderBoard(const ModeTable& mode) {
        _totalTeamCnt = static_cast<unsigned>(mode.teamCount());
        _imgFolder = mode.logoFolder;
        _dbName = mode.tableName;
        take();
        _teamNames = Data::key.teamNames;
        _teamFlagIds = Data::key.teamFlagIds;
    }
    void updateLeader() override {
        take();
        LeaderBoard::updateLeader();
        if constexpr (requires { Data::key.teamPower; }) rewriteStrengths(Data::key.teamPower);
    }
    void resetAllData() override { Data::key.resetAllData(); }

private:
    void take() {
        _currentTeamId = Data::key.currentTeamId;
        _totalScores = Data::key.totalScores;
    }
};

}  // namespace pv::game
