/*
 * Each double holds a reference to a record that the test owns: a plain string log for analytics,
 * AdCalls for ads and PushCalls for push. Calls from the game land in that record, and the answers
 * the game gets are read from it or fixed at construction. Handlers the game installs are parked
 * there too, so a test can act as the service and call back. The record therefore has to outlive
 * its double.
 */
#pragma once
// Scriptable stand-ins of the outside services for tests: they record what the
// game asks of them and report whatever the test makes them report.
#include <string>
#include <utility>
#include <vector>

#include "game/services/AdService.hpp"
#include "game/services/AnalyticsService.hpp"
#include "game/services/PushService.hpp"

namespace pv::test {

using namespace pv::game::services;

// Every report as one line: "tracker ID", "view NAME", "event CATEGORY|ACTION".
class RecordingAnalytics : public AnalyticsService {
public:
    // Calls are logged even when isSupported is false, so a test can show that the game held back
    // by itself. One log may serve several recorders, which keeps their lines in one order.
    explicit RecordingAnalytics(std::vector<std::string>& log, bool isSupported = true)
        : log_(log), supported_(isSupported) {}
    bool supported() const override { return supported_; }
    void startTracker(const std::string& id) override { log_.push_back("tracker " + id); }
    void screenView(const std::string& name) override { log_.push_back("view " + name); }
    void event(const std::string& c, const std::string& a) override { log_.push_back("event " + c + "|" + a); }

private:
    std::vector<std::string>& log_;
    bool supported_;
};

struct AdCalls {
    std::vector<std::pair<std::string, std::string>> starts;  // app id, token
    int requests = 0;
    int shows = 0;
    bool showSucceeds = true;
    AdService::ResultHandler handler;
    // Reports a result as the service would.
    void emit(AdResult r) const {
        // A result sent before the game has installed a handler is dropped without a trace.
        if (handler) handler(r);
    }
};

class ScriptedAds : public AdService {
public:
    explicit ScriptedAds(AdCalls& calls, bool isSupported = true) : calls_(calls), supported_(isSupported) {}
    bool supported() const override { return supported_; }
    void start(const std::string& id, const std::string& token) override { calls_.starts.emplace_back(id, token); }
    void setResultHandler(ResultHandler h) override { calls_.handler = std::move(h); }
    void requestRewardedVideo(const RewardedVideoSettings&) override { ++calls_.requests; }
    bool showRewardedVideo(const RewardedVideoSettings&) override {
        // Counted before the answer is given, so a show that reports failure counts as well.
        ++calls_.shows;
        return calls_.showSucceeds;
    }

private:
    AdCalls& calls_;
    bool supported_;
};

struct PushCalls {
    // Read afresh on every query, so a test can change them while the game runs. The defaults
    // describe a device that could notify but has not been allowed to.
    bool supported = true, available = true, enabled = false;
    std::vector<std::pair<std::string, std::string>> starts;  // app id, sender
    int registrations = 0;
    std::vector<PushTags> tagSets;
    PushService::Listener listener;
};

class ScriptedPush : public PushService {
public:
    explicit ScriptedPush(PushCalls& calls) : calls_(calls) {}
    bool supported() const override { return calls_.supported; }
    bool notificationsAvailable() const override { return calls_.available; }
    bool notificationsEnabled() const override { return calls_.enabled; }
    void start(const std::string& id, const std::string& sender) override { calls_.starts.emplace_back(id, sender); }
    void registerForNotifications() override { ++calls_.registrations; }
    void sendTags(const PushTags& tags) override { calls_.tagSets.push_back(tags); }
    void setListener(Listener l) override { calls_.listener = std::move(l); }

private:
    PushCalls& calls_;
};

}  // namespace pv::test
