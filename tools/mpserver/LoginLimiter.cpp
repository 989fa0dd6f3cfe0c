/*
 * Keeps one record per address: allows() only compares the time with blockedUntil, while refused()
 * drops refusals outside the window, adds the new one and starts the block. The caller supplies
 * the times, which must come from one clock that does not run backwards, because refusals are kept
 * oldest first.
 */
#include "LoginLimiter.hpp"

#include <algorithm>

namespace mpserver {

// A refusal exactly windowMs old no longer counts: with a window of 60000, one made at 1000 goes
// at 61000.
void LoginLimiter::forgetOld(Record& r, int64_t nowMs) const {
    while (!r.refusals.empty() && nowMs - r.refusals.front() >= limits_.windowMs) r.refusals.pop_front();
}

bool LoginLimiter::allows(const std::string& address, int64_t nowMs) {
    auto it = addresses_.find(address);
    return it == addresses_.end() || nowMs >= it->second.blockedUntil;
}

bool LoginLimiter::refused(const std::string& address, int64_t nowMs) {
    auto it = addresses_.find(address);
    if (it == addresses_.end()) {
        // Done before the insert, since a new record with lastSeen still 0 could itself be picked
        // as the stalest.
        makeRoom(nowMs);
        it = addresses_.emplace(address, Record{}).first;
    }
    Record& r = it->second;
    r.lastSeen = nowMs;
    forgetOld(r, nowMs);
    r.refusals.push_back(nowMs);
    if (static_cast<int>(r.refusals.size()) < limits_.maxRefusals) return false;
    r.blockedUntil = nowMs + limits_.blockMs;
    // The refusals that led to this block do not count towards the next one.
    r.refusals.clear();
    return true;
}

void LoginLimiter::makeRoom(int64_t nowMs) {
    if (addresses_.size() < limits_.maxAddresses) return;
    // First whatever no longer counts, then the stalest of the rest.
    for (auto it = addresses_.begin(); it != addresses_.end();) {
        Record& r = it->second;
        forgetOld(r, nowMs);
        // A blocked address has had its refusals cleared, so the time test is what keeps its
        // record here.
        if (r.refusals.empty() && nowMs >= r.blockedUntil) it = addresses_.erase(it);
        else ++it;
    }
    if (addresses_.size() < limits_.maxAddresses) return;
    // A blocked address is forgotten last, so that refusals sprayed from
    // many addresses do not lift its block.
    auto stalest = std::min_element(addresses_.begin(), addresses_.end(), [nowMs](const auto& a, const auto& b) {
        const bool aBlocked = nowMs < a.second.blockedUntil, bBlocked = nowMs < b.second.blockedUntil;
        if (aBlocked != bBlocked) return !aBlocked;
        return a.second.lastSeen < b.second.lastSeen;
    });
    addresses_.erase(stalest);
}

}  // namespace mpserver
