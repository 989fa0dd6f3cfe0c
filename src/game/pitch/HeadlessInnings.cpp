/*
 * Plays a whole innings without a screen, driving a `Pitch` from a simulated clock and a scripted
 * batsman. Each frame advances the animations, runs the callbacks that are due, pays out the pitch
 * ticks and then lets the script act. Pitch events are drained into the record, and the end of a
 * delivery schedules the next ball, the super ball or the finish. The loop runs until a callback
 * sets `over_`.
 */
#include "game/pitch/HeadlessInnings.hpp"

#include <functional>

namespace pv::game::pitch {
namespace {

// The script repeats when it is shorter than the innings: with 3 entries, ball 4 uses entry 1.
template <class T>
T cycled(const std::vector<T>& v, size_t i, T fallback) {
    return v.empty() ? fallback : v[i % v.size()];
}

class Innings {
public:
    Innings(Random& random, const InningsSetup& setup) : setup_(setup), pitch_(random, setup.config, setup.textures) {}

    InningsRecord run() {
        Scorecard& card = pitch_.scorecard();
        card.gameCalculation(setup_.highScore);
        card._totalBalls = setup_.totalBalls;
        card._targetScore = setup_.targetScore;
        card._totalWicket = setup_.totalWicket;
        pitch_.startMatch();
        startCountdown([this] { pitch_.setCatcherPos(); });
        while (!over_) frame();
        record_.card = pitch_.scorecard();
        record_.ticks = pitch_.tickCount();
        record_.seconds = now_;
        return std::move(record_);
    }

private:
    struct Later {
        double at;
        std::function<void()> fn;
    };

    void after(double seconds, std::function<void()> fn) { later_.push_back({now_ + seconds, std::move(fn)}); }

    // Ticks begin at once, while the first ball waits 4 s.
    void startCountdown(const std::function<void()>& placeFielder) {
        ticking_ = true;
        placeFielder();
        after(4, [this] {
            pitch_.startStance();
            release();
        });
    }

    void release() {
        // Caps the innings at `maxBalls` finished deliveries, whatever the scorecard says.
        if (int(record_.results.size()) >= setup_.maxBalls) {
            over_ = true;
            return;
        }
        pitch_.addBallOne();
        releasedAt_ = now_;
        swung_ = pressed_ = released_ = false;
        // Results so far give the index of this delivery, which picks its script entries.
        ball_ = record_.results.size();
        drain();
    }

    void frame() {
        const double dt = setup_.frameSeconds;
        now_ += dt;
        pitch_.advance(dt);
        drain();
        for (size_t i = 0; i < later_.size();) {
            // The small tolerance absorbs rounding in the summed clock: ten steps of 0.1 add up to
            // just under 1, yet a callback due at 1 must still run.
            if (later_[i].at <= now_ + 1e-9) {
                // Taken out and erased before the call, because the callback may add to `later_`
                // and move its storage. The index stays put, as the next entry has slid into this
                // place.
                auto fn = std::move(later_[i].fn);
                later_.erase(later_.begin() + long(i));
                fn();
                if (over_) return;
            } else {
                ++i;
            }
        }
        if (ticking_) {
            tickDebt_ += dt * 1000;
            // Carries leftover time between frames. With 20 ms frames and a 50 ms tick, the third
            // frame reaches 60, runs one tick and keeps 10. `tickMs` must be above 0 for this loop
            // to end.
            while (tickDebt_ >= setup_.config.tickMs) {
                tickDebt_ -= setup_.config.tickMs;
                pitch_.tick();
                drain();
            }
        }
        play();
    }

    // The scripted batsman looks at the pitch once a frame.
    void play() {
        if (!pitch_.deliveryInPlay()) return;
        const BattingScript& s = setup_.script;
        double pressAfter = cycled(s.pressAfter, ball_, -1.0);
        // A negative time, also the fallback for an empty list, means no power press on this ball.
        if (!pressed_ && pressAfter >= 0 && now_ - releasedAt_ >= pressAfter) {
            pressed_ = true;
            pitch_.powerBegan();
        }
        if (pressed_ && !released_ && now_ - releasedAt_ >= pressAfter + cycled(s.holdSeconds, ball_, 0.0)) {
            released_ = true;
            pitch_.powerEnded();
        }
        double swingAt = cycled(s.swingAtX, ball_, 0.0);
        const BallFlight& b = pitch_.ball();
        // The ball travels towards smaller x, so this fires on the first frame at or past the
        // mark. `swung_` allows one attempt per ball, and a mark of 0 means none.
        if (!swung_ && swingAt > 0 && b.visible() && !b.hit && b.x() <= swingAt) {
            swung_ = true;
            pitch_.swing();
        }
    }

    void drain() {
        for (const PitchEvent& e : pitch_.takeEvents()) {
            if (e.type == PitchEventType::BallReleased) record_.types.push_back(e.value);
            if (e.type == PitchEventType::Bowled) ++record_.bowled;
            if (e.type == PitchEventType::Caught) ++record_.caught;
            if (e.type == PitchEventType::DeliveryEnded) delivered(e);
        }
    }

    void delivered(const PitchEvent& e) {
        record_.results.push_back(e.value);
        // Ends a press still held when the delivery finishes, so it does not carry over to the
        // next ball.
        if (pressed_ && !released_) pitch_.powerEnded();
        if (e.milestone) after(2, [this] { continueInnings(); });
        else continueInnings();
    }

    void continueInnings() {
        switch (afterDelivery(pitch_.scorecard(), setup_.isTestMatch, setup_.config.multiPlayer, record_.superBall)) {
            case InningsStep::NextBall:
                pitch_.setCatcherPos(false, true);
                after(2, [this] { release(); });
                break;
            case InningsStep::SuperBall:
                // Set before the next delivery so that `afterDelivery` is told the super ball has
                // been given. The ball is tinted after 1 s, the zones change 1 s later and the
                // countdown takes 4 s, so the release comes about 6 s from here.
                record_.superBall = true;
                after(1, [this] {
                    pitch_.ball().updateColor();
                    after(1, [this] {
                        pitch_.setSuperBallZones(true);
                        startCountdown([this] { pitch_.setCatcherPos(true); });
                    });
                });
                break;
            case InningsStep::End:
                // The pitch keeps ticking for this last second; `run` copies the scorecard only
                // afterwards.
                after(1, [this] {
                    ticking_ = false;
                    pitch_.restBatsman();
                    over_ = true;
                });
                break;
        }
    }

    const InningsSetup& setup_;
    Pitch pitch_;
    InningsRecord record_;
    std::vector<Later> later_;
    double now_ = 0, tickDebt_ = 0, releasedAt_ = 0;
    size_t ball_ = 0;
    bool ticking_ = false, over_ = false;
    bool swung_ = false, pressed_ = false, released_ = false;
};

}  // namespace

InningsRecord playInnings(Random& random, const InningsSetup& setup) { return Innings(random, setup).run(); }

}  // namespace pv::game::pitch
