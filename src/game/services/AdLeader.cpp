/*
 * Keeps one rewarded video at a time moving from requested to ready to showing, and turns the
 * service's results into stage broadcasts. A service has to be set before `init`, which hooks up
 * the result handler; until then no video is requested or shown. Calls into the service are
 * guarded, so one that throws counts as having done nothing.
 */
#include "game/services/AdLeader.hpp"

#include "game/data/GameEvents.hpp"
#include "game/data/StaticKeyEngine.hpp"
#include "game/services/Guarded.hpp"
#include "platform/display/Stage.hpp"

namespace pv::game::services {

AdLeader AdLeader::ad;

void AdLeader::setService(std::unique_ptr<AdService> service, std::string appId, std::string token) {
    service_ = std::move(service);
    appId_ = std::move(appId);
    token_ = std::move(token);
    // A new service has no result handler yet, so `usable` refuses it until `init` runs again.
    registered_ = false;
}

void AdLeader::release() {
    service_.reset();
    appId_.clear();
    token_.clear();
    stage_ = nullptr;
    registered_ = false;
    ready_ = false;
    showing_ = false;
}

bool AdLeader::usable() const {
    bool ok = false;
    guarded([&] { ok = registered_ && service_ && service_->supported(); });
    return ok;
}

void AdLeader::init(Stage& stage) {
    stage_ = &stage;
    if (!service_) return;
    guarded([&] {
        if (StaticKeyEngine::key.DEVICE_OS == "android" && service_->supported()) service_->start(appId_, token_);
    });
    // Guarded apart from the start above, so a start that throws does not keep the handler from
    // being registered.
    guarded([&] {
        service_->setResultHandler([this](AdResult r) { onResult(r); });
        registered_ = true;
    });
    settings_ = RewardedVideoSettings{};
}

void AdLeader::requestRewardVideo() {
    if (ready_) {
        if (stage_) stage_->broadcast(GameEvent::VIDEO_REWARD_AVAILABLE);
        return;
    }
    if (usable()) guarded([&] { service_->requestRewardedVideo(settings_); });
}

void AdLeader::showRewards() {
    if (!ready_) {
        // The video announced at the match's start is gone: load another for
        // later, and let the review end now rather than wait for it.
        if (usable()) guarded([&] { service_->requestRewardedVideo(settings_); });
        reportStatus("failed");
        return;
    }
    // Both flags change before the call because the service may report at once, from inside
    // `showRewardedVideo`.
    ready_ = false;
    showing_ = true;
    bool shown = false;
    if (usable()) guarded([&] { shown = service_->showRewardedVideo(settings_); });
    // If a close already arrived during the call, `onResult` has cleared `showing_` and reported,
    // so a false return adds no second status.
    if (!shown && showing_) {
        showing_ = false;
        reportStatus("failed");
    }
}

void AdLeader::onResult(AdResult r) {
    switch (r) {
        case AdResult::VideoAvailable:
            ready_ = true;
            return;
        case AdResult::VideoStarted:
            // `showing_` stays set here: the show is still open until a close or a failure ends
            // it.
            ready_ = false;
            return;
        case AdResult::ClosedAfterEnd:
            ready_ = false;
            showing_ = false;
            reportStatus("success");
            return;
        case AdResult::ClosedBeforeEnd:
            ready_ = false;
            showing_ = false;
            reportStatus("failed");
            return;
        case AdResult::VideoNotAvailable:
        case AdResult::Error:
            ready_ = false;
            break;
        case AdResult::Unable:
            // Unlike the two cases above, this leaves `ready_` alone, so a video already loaded
            // can still be shown.
            break;
    }
    // A show that ends without a close would leave the review waiting.
    if (showing_) {
        showing_ = false;
        reportStatus("failed");
    }
}

void AdLeader::reportStatus(const char* result) {
    if (stage_) stage_->broadcast(GameEvent::VIDEO_REWARD_STATUS, {{"result", result}});
}

}  // namespace pv::game::services
