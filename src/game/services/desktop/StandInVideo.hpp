#pragma once
// Rewarded videos on the desktop: a stand-in "video" drawn by the game over
// everything, playing for a few seconds with a close button. Closing it after
// the end earns the reward; closing it before does not. Whether a video can be
// had at all is a setting. Results come a frame later, as a real service's do.
#include <memory>

#include "game/services/AdService.hpp"
#include "platform/display/Clock.hpp"

namespace pv {
class Application;
class Node;
class TextField;
class Quad;
}  // namespace pv

namespace pv::game::services {

class StandInVideo : public AdService {
public:
    StandInVideo(Application& app, bool available, double playSeconds = 5, double loadSeconds = 1);
    ~StandInVideo() override;

    bool supported() const override { return true; }
    void start(const std::string&, const std::string&) override { started_ = true; }
    void setResultHandler(ResultHandler handler) override { handler_ = std::move(handler); }
    void requestRewardedVideo(const RewardedVideoSettings& settings) override;
    bool showRewardedVideo(const RewardedVideoSettings& settings) override;

    bool started() const { return started_; }
    bool loaded() const { return loaded_; }
    // The video on screen, or null.
    Node* layer() const;
    // Whether the shown video has played to its end.
    bool finished() const { return finished_; }
    // Closes the video as its close button does.
    void close();

private:
    void report(AdResult r);
    void buildLayer();
    void onProgress(double played);

    Application& app_;
    bool available_;
    double playSeconds_, loadSeconds_;
    bool started_ = false;
    bool loading_ = false;
    bool loaded_ = false;
    bool finished_ = false;
    ResultHandler handler_;
    Node* layer_ = nullptr;
    Token layerLife_;
    TextField* status_ = nullptr;
    Quad* bar_ = nullptr;
    CallGroup life_;
};

}  // namespace pv::game::services
