#include "game/basescreen/MatchScriptCommands.hpp"

#include <cstdlib>
#include <memory>
#include <tuple>

#include "game/EngineRoot.hpp"
#include "game/TrainingGameScreen.hpp"
#include "game/basescreen/BaseGameScreen.hpp"
#include "game/basescreen/BaseGameScreenInspect.hpp"
#include "game/util/CommonMethods.hpp"
#include "platform/runtime/Application.hpp"

namespace pv::game {

namespace {
constexpr double kGiveUpSeconds = 30;

const char* stateName(BaseGameScreen::MatchState s) {
    using S = BaseGameScreen::MatchState;
    switch (s) {
        case S::Hidden:
            return "Hidden";
        case S::Waiting:
            return "Waiting";
        case S::Countdown:
            return "Countdown";
        case S::Batting:
            return "Batting";
        case S::InningsOver:
            return "InningsOver";
        case S::SuperBall:
            return "SuperBall";
        case S::ReviewOffered:
            return "ReviewOffered";
        case S::ReviewPending:
            return "ReviewPending";
        case S::Ending:
            return "Ending";
        case S::Result:
            return "Result";
    }
    return "";
}

const char* phaseName(TrainingGameScreen::Phase p) {
    using P = TrainingGameScreen::Phase;
    switch (p) {
        case P::Hidden:
            return "Hidden";
        case P::Help:
            return "Help";
        case P::Ready:
            return "Ready";
        case P::Countdown:
            return "Countdown";
        case P::Batting:
            return "Batting";
        case P::Verdict:
            return "Verdict";
        case P::Left:
            return "Left";
    }
    return "";
}

// The screen showing under `n` that bats (a match screen or the training),
// with every container above it showing.
Node* shownBatting(const Node& n) {
    for (const auto& c : n.children()) {
        if (!c->visible()) continue;
        if (dynamic_cast<BaseGameScreen*>(c.get()) || dynamic_cast<TrainingGameScreen*>(c.get())) return c.get();
        if (auto* m = shownBatting(*c)) return m;
    }
    return nullptr;
}

// What the commands read of the screen that bats.
struct Batting {
    const Node* screen = nullptr;
    const pitch::Pitch* pitch = nullptr;
    std::string state = "Hidden";
    bool over = false;  // no ball comes until the player answers (result, verdict)
    int serial = 0;     // counts innings or training steps
};

Batting battingOf(Node* n) {
    Batting b;
    if (auto* m = dynamic_cast<BaseGameScreen*>(n)) {
        b = {m, &BaseGameScreenInspect::pitchCore(*m), stateName(m->state()),
             m->state() == BaseGameScreen::MatchState::Result, BaseGameScreenInspect::finalUpdates(*m)};
    } else if (auto* t = dynamic_cast<TrainingGameScreen*>(n)) {
        const auto phase = t->phase();
        b = {t, &t->pitchCore(), phaseName(phase),
             phase == TrainingGameScreen::Phase::Verdict || phase == TrainingGameScreen::Phase::Left,
             static_cast<int>(t->step())};
    }
    return b;
}

// Runs frames until `done`, for at most kGiveUpSeconds of game time.
std::optional<std::string> runUntil(Application& app, const std::function<bool()>& done, const std::string& what) {
    for (int i = 0; i < int(kGiveUpSeconds * 60); ++i) {
        if (done()) return std::nullopt;
        app.frame();
    }
    return done() ? std::nullopt : std::optional<std::string>("gave up waiting for " + what);
}
}  // namespace

void installMatchScriptCommands(EngineRoot& root) {
    Application* app = CommonMethods::fun.app();
    if (!app) return;
    auto batting = [&root] { return battingOf(shownBatting(root)); };
    // The delivery last handed to the script, as (screen, innings or step,
    // balls, wickets): a ball bowled again after a review has the same count
    // but one wicket less, and every match starts again from no ball.
    using Delivery = std::tuple<const Node*, int, int, int>;
    auto last = std::make_shared<Delivery>(nullptr, -1, -1, -1);
    app->addScriptCommand(
        "match-ball", [app, batting, last](const std::vector<std::string>& w) -> std::optional<std::string> {
            char* end = nullptr;
            const double x = w.empty() ? 0 : std::strtod(w[0].c_str(), &end);
            if (w.empty() || !end || *end) return "needs an x";
            return runUntil(
                *app,
                [&] {
                    const Batting b = batting();
                    if (!b.pitch) return false;
                    if (b.over) return true;  // no more balls
                    const pitch::Pitch& p = *b.pitch;
                    const Delivery key{b.screen, b.serial, p.scorecard()._ballsCnt, p.scorecard()._wicketCnt};
                    if (key == *last || !p.deliveryInPlay() || !p.ball().visible() || p.ball().hit || p.ball().x() > x)
                        return false;
                    *last = key;
                    return true;
                },
                "a ball at x <= " + w[0]);
        });
    app->addScriptCommand("match-state",
                          [app, batting](const std::vector<std::string>& w) -> std::optional<std::string> {
                              if (w.empty()) return "needs a state";
                              return runUntil(
                                  *app, [&] { return w[0] == batting().state; }, "state " + w[0]);
                          });
}

}  // namespace pv::game
