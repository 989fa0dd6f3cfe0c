#pragma once
// What the game needs of an analytics service: a tracker for an account, screen
// views and events with a category and an action.
#include <string>

namespace pv::game::services {

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    // False where the device has no such service: nothing is sent then.
    virtual bool supported() const = 0;
    virtual void startTracker(const std::string& accountId) = 0;
    virtual void screenView(const std::string& name) = 0;
    virtual void event(const std::string& category, const std::string& action) = 0;
};

}  // namespace pv::game::services
