/*
 * Maps tween progress to eased progress with pure functions that keep no state. The in curves
 * start slowly, the out curves end slowly, and the inOut ones join the two halves through
 * combine().
 */
#include "platform/display/Ease.hpp"

#include <cmath>

#include "platform/geom/Geom.hpp"

namespace pv::ease {

namespace {
constexpr double kBack = 1.70158;
double combine(double (*in)(double), double (*out)(double), double t) {
    // Each half runs its curve at double speed and half height: inOutQuad gives 0.125 at 0.25 and
    // 0.875 at 0.75.
    return t < 0.5 ? 0.5 * in(t * 2) : 0.5 * out((t - 0.5) * 2) + 0.5;
}
}  // namespace

double linear(double t) { return t; }
double inQuad(double t) { return t * t; }
double outQuad(double t) { return -t * (t - 2); }
double inOutQuad(double t) { return combine(inQuad, outQuad, t); }
double inCubic(double t) { return t * t * t; }
double outCubic(double t) {
    double u = t - 1;
    return u * u * u + 1;
}
double inOutCubic(double t) { return combine(inCubic, outCubic, t); }
// Negative while t is below kBack / (kBack + 1), about 0.63, which pulls the value back before it
// moves forward.
double inBack(double t) { return t * t * ((kBack + 1) * t - kBack); }
double outBack(double t) {
    double u = t - 1;
    return u * u * ((kBack + 1) * u + kBack) + 1;
}
double inOutBack(double t) { return combine(inBack, outBack, t); }

double inElastic(double t) {
    if (t == 0 || t == 1) return t;
    double p = 0.3, s = p / 4, u = t - 1;
    return -std::pow(2.0, 10 * u) * std::sin((u - s) * (2 * kPi) / p);
}
double outElastic(double t) {
    // At t = 1 the formula would give about 1.0005, so the ends are returned exactly.
    if (t == 0 || t == 1) return t;
    double p = 0.3, s = p / 4;
    return std::pow(2.0, -10 * t) * std::sin((t - s) * (2 * kPi) / p) + 1;
}
double inOutElastic(double t) { return combine(inElastic, outElastic, t); }

double outBounce(double t) {
    constexpr double s = 7.5625, p = 2.75;
    // Four parabolas that meet at 1, where s * (1 / p)^2 = 1; the added constants are the low
    // points of the later, shallower bounces.
    if (t < 1 / p) return s * t * t;
    if (t < 2 / p) {
        t -= 1.5 / p;
        return s * t * t + 0.75;
    }
    if (t < 2.5 / p) {
        t -= 2.25 / p;
        return s * t * t + 0.9375;
    }
    t -= 2.625 / p;
    return s * t * t + 0.984375;
}
double inBounce(double t) { return 1 - outBounce(1 - t); }
double inOutBounce(double t) { return combine(inBounce, outBounce, t); }

}  // namespace pv::ease
