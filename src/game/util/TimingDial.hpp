#pragma once
// The timing dial: "gamescreen/timing_fill" over "gamescreen/timing_bg", seen
// through a 20 x 80 needle whose pivot (the middle of its bottom edge) stands
// at (63, 77) of the dial. The needle's rotation follows the incoming ball;
// the fill is the needle drawn upright, and it turns with the mask.
#include <vector>

#include "game/custom/Widgets.hpp"

namespace pv::game {

class TimingDial : public CustomSprite {
public:
    static constexpr double kNeedleWidth = 20, kNeedleHeight = 80;
    static constexpr double kPivotX = 63, kPivotY = 77;

    TimingDial();

    // Degrees, clockwise from straight up (90 rests at the right).
    void setNeedle(double degrees);
    double needle() const { return needle_; }

    // The part of the fill the needle shows, in the dial's units (clockwise).
    static std::vector<Vec2> needleOutline(double degrees, double width, double height);

private:
    void rebuild();
    CustomImage* bg_ = nullptr;
    Mesh* fill_ = nullptr;
    double needle_ = 90;
    double width_ = 0, height_ = 0;
};

}  // namespace pv::game
