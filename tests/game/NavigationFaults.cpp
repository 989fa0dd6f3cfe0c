// An unknown navigation string is a fault of its sender: in the game's tests
// it fails the test that sent it.
#include <gtest/gtest.h>

#include "game/data/EventName.hpp"

namespace {

class FailOnUnknownNavigation : public ::testing::Environment {
public:
    void SetUp() override {
        pv::game::setNavigationFaultHook(
            [](const std::string& s) { ADD_FAILURE() << "unknown navigation string \"" << s << "\""; });
    }
    void TearDown() override { pv::game::setNavigationFaultHook(nullptr); }
};

[[maybe_unused]] ::testing::Environment* const kFailOnUnknownNavigation =
    ::testing::AddGlobalTestEnvironment(new FailOnUnknownNavigation);

}  // namespace
