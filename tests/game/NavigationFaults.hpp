#pragma once
// Every test of the game fails on an unknown navigation string (the hook is
// set for the whole run in NavigationFaults.cpp). A test that sends one on
// purpose names it in an ExpectNavigationFaults for that scope.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/data/EventName.hpp"

class ExpectNavigationFaults {
public:
    explicit ExpectNavigationFaults(std::vector<std::string> expected) : expected_(std::move(expected)) {
        previous_ = pv::game::setNavigationFaultHook([this](const std::string& s) { seen_.push_back(s); });
    }
    ~ExpectNavigationFaults() {
        pv::game::setNavigationFaultHook(std::move(previous_));
        EXPECT_EQ(seen_, expected_) << "unknown navigation strings";
    }
    ExpectNavigationFaults(const ExpectNavigationFaults&) = delete;
    ExpectNavigationFaults& operator=(const ExpectNavigationFaults&) = delete;

private:
    std::vector<std::string> expected_;
    std::vector<std::string> seen_;
    pv::game::NavigationFaultHook previous_;
};
