#pragma once
// Where the main menu puts its areas, for the menu and the panels it hosts.
// Offsets are from the kit's anchors (CENTER_LEFT, CENTER_RIGHT, CENTER_MIDDLE),
// so the areas follow a canvas taller than 480.
namespace pv::game::menu {

struct MenuLayout {
    // The row of tabs: its backing sits right, above the centre.
    static constexpr double tabBackWidth = 573;
    static constexpr double tabBackDy = -121;
    static constexpr double tabBackDx = -10;
    // The panel under the tabs: sub-tab column on the left, board on the right.
    static constexpr double panelDy = 35;
    static constexpr double panelHeight = 250;
    static constexpr double subTabBackWidth = 200;
    static constexpr double boardWidth = 630;
    // The band behind the top of the menu reaches this far into the panel.
    static constexpr double bandOverlap = 10;
};

}  // namespace pv::game::menu
