#pragma once
// Refused logins counted per client address, across its connections: after
// `maxRefusals` refusals within `windowMs`, every login from that address is
// refused at once for `blockMs`. Closing a connection after a few refusals
// alone would let a guesser reconnect and go on.
//
//   if (!limiter.allows(address, nowMs)) refuse();
//   else if (!tokenGood) limiter.refused(address, nowMs);
//
// Memory stays bounded: at most `maxAddresses` are tracked, the stalest
// forgotten first.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>

namespace mpserver {

struct LoginLimits {
    int maxRefusals = 10;
    int64_t windowMs = 60'000;
    int64_t blockMs = 60'000;
    size_t maxAddresses = 4096;
};

class LoginLimiter {
public:
    explicit LoginLimiter(LoginLimits limits = {}) : limits_(limits) {}

    // False while the address is blocked.
    bool allows(const std::string& address, int64_t nowMs);
    // Counts one refusal; true when it blocked the address.
    bool refused(const std::string& address, int64_t nowMs);
    size_t tracked() const { return addresses_.size(); }

private:
    struct Record {
        std::deque<int64_t> refusals;  // times within the window, oldest first
        int64_t blockedUntil = 0;
        int64_t lastSeen = 0;
    };
    void forgetOld(Record& r, int64_t nowMs) const;
    void makeRoom(int64_t nowMs);

    LoginLimits limits_;
    std::unordered_map<std::string, Record> addresses_;
};

}  // namespace mpserver
