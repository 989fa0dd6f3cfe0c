#pragma once
// The navigation strings that screens pass up the display tree, and what they
// mean once read.
#include <functional>
#include <string>
#include <string_view>

namespace pv::game {

struct EventName {
    static constexpr const char* MENU_PAGE = "menu_page";
    static constexpr const char* LEVEL_PAGE = "level_page";
    static constexpr const char* START_GAME = "start_game";
    static constexpr const char* GO_KRO19 = "kro19go";
    static constexpr const char* GO_KRO18 = "kro18go";
    static constexpr const char* GO_QV_19 = "goqv19";
    static constexpr const char* GO_TEST_MATCH = "testmatchgo";
    static constexpr const char* GO_TRAINING_SCREEN = "traing_screen";
    static constexpr const char* GO_LIVE_SCREEN = "live_screen";
    static constexpr const char* GO_MULTI_PLAYER_SCREEN = "multi_player_screen";
};

// A communicator string, read once where it comes in: the navigation strings
// above and a match screen's own two ("CHASE_REMOVED",
// "CUP_ANIMATION_COMPLETED").
enum class Navigation {
    MenuPage,
    LevelPage,
    StartGame,
    GoKro19,
    GoKro18,
    GoQv19,
    GoTestMatch,
    GoTrainingScreen,
    GoLiveScreen,
    GoMultiPlayerScreen,
    ChaseRemoved,
    CupAnimationCompleted,
    Unknown,  // a fault of the sender; a container then shows none of its pages
};

// An unknown string is logged and handed to the fault hook.
Navigation parseNavigation(std::string_view eventStr);
// The string that reads as `to` (empty for Unknown).
const char* navigationName(Navigation to);

// Called with each unknown string after it is logged; none by default. Tests
// set one that fails the test. Returns the previous hook.
using NavigationFaultHook = std::function<void(const std::string& eventStr)>;
NavigationFaultHook setNavigationFaultHook(NavigationFaultHook hook);

}  // namespace pv::game
