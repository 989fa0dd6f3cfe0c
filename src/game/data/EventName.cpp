/*
 * Translates between navigation strings and Navigation values through one table, scanned in order
 * in both directions. A string that matches no row is logged, then passed to the replaceable hook
 * if one is set, and reads as Unknown.
 */
#include "game/data/EventName.hpp"

#include <array>
#include <iostream>
#include <utility>

#include "game/data/GameEvents.hpp"

namespace pv::game {

namespace {

struct Named {
    Navigation to;
    const char* name;
};

// Unknown has no row, so navigationName falls through to its empty string for it. A new enumerator
// needs a row here and a larger array size, or its string parses as Unknown.
constexpr std::array<Named, 12> kNames{{
    {Navigation::MenuPage, EventName::MENU_PAGE},
    {Navigation::LevelPage, EventName::LEVEL_PAGE},
    {Navigation::StartGame, EventName::START_GAME},
    {Navigation::GoKro19, EventName::GO_KRO19},
    {Navigation::GoKro18, EventName::GO_KRO18},
    {Navigation::GoQv19, EventName::GO_QV_19},
    {Navigation::GoTestMatch, EventName::GO_TEST_MATCH},
    {Navigation::GoTrainingScreen, EventName::GO_TRAINING_SCREEN},
    {Navigation::GoLiveScreen, EventName::GO_LIVE_SCREEN},
    {Navigation::GoMultiPlayerScreen, EventName::GO_MULTI_PLAYER_SCREEN},
    {Navigation::ChaseRemoved, GameEvent::CHASE_REMOVED},
    {Navigation::CupAnimationCompleted, GameEvent::CUP_ANIMATION_COMPLETED},
}};

NavigationFaultHook& faultHook() {
    // Built on the first call, so a hook can be set even while other statics are still being
    // initialised.
    static NavigationFaultHook hook;
    return hook;
}

}  // namespace

Navigation parseNavigation(std::string_view eventStr) {
    for (const Named& n : kNames)
        if (eventStr == n.name) return n.to;
    const std::string text(eventStr);
    std::cerr << "navigation: unknown \"" << text << "\"; no page shown\n";
    if (faultHook()) faultHook()(text);
    return Navigation::Unknown;
}

const char* navigationName(Navigation to) {
    for (const Named& n : kNames)
        if (n.to == to) return n.name;
    return "";
}

NavigationFaultHook setNavigationFaultHook(NavigationFaultHook hook) {
    return std::exchange(faultHook(), std::move(hook));
}

}  // namespace pv::game
