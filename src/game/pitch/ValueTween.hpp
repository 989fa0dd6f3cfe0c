#pragma once
// A linear tween of one number, advanced by the display clock's seconds. The
// pitch keeps its own so that the frame, meter and fielder values it tests in a
// tick follow from the time it was given, with or without a display tree.
// A finished cycle hands its leftover time to the next, as the display clock's
// tweens do, and a cycle that ends exactly on an advance shows its end value.

namespace pv::game::pitch {

class ValueTween {
public:
    enum class Repeat { Once, Forever, ForeverReversing };

    // Starts from `from`; a duration of 0 or less lands on `to` at the next advance.
    void start(double from, double to, double duration, Repeat repeat = Repeat::Once) {
        from_ = from, to_ = to, duration_ = duration, time_ = 0;
        repeat_ = duration > 0 ? repeat : Repeat::Once;
        backwards_ = false, active_ = true;
    }
    void stop() { active_ = false; }
    bool active() const { return active_; }

    // Advances by dt seconds and returns the value (only meaningful while it was active).
    double advance(double dt) {
        while (true) {
            double rest = duration_ - time_;
            if (dt < rest) {
                time_ += dt;
                return valueAt(time_);
            }
            dt -= rest;
            double end = backwards_ ? from_ : to_;
            if (repeat_ == Repeat::Once) {
                time_ = duration_;
                active_ = false;
                return end;
            }
            time_ = 0;
            if (repeat_ == Repeat::ForeverReversing) backwards_ = !backwards_;
            if (dt <= 0) return end;
        }
    }

private:
    double valueAt(double t) const {
        double a = backwards_ ? to_ : from_, b = backwards_ ? from_ : to_;
        return a + (b - a) * (t / duration_);
    }

    double from_ = 0, to_ = 0, duration_ = 0, time_ = 0;
    Repeat repeat_ = Repeat::Once;
    bool backwards_ = false, active_ = false;
};

}  // namespace pv::game::pitch
