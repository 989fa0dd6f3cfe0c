/*
 * Drives timed work: Clock::advance hands the elapsed seconds to each live item, a delayed call or
 * a tween, and drops those that finish, are cancelled or lose a token. Items live in entries_;
 * while that list is walked, new ones wait in pending_ and join it afterwards. Cancelling only
 * sets a flag, so a callback can add or cancel items without disturbing the walk. A tween waits
 * out its delay, reads its start values, then eases its channels on every step.
 */
#include "platform/display/Clock.hpp"

#include <algorithm>

#include "platform/display/Node.hpp"

namespace pv {

namespace {
constexpr double kEpsilon = 1e-9;  // frames of 1/60 s add up to a hair under whole seconds

class DelayedCall : public Animatable {
public:
    DelayedCall(double delay, std::function<void()> fn, int repeats)
        : delay_(delay), left_(delay), repeats_(repeats), fn_(std::move(fn)) {}
    bool advance(double dt) override {
        left_ -= dt;
        // Catches up when one step spans several periods: with delay 1, 3 repeats and dt 2.5,
        // left_ goes to -1.5, the call runs twice, and 0.5 s remain before the third.
        while (left_ <= kEpsilon) {
            auto fn = fn_;  // the call may cancel this very item
            fn();
            // Tested before the decrement so that a counted call never reaches 0, the value that
            // means no limit.
            if (repeats_ == 1) return false;
            if (repeats_ > 1) --repeats_;
            left_ += delay_;
            if (delay_ <= 0) return repeats_ != 0;  // zero period: once per advance
        }
        return true;
    }

private:
    double delay_, left_;
    int repeats_;
    std::function<void()> fn_;
};
}  // namespace

bool Clock::Entry::alive() const {
    if (cancelled) return false;
    for (auto& t : tokens)
        if (t.expired()) return false;
    return true;
}

Clock::~Clock() = default;

TaskId Clock::add(std::unique_ptr<Animatable> item, std::vector<Token> tokens, const void* owner) {
    // Ids start at 1, so the 0 a Tween holds by default matches no scheduled item.
    TaskId id = nextId_++;
    Entry e{id, std::move(item), std::move(tokens), owner};
    (advancing_ ? pending_ : entries_).push_back(std::move(e));
    return id;
}

TaskId Clock::delayedCall(double seconds, std::function<void()> fn, std::vector<Token> tokens, const void* owner,
                          int repeatCount) {
    return add(std::make_unique<DelayedCall>(seconds, std::move(fn), repeatCount), std::move(tokens), owner);
}

Tween& Clock::tween(Node& target, double duration, EaseFn ease, std::vector<Token> tokens) {
    tokens.push_back(target.lifeToken());
    auto t = std::make_unique<Tween>(&target, duration, ease);
    // Taken before the move empties t. The clock owns the tween on the heap, so the reference
    // survives growth of the list, but not the advance that drops the tween.
    Tween& ref = *t;
    ref.id_ = add(std::move(t), std::move(tokens), &target);
    return ref;
}

Tween& Clock::tweenValue(double duration, EaseFn ease, std::vector<Token> tokens, const void* owner) {
    auto t = std::make_unique<Tween>(nullptr, duration, ease);
    Tween& ref = *t;
    ref.id_ = add(std::move(t), std::move(tokens), owner);
    return ref;
}

void Clock::cancel(TaskId id) {
    for (auto* list : {&entries_, &pending_})
        for (auto& e : *list)
            if (e.id == id) e.cancelled = true;
}

void Clock::cancelOwner(const void* owner) {
    // Items added without an owner store null, so a null argument would otherwise cancel all of
    // them.
    if (!owner) return;
    for (auto* list : {&entries_, &pending_})
        for (auto& e : *list)
            if (e.owner == owner) e.cancelled = true;
}

bool Clock::contains(TaskId id) const {
    for (auto* list : {&entries_, &pending_})
        for (auto& e : *list)
            if (e.id == id && e.alive()) return true;
    return false;
}

size_t Clock::size() const {
    size_t n = 0;
    for (auto* list : {&entries_, &pending_})
        for (auto& e : *list) n += e.alive();
    return n;
}

void Clock::advance(double dt) {
    if (!running_) return;
    elapsed_ += dt;
    advancing_ = true;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].alive()) continue;
        // Callbacks run inside this call. entries_ neither grows nor shrinks until the loop ends,
        // so the index and the pointer stay valid.
        Animatable* item = entries_[i].item.get();
        if (!item->advance(dt)) entries_[i].cancelled = true;
    }
    advancing_ = false;
    // Finished, cancelled and expired items go first; pending ones are appended after, so they get
    // their first dt on the next advance.
    std::erase_if(entries_, [](const Entry& e) { return !e.alive(); });
    for (auto& e : pending_) entries_.push_back(std::move(e));
    pending_.clear();
}

// ---- Tween ----

Tween& Tween::to(TweenProp prop, double value) {
    // The 0 is a placeholder: advance() replaces it with the node's current value when the tween
    // starts.
    channels_.push_back({prop, 0, value, nullptr});
    return *this;
}

Tween& Tween::animate(double from, double to, std::function<void(double)> setter) {
    // The property is only a filler here, since a channel with a setter bypasses read() and
    // write() and keeps its given start value.
    channels_.push_back({TweenProp::X, from, to, std::move(setter)});
    return *this;
}

double Tween::read(TweenProp p) const {
    switch (p) {
        case TweenProp::X:
            return target_->x();
        case TweenProp::Y:
            return target_->y();
        case TweenProp::ScaleX:
            return target_->scaleX();
        case TweenProp::ScaleY:
            return target_->scaleY();
        case TweenProp::Rotation:
            return target_->rotation();
        case TweenProp::Alpha:
            return target_->alpha();
        case TweenProp::PivotX:
            return target_->pivotX();
        case TweenProp::PivotY:
            return target_->pivotY();
    }
    return 0;
}

void Tween::write(TweenProp p, double v) {
    switch (p) {
        case TweenProp::X:
            target_->setX(v);
            break;
        case TweenProp::Y:
            target_->setY(v);
            break;
        case TweenProp::ScaleX:
            target_->setScaleX(v);
            break;
        case TweenProp::ScaleY:
            target_->setScaleY(v);
            break;
        case TweenProp::Rotation:
            target_->setRotation(v);
            break;
        case TweenProp::Alpha:
            target_->setAlpha(v);
            break;
        case TweenProp::PivotX:
            target_->setPivotX(v);
            break;
        case TweenProp::PivotY:
            target_->setPivotY(v);
            break;
    }
}

void Tween::apply(double progress) {
    // A reversed run retraces the same curve backwards: from 10 to 20 with linear easing, progress
    // 0.25 gives k 0.75 and value 17.5. Curves that overshoot take k outside 0 to 1.
    double k = ease_(reversed_ ? 1 - progress : progress);
    for (auto& c : channels_) {
        double v = c.from + (c.to - c.from) * k;
        if (c.setter) c.setter(v);
        else if (target_) write(c.prop, v);
    }
}

bool Tween::advance(double dt) {
    if (delay_ > 0) {
        delay_ -= dt;
        if (delay_ > kEpsilon) return true;
        // Time beyond the delay counts towards the tween: delay 0.25 and dt 0.4 leave 0.15 to play
        // now.
        dt = -delay_;
        delay_ = 0;
    }
    if (!started_) {
        started_ = true;
        // Read after the delay and only once, so the tween starts from where the node is by then,
        // and repeats reuse the same start.
        for (auto& c : channels_)
            if (!c.setter && target_) c.from = read(c.prop);
        if (onStart_) onStart_();
    }
    time_ += dt;
    double progress = duration_ <= 0 ? 1 : std::min(1.0, time_ / duration_);
    // Snaps to exactly 1 when rounding leaves the sum a hair short, so the last step applies the
    // end value.
    if (time_ >= duration_ - kEpsilon) progress = 1;
    apply(progress);
    if (onUpdate_) onUpdate_();
    if (progress < 1) return true;

    if (repeatCount_ != 0) {
        if (repeatCount_ > 0) --repeatCount_;
        // The excess carries into the next run, 1.1 s of a 1 s tween leaving 0.1. At most one run
        // ends per advance.
        time_ = std::max(0.0, time_ - duration_);
        if (reverse_) reversed_ = !reversed_;
        if (onRepeat_) onRepeat_();
        return true;
    }
    if (onComplete_) {
        auto fn = std::move(onComplete_);
        fn();
    }
    return false;
}

}  // namespace pv
