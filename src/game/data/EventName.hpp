#pragma once
// The navigation strings that screens pass up the display tree.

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

}  // namespace pv::game
