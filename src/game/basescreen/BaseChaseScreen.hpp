#pragma once
// The target card before a tournament innings: the two teams, the target, the
// balls and the wickets over a dark layer that covers the stage. Lifting a
// finger anywhere hides it and tells the match screen "CHASE_REMOVED".
#include <cstdint>
#include <string>

#include "game/basescreen/Screen.hpp"

namespace pv {
class TextField;
}

namespace pv::game {

class CustomTextField;

class BaseChaseScreen : public Screen {
public:
    BaseChaseScreen() { name = "BaseChaseScreen"; }

    void updateData(const std::string& myTN, const std::string& oppTN, uint32_t targetScore, uint32_t totalBalls,
                    uint32_t totalWicket, bool isExper = false);

    // What the card shows (empty before it is built).
    std::string team1Text() const;
    std::string team2Text() const;
    std::string targetText() const;
    std::string ballText() const;
    std::string wicketText() const;
    std::string pictureName() const;

protected:
    void build() override;
    void onShow() override;

private:
    void refresh();
    void onTouch(Event& e);

    struct Card {
        std::string myTN, oppTN;
        uint32_t targetScore = 0, totalBalls = 0, totalWicket = 0;
        bool isExper = false;
    } card_;

    CustomSprite* _container = nullptr;
    CustomQuad* _bgDark = nullptr;
    CustomImage* _bg = nullptr;
    CustomTextField* _team1Txt = nullptr;
    CustomTextField* _team2Txt = nullptr;
    CustomTextField* _targetTxt = nullptr;
    CustomTextField* _ballTxt = nullptr;
    CustomTextField* _wicketTxt = nullptr;
};

}  // namespace pv::game
