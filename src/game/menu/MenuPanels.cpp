// The panels the menu hosts: the ranking boards, the live list, the lobby and
// the career board (tests may set a maker of their own).
#include "game/MenuPanel.hpp"
#include "game/UserLeaderBoard.hpp"
#include "game/kro18screen/sub/KRO18LeaderBoard.hpp"
#include "game/kro19screen/sub/KRO19LeaderBoard.hpp"
#include "game/livematch/LiveMatches.hpp"
#include "game/multiplayer/Multiplayer.hpp"
#include "game/qv19screen/sub/QV19LeaderBoard.hpp"
#include "game/testscreen/sub/TestMatchLeaderBoard.hpp"

namespace pv::game {

namespace {
// A function-local static exists from its first use, whatever the order in which the statics of
// other source files are set up. It starts empty.
std::function<std::unique_ptr<MenuPanel>(MenuPanelKind)>& maker() {
    static std::function<std::unique_ptr<MenuPanel>(MenuPanelKind)> m;
    return m;
}
}  // namespace

// Replaces the maker for the whole process; passing an empty function brings the built-in panels
// back.
void setMenuPanelMaker(std::function<std::unique_ptr<MenuPanel>(MenuPanelKind)> m) { maker() = std::move(m); }

std::unique_ptr<MenuPanel> makeMenuPanel(MenuPanelKind kind) {
    // A maker that is set answers for every kind. Its result is returned as it is, null included,
    // and the switch does not step in.
    if (maker()) return maker()(kind);
    switch (kind) {
        case MenuPanelKind::KRO18Board:
            return std::make_unique<kro18screen::KRO18LeaderBoard>();
        case MenuPanelKind::KRO19Board:
            return std::make_unique<kro19screen::KRO19LeaderBoard>();
        case MenuPanelKind::QV19Board:
            return std::make_unique<qv19screen::QV19LeaderBoard>();
        case MenuPanelKind::TestMatchBoard:
            return std::make_unique<testscreen::TestMatchLeaderBoard>();
        case MenuPanelKind::LiveList:
            return std::make_unique<livematch::LiveMatches>();
        case MenuPanelKind::Lobby:
            return std::make_unique<multiplayer::Multiplayer>();
        case MenuPanelKind::CareerBoard:
            return std::make_unique<UserLeaderBoard>();
    }
    // Reached by a kind without a case above, so callers must be ready for null.
    return nullptr;
}

}  // namespace pv::game
