#pragma once
// A clock of tweens and delayed calls. The display framework has one that stops
// when the application goes to the background; anything scheduled on it waits.
//
// Every scheduled item can be bound to lifetime tokens: when any of its tokens
// has expired (the node it animates was destroyed, the screen showing that
// started it was hidden), the item is dropped without running. `CallGroup` is
// such a token that can be renewed, cancelling everything bound to it at once.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/display/Ease.hpp"
#include "platform/display/Token.hpp"

namespace pv {

class Node;
class Tween;

using TaskId = uint64_t;

class Animatable {
public:
    virtual ~Animatable() = default;
    // Advances by dt seconds; returns false once finished.
    virtual bool advance(double dt) = 0;
};

class Clock {
public:
    Clock() = default;
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;
    ~Clock();

    // Runs fn after `seconds`; repeatCount 0 repeats forever, n runs n times.
    TaskId delayedCall(double seconds, std::function<void()> fn, std::vector<Token> tokens = {},
                       const void* owner = nullptr, int repeatCount = 1);
    // A tween of `target` (which must outlive it or be bound through its token).
    Tween& tween(Node& target, double duration, EaseFn ease = ease::linear, std::vector<Token> tokens = {});
    // A tween of plain values (no node).
    Tween& tweenValue(double duration, EaseFn ease = ease::linear, std::vector<Token> tokens = {},
                      const void* owner = nullptr);
    TaskId add(std::unique_ptr<Animatable> item, std::vector<Token> tokens = {}, const void* owner = nullptr);

    void cancel(TaskId id);
    // Cancels every item scheduled with this owner (a target node, an object).
    void cancelOwner(const void* owner);
    bool contains(TaskId id) const;
    size_t size() const;

    void advance(double dt);
    void stop() { running_ = false; }
    void start() { running_ = true; }
    bool running() const { return running_; }
    double elapsed() const { return elapsed_; }

private:
    struct Entry {
        TaskId id;
        std::unique_ptr<Animatable> item;
        std::vector<Token> tokens;
        const void* owner;
        bool cancelled = false;
        bool alive() const;
    };
    std::vector<Entry> entries_;
    std::vector<Entry> pending_;  // added while advancing
    bool advancing_ = false;
    bool running_ = true;
    double elapsed_ = 0;
    TaskId nextId_ = 1;
};

enum class TweenProp { X, Y, ScaleX, ScaleY, Rotation, Alpha, PivotX, PivotY };

// Tweens node properties (or plain values through `animate`) from their value at
// the tween's start to the given targets.
class Tween : public Animatable {
public:
    Tween(Node* target, double duration, EaseFn ease) : target_(target), duration_(duration), ease_(ease) {}

    Tween& to(TweenProp prop, double value);
    Tween& scaleTo(double value) { return to(TweenProp::ScaleX, value).to(TweenProp::ScaleY, value); }
    Tween& moveTo(double x, double y) { return to(TweenProp::X, x).to(TweenProp::Y, y); }
    Tween& fadeTo(double alpha) { return to(TweenProp::Alpha, alpha); }
    // Any value through a setter, from `from` to `to`.
    Tween& animate(double from, double to, std::function<void(double)> setter);
    Tween& delay(double seconds) {
        delay_ = seconds;
        return *this;
    }
    // Extra runs after the first (0 = play once; -1 = forever).
    Tween& repeat(int count) {
        repeatCount_ = count;
        return *this;
    }
    Tween& reverse(bool yes = true) {
        reverse_ = yes;
        return *this;
    }
    Tween& onStart(std::function<void()> fn) {
        onStart_ = std::move(fn);
        return *this;
    }
    Tween& onUpdate(std::function<void()> fn) {
        onUpdate_ = std::move(fn);
        return *this;
    }
    Tween& onComplete(std::function<void()> fn) {
        onComplete_ = std::move(fn);
        return *this;
    }
    Tween& onRepeat(std::function<void()> fn) {
        onRepeat_ = std::move(fn);
        return *this;
    }

    TaskId id() const { return id_; }
    double duration() const { return duration_; }

    bool advance(double dt) override;

private:
    friend class Clock;
    struct Channel {
        TweenProp prop;
        double from = 0, to = 0;
        std::function<void(double)> setter;  // set for plain values
    };
    void apply(double eased);
    double read(TweenProp p) const;
    void write(TweenProp p, double v);

    Node* target_;
    double duration_;
    EaseFn ease_;
    double delay_ = 0;
    double time_ = 0;
    int repeatCount_ = 0;
    bool reverse_ = false;
    bool reversed_ = false;
    bool started_ = false;
    std::vector<Channel> channels_;
    std::function<void()> onStart_, onUpdate_, onComplete_, onRepeat_;
    TaskId id_ = 0;
};

}  // namespace pv
