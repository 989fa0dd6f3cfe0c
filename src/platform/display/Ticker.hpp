#pragma once
// A step function run on a node's clock every frame, bound to the node's life,
// until it returns false or is stopped. It keeps the clock it runs on: a node
// taken off the stage no longer knows its clock, but must still stop there.
#include <functional>

#include "platform/display/Clock.hpp"

namespace pv {

class Node;

class Ticker {
public:
    Ticker() = default;
    Ticker(const Ticker&) = delete;
    Ticker& operator=(const Ticker&) = delete;

    // Starts on the clock of `node` when it is on a stage and not already
    // running; `step` gets the seconds passed and returns whether to go on.
    // Returns whether it runs.
    bool start(Node& node, std::function<bool(double)> step);
    void stop();
    bool running() const { return clock_ && clock_->contains(id_); }

private:
    Clock* clock_ = nullptr;
    TaskId id_ = 0;
};

}  // namespace pv
