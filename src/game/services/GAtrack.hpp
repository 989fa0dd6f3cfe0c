#pragma once
// Analytics of the game: screen views and button events. One instance,
// `GAtrack::track`; nothing is sent before `init` or where the service is missing.
#include <memory>
#include <string>

#include "game/services/AnalyticsService.hpp"

namespace pv::game::services {

class GAtrack {
public:
    static GAtrack track;

    // The service to report to and the account it reports under.
    void setService(std::unique_ptr<AnalyticsService> service, std::string accountId);
    AnalyticsService* service() const { return service_.get(); }
    // Drops the service (end of a run).
    void release();

    // Starts the tracker and sends the view "Home".
    void init();
    void setPage(const std::string& name);
    void setEvent(const std::string& category, const std::string& action);

    bool tracking() const { return tracking_; }

private:
    bool usable() const;

    std::unique_ptr<AnalyticsService> service_;
    std::string accountId_;
    bool tracking_ = false;
};

}  // namespace pv::game::services
