/*
 * Passes screen views and events to the analytics service once `init` has started the tracker.
 * Until then, and whenever the service is missing or unsupported, calls return without effect.
 */
#include "game/services/GAtrack.hpp"

#include "game/services/Guarded.hpp"

namespace pv::game::services {

GAtrack GAtrack::track;

void GAtrack::setService(std::unique_ptr<AnalyticsService> service, std::string accountId) {
    service_ = std::move(service);
    accountId_ = std::move(accountId);
    tracking_ = false;
}

void GAtrack::release() {
    service_.reset();
    accountId_.clear();
    tracking_ = false;
}

bool GAtrack::usable() const {
    bool ok = false;
    guarded([&] { ok = service_ && service_->supported(); });
    return ok;
}

void GAtrack::init() {
    if (!usable()) return;
    guarded([&] {
        service_->startTracker(accountId_);
        // Set only after the tracker has started, but before the first view: if sending "Home"
        // throws, later pages and events still go out.
        tracking_ = true;
        service_->screenView("Home");
    });
}

void GAtrack::setPage(const std::string& name) {
    if (!tracking_ || !usable()) return;
    guarded([&] { service_->screenView(name); });
}

void GAtrack::setEvent(const std::string& category, const std::string& action) {
    if (!tracking_ || !usable()) return;
    guarded([&] { service_->event(category, action); });
}

}  // namespace pv::game::services
