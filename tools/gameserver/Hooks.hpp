#pragma once
// Test hooks (only with --hooks): a test asks for the next call of a method to
// be answered with null, with a fault, late, or not at all ("drop": not carried
// out; "lost": carried out and committed, then the answer is lost).
//
//   POST /debug/next     {"method": "pitchvale.getRank", "mode": "null"|"fault"|"late"|"drop"|"lost", "delayMs": N}
//   POST /debug/release  sends every late answer that waits for a release
//
// An empty or missing "method" matches any call. "late" with a delayMs holds the
// answer that long; without one it waits for /debug/release, so a test can
// order two answers without depending on time.
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/net/MiniHttpServer.hpp"

namespace gameserver {

enum class HookMode { Null, Fault, Late, Drop, Lost };

struct Hook {
    std::string method;
    HookMode mode = HookMode::Null;
    int delayMs = 0;
};

class Hooks {
public:
    // POST /debug/next.
    pv::HttpReply add(const pv::HttpRequest& request);
    // POST /debug/release.
    pv::HttpReply release();

    // The first waiting hook for this method, taken off the queue.
    std::optional<Hook> take(const std::string& method);
    // When a late answer may go out.
    std::function<bool()> releaseCondition(const Hook& hook) const;

    size_t waiting() const { return queue_.size(); }

private:
    static constexpr size_t kMaxWaiting = 64;
    std::deque<Hook> queue_;
    std::shared_ptr<unsigned> releases_ = std::make_shared<unsigned>(0);
};

}  // namespace gameserver
