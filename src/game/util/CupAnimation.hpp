#pragma once
// The trophy of a won tournament: the cup bounces in at the centre of the canvas,
// hops twice, and zooms out fading; then the animation hides and tells its parent
// "CUP_ANIMATION_COMPLETED". All of it runs on the display clock.
#include <string>

#include "game/basescreen/Screen.hpp"

namespace pv::game {

class CupAnimation : public Screen {
public:
    static constexpr double kGrow = 1.0;
    static constexpr double kHop = 0.2;  // one of the four legs: down, up, down, up
    static constexpr double kHopDrop = 100;
    static constexpr double kFade = 1.0;
    static constexpr double kDuration = kGrow + 4 * kHop + kFade;

    CupAnimation() { name = "CupAnimation"; }

    // Shows the picture named `tName` and runs the animation from its start
    // (a run in progress is abandoned).
    void play(const std::string& tName);
    // Hides the animation and cancels its tweens; nothing is sent.
    void stop() { setVisible(false); }

    // The picture of a tournament key: the key with its first "_e" removed
    // ("kro19_5over_e" -> "kro19_5over").
    static std::string cupName(const std::string& tournamentKey);

    Image* cupImage() const { return _cupImg; }

protected:
    void build() override;

private:
    void makeCup();
    void setPicture(const std::string& tName);
    CustomImage* _cupImg = nullptr;
};

}  // namespace pv::game
