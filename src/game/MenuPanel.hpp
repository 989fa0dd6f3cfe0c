#pragma once
// What the main menu asks of the tab contents it hosts: the team ranking boards
// of the tournament sub-tabs, the two-player lobby, the live list and the
// career board. The menu shows and hides each through `setVisible`; the other
// operations are called only on the panels that offer them (the menu's table
// says which), so a panel implements its own and inherits nothing-doing
// versions of the rest.
#include <functional>
#include <memory>
#include <string>

#include "game/custom/Widgets.hpp"

namespace pv::game {

class MenuPanel : public CustomSprite {
public:
    // Ranking boards, career board, live list: draw from what is held, and ask
    // the game server when it is time.
    virtual void updateLeader() {}
    // Ranking boards: the mode's team as of the last `updateLeader`; 0 when the
    // mode has no tournament under way.
    virtual int getCurrentTeamId() const { return 0; }
    // Ranking boards: a new tournament for the board's mode (memory only; the
    // menu stores the mode's record).
    virtual void resetAllData() {}
    // Lobby: redraw the tables for the player now signed in (or out).
    virtual void updateLobby() {}
    // Lobby: make sure the connection to the two-player server exists.
    virtual void connectHub() {}
    // Lobby: log out of the two-player server, keeping the connection.
    virtual void closeSocket() {}

    // Live list: the child list ("today", "upcoming" or "result") to open at
    // its next drawing; written by the menu from a push notification's key.
    std::string _redirectChildTab;
};

// The seven panels, in the order the menu stacks them.
enum class MenuPanelKind { KRO18Board, KRO19Board, QV19Board, TestMatchBoard, LiveList, Lobby, CareerBoard };

// Makes the panel of a kind. Tests may put their own maker in place (an empty
// function restores the game's panels).
std::unique_ptr<MenuPanel> makeMenuPanel(MenuPanelKind kind);
void setMenuPanelMaker(std::function<std::unique_ptr<MenuPanel>(MenuPanelKind)> maker);

}  // namespace pv::game
