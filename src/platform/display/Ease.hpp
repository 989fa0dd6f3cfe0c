#pragma once
// Easing curves for tweens: progress in [0, 1] to eased progress.
#include <functional>

namespace pv {

using EaseFn = double (*)(double);

namespace ease {
double linear(double t);
double inQuad(double t);
double outQuad(double t);
double inOutQuad(double t);
double inCubic(double t);
double outCubic(double t);
double inOutCubic(double t);
double inBack(double t);
double outBack(double t);
double inOutBack(double t);
double inElastic(double t);
double outElastic(double t);
double inOutElastic(double t);
double inBounce(double t);
double outBounce(double t);
double inOutBounce(double t);
}  // namespace ease

}  // namespace pv
