#include "game/basescreen/MatchScriptCommands.hpp"

#include <cstdlib>
#include <memory>
#include <tuple>

#include "game/EngineRoot.hpp"
#include "game/basescreen/BaseGameScreen.hpp"
#include "game/util/CommonMethods.hpp"
#include "platform/runtime/Application.hpp"

namespace pv::game {

namespace {
constexpr double kGiveUpSeconds = 30;

const char* stateName(BaseGameScreen::MatchState s) {
    using S = BaseGameScreen::MatchState;
    switch (s) {
        case S::Hidden: return "Hidden";
        case S::Waiting: return "Waiting";
        case S::Countdown: return "Countdown";
        case S::Batting: return "Batting";
        case S::InningsOver: return "InningsOver";
        case S::SuperBall: return "SuperBall";
        case S::ReviewOffered: return "ReviewOffered";
        case S::ReviewPending: return "ReviewPending";
        case S::Ending: return "Ending";
        case S::Result: return "Result";
    }
    return "";
}

// The match screen showing under `n`, with every container above it showing.
BaseGameScreen* shownMatch(const Node& n) {
    for (const auto& c : n.children()) {
        if (!c->visible()) continue;
        if (auto* m = dynamic_cast<BaseGameScreen*>(c.get())) return m;
        if (auto* m = shownMatch(*c)) return m;
    }
    return nullptr;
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
    auto match = [&root] { return shownMatch(root); };
    // The delivery last handed to the script, as (screen, innings, balls,
    // wickets): a ball bowled again after a review has the same count but one
    // wicket less, and every match starts again from no ball.
    using Delivery = std::tuple<const BaseGameScreen*, int, int, int>;
    auto last = std::make_shared<Delivery>(nullptr, -1, -1, -1);
    app->addScriptCommand("match-ball", [app, match, last](const std::vector<std::string>& w)
                                            -> std::optional<std::string> {
        char* end = nullptr;
        const double x = w.empty() ? 0 : std::strtod(w[0].c_str(), &end);
        if (w.empty() || !end || *end) return "needs an x";
        return runUntil(*app, [&] {
            BaseGameScreen* m = match();
            if (!m) return false;
            if (m->state() == BaseGameScreen::MatchState::Result) return true;  // no more balls
            const pitch::Pitch& p = m->pitchCore();
            const Delivery key{m, m->finalUpdates(), p.scorecard()._ballsCnt, p.scorecard()._wicketCnt};
            if (key == *last || !p.deliveryInPlay() || !p.ball().visible() || p.ball().hit || p.ball().x() > x)
                return false;
            *last = key;
            return true;
        }, "a ball at x <= " + w[0]);
    });
    app->addScriptCommand("match-state", [app, match](const std::vector<std::string>& w) -> std::optional<std::string> {
        if (w.empty()) return "needs a state";
        return runUntil(*app, [&] {
            BaseGameScreen* m = match();
            return w[0] == stateName(m ? m->state() : BaseGameScreen::MatchState::Hidden);
        }, "state " + w[0]);
    });
}

}  // namespace pv::game
