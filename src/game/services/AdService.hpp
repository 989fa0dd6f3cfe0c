#pragma once
// What the game needs of an advertising service: rewarded videos, loaded on
// request and shown on demand, with their outcome reported back.
#include <functional>
#include <map>
#include <string>

namespace pv::game::services {

enum class AdResult {
    VideoAvailable,     // a video is loaded and may be shown
    VideoNotAvailable,  // nothing to load, or the loaded one was dropped
    Error,
    VideoStarted,
    ClosedAfterEnd,  // watched to the end: the reward is earned
    ClosedBeforeEnd,
    Unable,  // the service was not started, or could not ask
};

struct RewardedVideoSettings {
    bool noticeOnComplete = false;
    bool noticeOnReward = false;
    std::map<std::string, std::string> extraParameters;
};

class AdService {
public:
    using ResultHandler = std::function<void(AdResult)>;

    virtual ~AdService() = default;
    virtual bool supported() const = 0;
    virtual void start(const std::string& appId, const std::string& token) = 0;
    // Results arrive here, on the game's thread, at once or later.
    virtual void setResultHandler(ResultHandler handler) = 0;
    virtual void requestRewardedVideo(const RewardedVideoSettings& settings) = 0;
    // False when no video could be put on screen.
    virtual bool showRewardedVideo(const RewardedVideoSettings& settings) = 0;
};

}  // namespace pv::game::services
