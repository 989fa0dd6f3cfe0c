#pragma once
// The Live Match tab: the fixtures the game server lists, in three child lists
// (Today, Upcoming, Result), one card each with the sides' flags, the message
// or commentary, the supporters' totals with the predictor bar between them,
// each side's best innings beside its player's picture, and, on Today, the
// play buttons of side A and side B.
//
// The list ("pitchvale.getLive") is asked again only when 30 s have passed
// since its last reply; the commentary ("pitchvale.getLiveStream") is polled
// every 20 s while the tab shows and merged into the held list by fixture id.
// A reply draws only while Today is the current list; the others show new data
// at their next switch. An empty Today switches to Upcoming, once per run.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/MenuPanel.hpp"
#include "game/custom/Controls.hpp"

namespace pv::game {
class MaskedImageLoader;
namespace remoting {
class RemoteConnectionService;
}
}  // namespace pv::game

namespace pv::game::livematch {

class LiveMatches : public MenuPanel {
public:
    static constexpr double kMaxAgeMs = 30000;
    static constexpr double kPollSeconds = 20;
    static constexpr double kCardStep = 430;
    static constexpr double kBarWidth = 200;
    static constexpr uint32_t kLeading = 0x7AAE00;
    static constexpr uint32_t kTrailing = 0xB4301A;
    static constexpr const char* kWarning = "Connect to the internet to see the live matches!";
    static constexpr const char* kNoMatches = "No Matches Found!\nPlease check later.";
    static constexpr const char* kHint =
        "Support your team! Click To Play & Beat opponent H.S to get 100 extra stars for winning team!";
    static constexpr const char* kLikeText = "Like us & Get live cricket updates! #morvanecricket";
    static constexpr const char* kPlaceholderFlag = "live/flag_placeholder";

    // One fixture's card, reused by position for every drawing.
    struct Card {
        CustomSprite* root = nullptr;
        CustomImage* flagA = nullptr;
        CustomImage* flagB = nullptr;
        CustomTextField* message = nullptr;
        CustomTextField* scoreA = nullptr;
        CustomTextField* scoreB = nullptr;
        CustomSprite* bar = nullptr;
        Node* barA = nullptr;  // clipped to side A's share, from the left
        Node* barB = nullptr;  // clipped to side B's share, from the right
        CustomImage* barImgA = nullptr;
        CustomImage* barImgB = nullptr;
        CustomTextField* bestA = nullptr;
        CustomTextField* bestB = nullptr;
        Node* pictures = nullptr;
        MaskedImageLoader* pictureA = nullptr;
        MaskedImageLoader* pictureB = nullptr;
        CustomButton* playA = nullptr;
        CustomButton* playB = nullptr;
    };
    // What a play button hands to the match screen.
    struct PlayEntry {
        int matchId = 0;
        std::string color;
        std::string flag;
        int64_t best = 0;
    };

    LiveMatches();
    ~LiveMatches() override;

    void onAddedToStage() override;
    void setVisible(bool v) override;
    void updateLeader() override { updateLeader(true); }
    void updateLeader(bool getData);
    void resetAllData() override {}

    // ---- what the list shows (tests, dumps) ----
    const std::string& currentState() const { return _currentState; }
    bool warningShown() const;
    bool noMatchShown() const;
    bool hintShown() const;
    bool likeShown() const;
    CustomButton* likeButton() const { return likeBtn_; }
    bool pollAvailable() const { return isLiveMatchAvailable; }
    int listRequests() const { return listRequests_; }
    int streamRequests() const { return streamRequests_; }
    const std::string& heldList() const { return held_; }
    // The cards drawn by the last drawing (the others are hidden).
    size_t shownCards() const;
    const Card* card(size_t i) const { return i < cards_.size() ? &cards_[i] : nullptr; }
    CustomButton* childTab(const std::string& tabName) const;
    const PlayEntry* playEntry(const std::string& buttonName) const;

private:
    struct Pending {
        std::unique_ptr<remoting::RemoteConnectionService> connection;
    };

    void build();
    Card& cardAt(size_t i);
    void fillCard(Card& c, size_t index, const nlohmann::json& record);
    void fillBar(Card& c, int64_t scoreA, int64_t scoreB);
    void getLeaders();
    void getLiveStream(bool repeat);
    void onListReply(uint64_t call, const nlohmann::json& data);
    void onStreamReply(uint64_t call, const nlohmann::json& data);
    uint64_t call(const char* method, std::map<uint64_t, Pending>& into, bool list);
    void finish(std::map<uint64_t, Pending>& from, uint64_t call);
    void showMatches();
    void updateTab(const std::string& tabName);
    void onTabTap(const std::string& tabName);
    void onPlay(size_t index, bool sideA);
    void cover(bool on);
    double nowMs() const;

    // ---- state for the run ----
    std::string held_;                    // the last list as JSON text (the fixtures array); empty = none
    std::vector<int64_t> commentaryIds_;  // records whose text came from the commentary
    double listRepliedAtMs_ = 0;
    double streamRepliedAtMs_ = 0;
    bool streamReplied_ = false;
    std::string _currentState = "today";
    bool isLiveMatchAvailable = true;
    bool _firstTime = true;
    std::map<std::string, PlayEntry> entries_;
    std::map<uint64_t, Pending> listCalls_, streamCalls_;
    uint64_t nextCall_ = 1;
    int listRequests_ = 0;
    int streamRequests_ = 0;
    CallGroup poll_;
    CallGroup shown_;  // the buttons' listeners while shown

    // ---- nodes ----
    bool built_ = false;
    std::vector<CustomButton*> tabs_;
    CustomScrollContainer* strip_ = nullptr;
    CustomImage* dim_ = nullptr;
    CustomTextField* warning_ = nullptr;
    CustomTextField* noMatch_ = nullptr;
    CustomTextField* hint_ = nullptr;
    CustomTextField* likeTxt_ = nullptr;
    CustomButton* likeBtn_ = nullptr;
    std::vector<Card> cards_;
};

}  // namespace pv::game::livematch
