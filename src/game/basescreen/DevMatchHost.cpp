#include "game/basescreen/DevMatchHost.hpp"

#include <cstdlib>
#include <memory>

#include "game/EngineRoot.hpp"
#include "game/MenuScreen.hpp"
#include "game/StarHud.hpp"
#include "game/data/EventName.hpp"
#include "game/util/Ball.hpp"
#include "game/util/CommonMethods.hpp"
#include "platform/runtime/Application.hpp"

namespace pv::game {

namespace {
constexpr double kGiveUpSeconds = 30;

EngineRoot* rootOf(const Node& n) { return dynamic_cast<EngineRoot*>(n.parent()); }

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

// Runs frames until `done`, for at most kGiveUpSeconds of game time.
std::optional<std::string> runUntil(Application& app, const std::function<bool()>& done, const std::string& what) {
    for (int i = 0; i < int(kGiveUpSeconds * 60); ++i) {
        if (done()) return std::nullopt;
        app.frame();
    }
    return done() ? std::nullopt : std::optional<std::string>("gave up waiting for " + what);
}
}  // namespace

DevGameScreen::DevGameScreen() {
    name = "DevGameScreen";
    // A development match reports nothing to the game server's tables.
    _tableName.clear();
}

void DevGameScreen::onShow() {
    BaseGameScreen::onShow();
    if (_matchStatusTxt) _matchStatusTxt->setText("Dev Match");
    showChaseScreen("Pitchvale XI", "Dev Bowlers");
}

void DevMatchHost::install(EngineRoot& root) {
    root.onReady = [&root] {
        root.disableAllScreen();
        auto* host = root.addChild(std::make_unique<DevMatchHost>());
        if (auto* hud = root.starHud()) hud->raiseToTop();
        host->setVisible(true);
    };
    Application* app = CommonMethods::fun.app();
    if (!app) return;
    auto match = [&root]() -> DevGameScreen* {
        for (auto& c : root.children())
            if (auto* h = dynamic_cast<DevMatchHost*>(c.get())) return h->match();
        return nullptr;
    };
    // The delivery last handed to the script, as (balls, wickets): a ball bowled
    // again after a review has the same count but one wicket less.
    auto last = std::make_shared<std::pair<int, int>>(-1, -1);
    app->addScriptCommand("match-ball", [app, match, last](const std::vector<std::string>& w)
                                            -> std::optional<std::string> {
        char* end = nullptr;
        const double x = w.empty() ? 0 : std::strtod(w[0].c_str(), &end);
        if (w.empty() || !end || *end) return "needs an x";
        return runUntil(*app, [&] {
            DevGameScreen* m = match();
            if (!m) return false;
            if (m->state() == BaseGameScreen::MatchState::Result) return true;  // no more balls
            const pitch::Pitch& p = m->pitchCore();
            const std::pair<int, int> key{p.scorecard()._ballsCnt, p.scorecard()._wicketCnt};
            if (key == *last || !p.deliveryInPlay() || !p.ball().visible() || p.ball().hit || p.ball().x() > x)
                return false;
            *last = key;
            return true;
        }, "a ball at x <= " + w[0]);
    });
    app->addScriptCommand("match-state", [app, match](const std::vector<std::string>& w) -> std::optional<std::string> {
        if (w.empty()) return "needs a state";
        return runUntil(*app, [&] {
            DevGameScreen* m = match();
            return m && w[0] == stateName(m->state());
        }, "state " + w[0]);
    });
}

void DevMatchHost::build() {
    match_ = addChild(std::make_unique<DevGameScreen>());
}

void DevMatchHost::onShow() {
    if (!match_) return;
    setCommonBgVisible(false);
    setStarHudVisible(false);
    match_->setVisible(true);
    // The back key's "Yes" shows the menu without knowing this container.
    Clock* c = clock();
    if (!c) return;
    c->delayedCall(0.1, [this] {
        if (EngineRoot* r = rootOf(*this); r && r->menu() && r->menu()->visible()) setVisible(false);
    }, {showing()}, this, 0);
}

void DevMatchHost::onHide() {
    if (match_) match_->setVisible(false);
}

void DevMatchHost::leave() {
    setVisible(false);
    if (auto* host = hostOf(*this)) host->communicatorEvent(EventName::MENU_PAGE);
}

void DevMatchHost::communicatorEvent(const std::string&) {
    // "menu_page" and "level_page" alike: a development match has no next page.
    leave();
}

void DevMatchHost::storeToSO(const std::string& dName, const nlohmann::json& dObj) {
    if (auto* host = hostOf(*this)) host->storeToSO(dName, dObj);
}

void DevMatchHost::setStarHudVisible(bool v) {
    if (auto* host = hostOf(*this)) host->setStarHudVisible(v);
}

void DevMatchHost::setCommonBgVisible(bool v) {
    if (auto* host = hostOf(*this)) host->setCommonBgVisible(v);
}

}  // namespace pv::game
