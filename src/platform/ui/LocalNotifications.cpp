#include "platform/ui/LocalNotifications.hpp"

#include <algorithm>

namespace pv {

namespace {
constexpr double kEpsilon = 1e-9;  // frame steps add up to a hair under whole seconds

class Driver : public Animatable {
public:
    explicit Driver(std::function<void()> tick) : tick_(std::move(tick)) {}
    bool advance(double) override {
        tick_();
        return true;
    }

private:
    std::function<void()> tick_;
};
}  // namespace

LocalNotifications::LocalNotifications(Clock& clock) : clock_(clock) {
    // Bound to our life token: the clock drops the driver when we go, whichever
    // of the two goes first.
    clock_.add(std::make_unique<Driver>([this] { deliverDue(); }), {life_.token()});
}

LocalNotifications::~LocalNotifications() = default;

void LocalNotifications::schedule(int id, std::string title, std::string text, double fireAt, std::string action) {
    cancel(id);
    LocalNotification n{id, std::move(title), std::move(text), std::move(action), fireAt};
    auto at = std::upper_bound(pending_.begin(), pending_.end(), n.fireAt,
                               [](double t, const LocalNotification& p) { return t < p.fireAt; });
    pending_.insert(at, std::move(n));
}

bool LocalNotifications::cancel(int id) {
    auto before = pending_.size();
    std::erase_if(pending_, [id](const LocalNotification& n) { return n.id == id; });
    return pending_.size() != before;
}

void LocalNotifications::deliverDue() {
    // One at a time: a handler may schedule or cancel others.
    while (!pending_.empty() && pending_.front().fireAt <= clock_.elapsed() + kEpsilon) {
        LocalNotification n = std::move(pending_.front());
        pending_.erase(pending_.begin());
        delivered_.push_back(n);
        if (onDelivered) {
            auto fn = onDelivered;
            fn(n);
        }
    }
}

}  // namespace pv
