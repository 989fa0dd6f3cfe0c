#pragma once
// The match screen on a headless game: a tiny container offering ScreenHost,
// a test mode around BaseGameScreen, scripted ads and analytics, and helpers
// that put the ball where an outcome must happen.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "OverlayHost.hpp"
#include "ServiceDoubles.hpp"
#include "ShellFixture.hpp"
#include "game/basescreen/BaseChaseScreen.hpp"
#include "game/custom/Controls.hpp"
#include "game/basescreen/BaseEndScreen.hpp"
#include "game/basescreen/BaseGameScreen.hpp"
#include "game/data/StaticKeyEngine.hpp"
#include "game/services/AdLeader.hpp"
#include "game/services/GAtrack.hpp"
#include "game/util/CupAnimation.hpp"
#include "game/util/ToastLumo.hpp"

namespace pv::game::test {

// The container: keeps what its match screen sends up.
class MatchHost : public CustomSprite, public ScreenHost {
public:
    using ScreenHost::communicatorEvent;
    void communicatorEvent(Navigation to) override { events.push_back(navigationName(to)); }
    void storeToSO(const std::string& key, const nlohmann::json& value) override {
        stored.emplace_back(key, value);
        if (auto* root = forwardStores ? hostOf(*this) : nullptr) root->storeToSO(key, value);
    }
    bool forwardStores = false;  // also into the game's local store
    std::vector<std::string> events;
    std::vector<std::pair<std::string, nlohmann::json>> stored;
};

// A mode made of settings: what a mode sets before the base show, its
// innings, and how it starts it.
struct MatchSetup {
    bool expert = true;
    bool testMatch = false;
    int balls = 6, target = 6, wickets = 3;
    enum class Start { Card, Countdown, Nothing } start = Start::Countdown;
    std::string tournamentState;  // set in finalUpdate, before the base
    std::string tournamentName = "kro19_5over_e";
    std::string tableName;  // no side's report unless a test asks
};

class TestMatch : public BaseGameScreen {
public:
    explicit TestMatch(MatchSetup s = {}, bool multiPlayer = false)
        : BaseGameScreen(multiPlayer), setup(std::move(s)) {}
    MatchSetup setup;
    std::vector<int> results;  // each delivery's BallResult, as currentBallResult hears it

    pitch::Pitch& core() { return pitch(); }
    void countdown() { startGameCountDown(); }
    void showResult(const std::string& r) { showEndScreen(r); }

protected:
    void onShow() override {
        _isExpertLevel = setup.expert;
        isTestMatch = setup.testMatch;
        _tableName = setup.tableName;
        BaseGameScreen::onShow();
        if (setup.start == MatchSetup::Start::Card) showChaseScreen("Home XI", "Away XI");
        else if (setup.start == MatchSetup::Start::Countdown) startGameCountDown();
    }
    void gameCalculation() override {
        BaseGameScreen::gameCalculation();
        _totalBalls = setup.balls;
        _targetScore = setup.target;
        _totalWicket = setup.wickets;
        _tournamentName = setup.tournamentName;
    }
    void currentBallResult(int val) override {
        BaseGameScreen::currentBallResult(val);
        results.push_back(val);
    }
    void finalUpdate() override {
        _tournamentState = setup.tournamentState;
        BaseGameScreen::finalUpdate();
    }
};

// What a forced delivery does.
enum class Outcome { Bowled, Caught, Dot, One, Two, Three, Four, Six, Win, Loss };

// Puts the ball of `p` in play where the next tick gives `o`.
inline void forceOutcome(pitch::Pitch& p, Outcome o) {
    pitch::BallFlight& b = p.ball();
    const double H = p.config().stageHeight;
    b.gravity = 0;
    b.ySpeed = 0;
    auto hitAt = [&](double x, double y) {
        b.hit = true;
        b.xSpeed = 20;
        b.setPosition(x - 20, y);
    };
    switch (o) {
        case Outcome::Bowled:
            b.hit = false;
            b.xSpeed = -10;
            b.setPosition(66, H - 120);
            break;
        case Outcome::Caught: {
            const Rect f = p.fielder().box();
            hitAt(f.x + f.width / 2, f.y + f.height / 2);
            break;
        }
        case Outcome::Dot:
            hitAt(900, H - 300);
            break;
        case Outcome::One:
            hitAt(795, H - 80);
            break;
        case Outcome::Two:
            hitAt(795, H - 205);
            break;
        case Outcome::Three:
            hitAt(795, H - 280);
            break;
        case Outcome::Four:
            hitAt(790, H - 350);
            break;
        case Outcome::Six:
            hitAt(780, H - 420);
            break;
        case Outcome::Win:
            hitAt(790, H - 380);
            break;
        case Outcome::Loss:
            hitAt(795, H - 80);
            break;
    }
}

class MatchShell : public Shell {
protected:
    void startMatchShell(int width = 960, int height = 540) {
        Shell::start(width, height);
        attachMatchServices();
    }
    // The scripted services and the container on the running game (again after a restart).
    void attachMatchServices() {
        services::AdLeader::ad.release();
        services::AdLeader::ad.setService(std::make_unique<pv::test::ScriptedAds>(ads), "ads", "token");
        services::AdLeader::ad.init(app->stage());
        services::GAtrack::track.setService(std::make_unique<pv::test::RecordingAnalytics>(analytics), "UA-T");
        services::GAtrack::track.init();
        analytics.clear();
        host = root()->addChild(std::make_unique<MatchHost>());
        // The splash lies over everything until 2 s after loading.
        until([] { return StaticKeyEngine::key.preloader == nullptr; }, 5);
        step(2);
    }
    TestMatch* addMatch(MatchSetup s = {}, bool multiPlayer = false) {
        match = host->addChild(std::make_unique<TestMatch>(std::move(s), multiPlayer));
        return match;
    }
    // A video ready before the match asks for one: the match hears it announced.
    void videoReady() { ads.emit(services::AdResult::VideoAvailable); }

    // Time without drawing: the runtime's timers, then the display clock, as a frame runs them.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            app->timers().advance(1.0 / 60);
            app->stage().advanceTime(1.0 / 60);
        }
    }
    void seconds(double s) { step(int(s * 60 + 0.5)); }
    // Steps until `done` or `limit` seconds; true when done.
    bool until(const std::function<bool()>& done, double limit = 30) {
        for (int i = 0; i < int(limit * 60); ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }
    bool untilState(BaseGameScreen::MatchState s, double limit = 30) {
        return until([&] { return liveScreen().state() == s; }, limit);
    }
    bool untilBall(double limit = 30) {
        return until([&] { return livePitch().deliveryInPlay() && livePitch().ball().visible(); }, limit);
    }

    // The match screen the helpers play on (a fixture with a mode's own screen
    // points these at it).
    virtual BaseGameScreen& liveScreen() { return *match; }
    virtual pitch::Pitch& livePitch() { return match->core(); }

    // Puts the ball in play where the next tick gives `o`.
    void force(Outcome o) { forceOutcome(livePitch(), o); }
    // Waits for the next ball, forces its outcome and waits for its end.
    bool play(Outcome o) {
        if (!untilBall()) return false;
        force(o);
        return until([&] { return !livePitch().deliveryInPlay(); }, 10);
    }
    size_t toasts() const { return ToastLumo::instance.shownCount(); }
    std::string lastToast() const { return ToastLumo::instance.text(); }
    bool eventLogged(const std::string& line) const {
        return std::find(analytics.begin(), analytics.end(), line) != analytics.end();
    }

    void TearDown() override {
        services::AdLeader::ad.release();
        services::GAtrack::track.release();
        Shell::TearDown();
    }

    pv::test::AdCalls ads;
    std::vector<std::string> analytics;
    MatchHost* host = nullptr;
    TestMatch* match = nullptr;
};

}  // namespace pv::game::test
