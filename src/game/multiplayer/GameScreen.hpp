#pragma once
// The two-player match: a join panel over the pitch (the player's two-player
// record, the table's title, fee, prize, overs, players and status; JOIN,
// LEAVE, EXIT), then the table's balls at the expert level with the server's
// delivery and fielder height for each, both players' boards of ball tiles
// filling ball by ball (the player's from the engine, the opponent's from the
// server), and the server's verdict with the prize.
//
// It talks to the server only through the lobby: "SOCKET_REQUEST" out (room
// commands), "SOCKET_RESPONSE" in (the server's messages for this table), heard
// from each show to the next hide. Each message is taken only in the phase it
// belongs to, so a repeated or late one changes nothing: the fee is taken once
// per match, the verdict and the prize once. A match broken off resumes where
// it stopped when the player joins the table again ("InitAction" with
// `interruptGame`). A lost connection, or no verdict within `kVerdictWait`
// after the last ball (no start within `kStartWait` after the pairing), leads
// through the "Internet Error" dialog to the menu.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/basescreen/BaseGameScreen.hpp"

namespace pv::game {
class MaskedImageLoader;
}

namespace pv::game::multiplayer {

class GameScreen : public BaseGameScreen {
public:
    // Where the two-player match stands.
    enum class Phase {
        Hidden,
        Open,      // the panel with JOIN and EXIT
        Joining,   // JOIN sent
        Seated,    // waiting for an opponent: LEAVE and EXIT
        Leaving,   // LEAVE sent
        Starting,  // paired: the arrays are in, the players and the countdown to come
        Batting,   // countdown and balls
        Waiting,   // the innings is over: "Waiting for result..."
        Result,    // the server's verdict on the result screen
        Closed,    // the connection broke, or the server fell silent: the dialog leads to the menu
    };

    static constexpr int kTiles = 12;
    static constexpr double kTileGap = 28;
    static constexpr double kVerdictWait = 45;  // s after the last ball
    static constexpr double kStartWait = 30;    // s after "GameBeginAction"
    static constexpr const char* kErrorTitle = "Internet Error";
    static constexpr const char* kErrorText = "Connection Establation Error! Try Again.";

    struct Board {
        CustomSprite* root = nullptr;
        MaskedImageLoader* picture = nullptr;
        CustomTextField* name = nullptr;
        CustomTextField* stars = nullptr;
        CustomTextField* score = nullptr;
        std::array<CustomImage*, kTiles> tiles{};
        std::array<std::string, kTiles> codes{};  // the code each tile shows
    };

    GameScreen();

    // ---- what the screen shows (tests, the headless dump) ----
    Phase phase() const { return phase_; }
    const Board& myBoard() const { return _mySBoard; }
    const Board& oppBoard() const { return _oppSBoard; }
    Node* joinPanel() const { return panel_; }
    CustomTextField* panelText(const std::string& name) const;
    CustomButton* panelButton(const std::string& name) const;
    CustomTextField* vsText() const { return _teamVsTxt; }
    const std::string& opponentId() const { return _oppFBID; }
    int opponentScore() const { return _oppScore; }
    int opponentWickets() const { return _oppWicket; }
    const std::string& resultMessage() const { return _tournamentMsg; }
    uint32_t starsEarned() const { return _totalStarCollected; }
    // The batting core, for tests and the script commands that play a ball.
    pitch::Pitch& core() { return pitch(); }

    // The button of that name pressed ("mpJoinBtn", "mpLeaveBtn", "mpExitBtn").
    void onClickButtons(const std::string& name);

protected:
    void build() override;
    void onShow() override;
    void onHide() override;
    void gameCalculation() override;
    void updateScore() override;
    void currentBallResult(int val) override;
    void finalUpdate() override {}
    void showEndScreen(const std::string& result = "") override;

private:
    void buildPanel();
    void buildBoards();
    Board makeBoard(const char* name);
    void placeBoards(bool result);
    void placeBoardsOnPitch();
    void placeBoardsOnResult();
    void showBoards(bool on);
    void fillPanel();
    void setHint(const std::string& text);
    void updateTableStatus(const std::string& status);
    void send(const std::string& action, const nlohmann::json& extra = nlohmann::json::object());
    void closeGame();

    void onSocketResponse(const nlohmann::json& msg);
    // The server's messages by action (the table is in the source): what
    // takes one, and the phases (one bit each) in which it is taken.
    struct SocketHandler {
        void (GameScreen::*take)(const nlohmann::json&);
        uint32_t phases;
    };
    static const std::map<std::string, SocketHandler, std::less<>>& socketHandlers();
    void onSocketClosed(const nlohmann::json& msg);
    void onTableUpdate(const nlohmann::json& msg);
    void onJoined(const nlohmann::json& msg);
    void onLeft(const nlohmann::json& msg);
    void onVerdict(const nlohmann::json& msg);
    void gameBegin(const nlohmann::json& msg);
    void gameTimer(const nlohmann::json& msg);
    void opponentBall(const nlohmann::json& msg);
    void gameEnd(const nlohmann::json& msg);
    void resume(const nlohmann::json& interrupt);
    void takeArrays(const nlohmann::json& msg);
    void showPlayers(const nlohmann::json& msg);
    void connectionLost();
    // Gives the server `seconds` to move the match on from the present phase.
    void waitForServer(double seconds);

    void setTile(Board& b, int ballNo, const std::string& code, bool pop);
    void drawBalls(Board& b, const nlohmann::json& balls, int upTo);
    void scoreText(Board& b, int runs, int wickets, int balls);
    std::string myId() const;

    void updateMPScore(bool won);

    Phase phase_ = Phase::Hidden;
    std::string _oppFBID;
    int _oppScore = 0;
    int _oppWicket = 0;
    int _oppBallCnt = 0;
    Board _mySBoard, _oppSBoard;
    // A verdict that came before the player's own innings ended, taken when it ends.
    std::optional<nlohmann::json> earlyEnd_;
    CallGroup waitGroup_;      // the running wait for the server
    uint64_t generation_ = 0;  // one per showing: a dialog answered late goes nowhere

    Node* panel_ = nullptr;
    CustomTextField* recordTxt_ = nullptr;
    CustomTextField* titleTxt_ = nullptr;
    CustomTextField* entryTxt_ = nullptr;
    CustomTextField* prizeTxt_ = nullptr;
    CustomTextField* oversTxt_ = nullptr;
    CustomTextField* playersTxt_ = nullptr;
    CustomTextField* statusTxt_ = nullptr;
    CustomTextField* hintTxt_ = nullptr;
    CustomButton* exitBtn_ = nullptr;
    CustomButton* joinBtn_ = nullptr;
    CustomButton* leaveBtn_ = nullptr;
};

// A ball code as a tile shows it: "-1", "0" to "4", "6"; anything else is a
// ball not bowled ("-2").
std::string tileCode(const nlohmann::json& code);

// The winners a "GameEndAction" names: one social id, or two for a tie;
// nothing when `winner` is no such list, and then the message is no verdict.
std::optional<std::vector<std::string>> verdictWinners(const nlohmann::json& msg);

}  // namespace pv::game::multiplayer
