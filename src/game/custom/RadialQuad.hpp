#pragma once
// A pie fill: a rectangle filled clockwise from its start angle up to `angle`,
// one triangle per 45 degrees. Plain colour, or a texture (`RadialImage`).
#include <optional>

#include "platform/display/Image.hpp"

namespace pv::game {

class RadialQuad : public Mesh {
public:
    static constexpr double PI4 = 0.7853981633974483;

    RadialQuad(double width, double height, uint32_t colour = 0xFFFFFF, double startAngle = kPi / 2);

    double angle() const { return angle_; }
    void setAngle(double a);
    double ratio() const { return angle_ / (2 * kPi); }
    void setRatio(double r);
    double startAngle() const { return startAngle_; }

    // Where the ray from the centre at angle t leaves the rectangle.
    Vec2 pointOnBounds(double t) const;
    // The same point on the square from -1 to 1.
    static Vec2 normalizedPoint(double a);

protected:
    void rebuild();
    double width_, height_;
    double startAngle_;
    double angle_ = 0;
};

class RadialImage : public RadialQuad {
public:
    explicit RadialImage(const Texture& texture);
};

}  // namespace pv::game
