#pragma once
// The Career tab: for a player signed in with the social network, the game
// server's career record copied over the player record, twelve statistics,
// the trophy cabinet, the player's rank with the top ten players, and the
// daily spin button, which the board puts in the menu (its parent) so that it
// shows on every tab.
//
// The menu calls `updateLeader` on sign-in and sign-out, at its first showing
// for a signed-in player and on every showing of the tab; the board asks
// "pitchvale.getUserRank" at most once per 30 s (counted from the request)
// unless forced, and draws again on each reply. The server's record is the
// master: it replaces the local stars, totals and trophies, except that a
// reply already copied is not copied again over a record that has changed
// since (a match's stars stay; the board asks again instead), and the career
// reports the server had not yet heard of when asked are added back.
//
// The spin countdown runs on the runtime's clock (it goes on in the background
// and whatever the tab) to a deadline, and schedules the local notification
// 101 for the moment the spin is ready.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/CareerRecord.hpp"
#include "game/MenuPanel.hpp"
#include "game/custom/Controls.hpp"

namespace pv::game {

class MaskedImageLoader;
class SpinGame;
namespace remoting {
class RemoteConnectionService;
}

class UserLeaderBoard : public MenuPanel {
public:
    static constexpr double kMaxAgeMs = 30000;
    // A reply without a ready spin and nothing to count down: asked again this much later.
    static constexpr double kSpinRetrySeconds = 60;
    static constexpr int kNotificationId = 101;
    static constexpr int kCards = 10;
    static constexpr const char* kFacebookMessage =
        "Connect with <font color='#FFCC00'>FACEBOOK</font> to see user statistics and leaderboard";
    static constexpr const char* kInternetMessage = "Connect to the internet to see the player ranking!";

    UserLeaderBoard();
    ~UserLeaderBoard() override;

    void onAddedToStage() override;
    void updateLeader() override;
    // The board's request; forced, it also ends the countdown so the reply starts a new one.
    void getLeaders(bool forceUpdate = false);

    // ---- what the board shows (tests, dumps) ----
    CustomButton* spinButton() const { return spinBtn_; }
    std::string spinLabel() const;
    bool spinReady() const { return prize_ > 0; }
    uint32_t spinPrize() const { return prize_; }
    bool countdownRunning() const { return countdownEnd_ > 0; }
    bool covered() const;
    std::string coverMessage() const;
    std::string rankText() const;
    // 0..5 the left column top to bottom, 6..11 the right one.
    std::string statText(int index) const;
    std::string trophyTitle() const;
    // Cup i of the cabinet: in colour, and which stars are lit.
    bool cupLit(int i) const;
    std::string cupStar(int i, bool expert) const;
    std::string cardName(int i) const;
    std::string cardStars(int i) const;
    std::string cardPicture(int i) const;
    const MaskedImageLoader* cardPictureNode(int i) const;
    Node* coverMessageNode() const;
    Node* statisticsTable() const;
    std::string ownPicture() const;
    int requestsSent() const { return requestsSent_; }
    SpinGame* spinGame() const { return spinGame_; }
    static const std::vector<std::string>& cabinetKeys();

private:
    struct Pending {
        std::unique_ptr<remoting::RemoteConnectionService> connection;
        std::string fbId;
        uint64_t reportMark = 0;
    };
    struct Cup {
        CustomImage* cup = nullptr;
        CustomImage* beginner = nullptr;
        CustomImage* expert = nullptr;
    };
    struct Card {
        MaskedImageLoader* picture = nullptr;
        CustomTextField* name = nullptr;
        CustomTextField* stars = nullptr;
    };

    void build();
    void buildProfile(Node& area);
    void buildStatistics(Node& area);
    void buildRanking(Node& area);
    void buildSpinButton();
    void cover(const std::string& message, bool html);
    void uncover();
    void request();
    void onReply(uint64_t id, const nlohmann::json& data);
    void dropHeld();
    void applyHeld(const UserRankReply& reply);
    void setSpinState(const CareerRow& row);
    void startCountdownTicks();
    void onCountdownTick();
    void stopCountdownTicks();
    void endCountdown();
    void stopPulse();
    void onSpinTap();
    void drawStatistics();
    void drawCabinet();
    double nowMs() const;
    double nowSeconds() const;

    // ---- the held reply ----
    std::string held_;           // JSON text; empty = none
    std::string heldId_;         // the social id it was asked for
    uint64_t heldMark_ = 0;      // the outbox's mark when it was asked for
    bool heldFresh_ = false;     // arrived since the last drawing
    std::string appliedRecord_;  // the player record as the last copy left it
    uint64_t replySerial_ = 0;   // replies held so far
    uint64_t tapSerial_ = 0;     // the reply the last spin was tapped on
    double requestedAtMs_ = 0;
    uint64_t nextRequest_ = 1;
    int requestsSent_ = 0;
    std::map<uint64_t, Pending> pending_;

    // ---- the spin ----
    uint32_t prize_ = 0;
    double countdownEnd_ = 0;  // seconds of the runtime's clock; 0 = none runs
    CallGroup countdownTicks_;
    CallGroup retry_;
    CallGroup pulse_;
    CustomButton* spinBtn_ = nullptr;
    CustomTextField* spinTxt_ = nullptr;
    SpinGame* spinGame_ = nullptr;

    // ---- nodes ----
    bool built_ = false;
    Node* area_ = nullptr;  // the profile, statistics, cabinet and ranking
    CustomImage* strip_ = nullptr;
    CustomTextField* message_ = nullptr;
    MaskedImageLoader* ownImg_ = nullptr;
    CustomTextField* rankTxt_ = nullptr;
    std::vector<CustomTextField*> stats_;
    CustomTextField* trophyTxt_ = nullptr;
    std::vector<Cup> cups_;
    std::vector<Card> cards_;
};

}  // namespace pv::game
