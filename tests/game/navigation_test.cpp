// Navigation strings read once into what they mean; an unknown one is a fault.
#include <gtest/gtest.h>

#include "NavigationFaults.hpp"
#include "game/data/EventName.hpp"

using namespace pv::game;

namespace {

// One navigation string and the value it must read as; the test checks the pair in both
// directions.
struct Known {
    const char* text;
    Navigation to;
};

class KnownNavigation : public ::testing::TestWithParam<Known> {};

TEST_P(KnownNavigation, ReadsAsItsValueAndBack) {
    // An empty list means that no fault is expected while this object lives, so a known string
    // that gets reported fails the test.
    ExpectNavigationFaults none({});
    EXPECT_EQ(parseNavigation(GetParam().text), GetParam().to);
    EXPECT_STREQ(navigationName(GetParam().to), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Strings, KnownNavigation,
                         ::testing::Values(Known{"menu_page", Navigation::MenuPage},
                                           Known{"level_page", Navigation::LevelPage},
                                           Known{"start_game", Navigation::StartGame},
                                           Known{"kro19go", Navigation::GoKro19}, Known{"kro18go", Navigation::GoKro18},
                                           Known{"goqv19", Navigation::GoQv19},
                                           Known{"testmatchgo", Navigation::GoTestMatch},
                                           Known{"traing_screen", Navigation::GoTrainingScreen},
                                           Known{"live_screen", Navigation::GoLiveScreen},
                                           Known{"multi_player_screen", Navigation::GoMultiPlayerScreen},
                                           Known{"CHASE_REMOVED", Navigation::ChaseRemoved},
                                           Known{"CUP_ANIMATION_COMPLETED", Navigation::CupAnimationCompleted}),
                         [](const auto& p) {
                             std::string name;
                             // Underscores are dropped to form the test name, so "menu_page" runs
                             // as "menupage". Two strings that differ only in underscores would
                             // clash.
                             for (const char* c = p.param.text; *c; ++c)
                                 if (*c != '_') name += *c;
                             return name;
                         });

TEST(UnknownNavigation, IsReportedToTheFaultHookAndReadsAsUnknown) {
    // Near misses count as unknown: the strings are matched exactly.
    const std::vector<std::string> strings{"nowhere", "", "MENU_PAGE", "menu_page ", "training_screen"};
    // Must be in place before the first parse, as it lists the strings expected to be reported.
    ExpectNavigationFaults faults(strings);
    for (const std::string& s : strings) EXPECT_EQ(parseNavigation(s), Navigation::Unknown) << s;
    // Unknown has an empty name, so the text that led to it can't be recovered from the value.
    EXPECT_STREQ(navigationName(Navigation::Unknown), "");
}

}  // namespace
