/*
 * Wraps a step function in an Animatable owned by the node's clock, and remembers that clock and
 * the task id so the step can still be cancelled later.
 */
#include "platform/display/Ticker.hpp"

#include "platform/display/Node.hpp"

namespace pv {

namespace {
class Step : public Animatable {
public:
    explicit Step(std::function<bool(double)> fn) : fn_(std::move(fn)) {}
    bool advance(double dt) override { return fn_(dt); }

private:
    std::function<bool(double)> fn_;
};
}  // namespace

bool Ticker::start(Node& node, std::function<bool(double)> step) {
    // While one step runs, a second start drops the new step and still returns true.
    if (running()) return true;
    Clock* c = node.stage() ? node.clock() : nullptr;
    if (!c) return false;
    clock_ = c;
    id_ = c->add(std::make_unique<Step>(std::move(step)), {node.lifeToken()});
    return true;
}

void Ticker::stop() {
    if (clock_) clock_->cancel(id_);
    clock_ = nullptr;
    id_ = 0;
}

}  // namespace pv
