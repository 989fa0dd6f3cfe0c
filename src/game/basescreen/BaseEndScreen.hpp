#pragma once
// The result screen at the end of every match: the result word, runs, balls,
// sixes and fours, the stars earned flying to the star counter, the mode's
// message, the sharing and navigation buttons, and a panel with the game
// server's top player of one career statistic (one reply serves every result
// screen for 30 s).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/basescreen/Screen.hpp"

namespace pv::game {

class CustomButton;
class CustomTextField;
class MaskedImageLoader;
namespace remoting {
class RemoteConnectionService;
}

class BaseEndScreen : public Screen {
public:
    BaseEndScreen();
    ~BaseEndScreen() override;

    // Shared by the result screens of all match screens: when the last
    // top-player reply arrived (ms since the epoch, moving with the runtime's
    // clock) and that reply as JSON text.
    static double _topperUpdatedTime;
    static std::string _topperData;
    static constexpr double kTopperMaxAgeMs = 30000;
    static double nowMs();
    static void resetForTests();

    // `tournamentState` is accepted and not shown.
    void updateData(const std::string& resultStr, uint32_t score, uint32_t balls, uint32_t six, uint32_t four,
                    uint32_t totalStar, const std::string& tournamentState, const std::string& tournamentMsg);
    // Hides the top-player panel and fills it again from the held reply or the server.
    void getTopper();

    // How many stars fly for an award, and how far apart they set off (s).
    static size_t flyingStarCount(uint32_t totalStar);
    static double flyStagger(size_t count);
    // Where the stars fly to, in the logical canvas (the star counter at the top left).
    static constexpr double kFlyToX = 30, kFlyToY = 25;

    // ---- what the screen shows (tests, dumps) ----
    const std::vector<Image*>& earnedStars() const { return _earnedStarVec; }
    std::string resultText() const;
    std::string scoreText() const;
    std::string ballsText() const;
    std::string sixText() const;
    std::string fourText() const;
    std::string starText() const;
    std::string msgText() const;
    Node* starPicture() const;
    CustomButton* button(const std::string& name) const;
    Node* topperPanel() const;
    Node* topperTitle() const;
    uint32_t effectCount() const { return _effectCnt; }
    bool topperPending() const { return amfphp != nullptr; }

protected:
    void build() override;
    void onShow() override;
    void onHide() override;

private:
    void refresh();
    void stopFlyIn();
    void clearEarnedStars();
    void makeEarnedStars();
    void startFlyIn();
    void layoutSocialRow();
    void nextEffect();
    void onButton(Event& e);
    void onTopperReply(const nlohmann::json& data);
    void dropTopperRequest();
    void fillTopper(const std::string& jsonText);
    Vec2 flyStart() const;
    Vec2 canvasPoint(Vec2 p) const;

    struct Result {
        std::string resultStr, tournamentMsg;
        uint32_t score = 0, balls = 0, six = 0, four = 0, totalStar = 0;
    } result_;

    CustomQuad* _bgDark = nullptr;
    CustomImage* _bg = nullptr;
    CustomImage* _msgBox = nullptr;  // shown only when there is a message
    CustomTextField* _resultTxt = nullptr;
    CustomTextField* _scoreTxt = nullptr;
    CustomTextField* _ballsTxt = nullptr;
    CustomTextField* _sixTxt = nullptr;
    CustomTextField* _fourTxt = nullptr;
    CustomTextField* _starTxt = nullptr;
    CustomTextField* _msgTxt = nullptr;
    CustomImage* _starDark = nullptr;
    CustomImage* _star = nullptr;
    CustomButton* _shareBtn = nullptr;
    CustomButton* _menuBtn = nullptr;
    CustomButton* _nextBtn = nullptr;
    CustomButton* _facebookBtn = nullptr;
    CustomButton* _twitterBtn = nullptr;
    CustomButton* _rateAppBtn = nullptr;
    CustomButton* _fbLikeBtn = nullptr;
    uint32_t _effectCnt = 0;
    CustomTextField* _topperTitle = nullptr;
    CustomSprite* _topperSpr = nullptr;
    MaskedImageLoader* userImg_ = nullptr;
    CustomTextField* userName_ = nullptr;
    CustomTextField* userScore_ = nullptr;
    std::shared_ptr<remoting::RemoteConnectionService> amfphp;  // the pending top-player read
    std::vector<Image*> _earnedStarVec;
    TaskId flyInEnd_ = 0;
};

}  // namespace pv::game
