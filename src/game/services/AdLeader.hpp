#pragma once
// The rewarded video behind the review offer. One instance, `AdLeader::ad`.
//
// A loaded video is announced only when asked for ("VIDEO_REWARD_AVAILABLE" at
// `requestRewardVideo`): one that finishes loading later waits, silently, for
// the next request. A shown video ends in "VIDEO_REWARD_STATUS" with `result`
// "success" (watched to the end) or "failed" (closed early, or nothing could
// be shown: the review must not wait for a video that never comes).
#include <memory>
#include <string>

#include "game/services/AdService.hpp"

namespace pv {
class Stage;
}

namespace pv::game::services {

class AdLeader {
public:
    static AdLeader ad;

    void setService(std::unique_ptr<AdService> service, std::string appId, std::string token);
    AdService* service() const { return service_.get(); }
    // Drops the service and the state of the run.
    void release();

    // Starts the service (on Android only), listens for its results and builds
    // the video settings; events go out on `stage`'s broadcasts.
    void init(Stage& stage);
    void requestRewardVideo();
    void showRewards();

    bool rewardReady() const { return ready_; }
    bool showing() const { return showing_; }
    const RewardedVideoSettings& settings() const { return settings_; }

private:
    void onResult(AdResult r);
    void reportStatus(const char* result);
    bool usable() const;

    std::unique_ptr<AdService> service_;
    std::string appId_, token_;
    Stage* stage_ = nullptr;
    bool registered_ = false;
    bool ready_ = false;
    bool showing_ = false;
    RewardedVideoSettings settings_;
};

}  // namespace pv::game::services
