#pragma once
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "../common/Sql.hpp"
#include "platform/net/amf/Value.hpp"

namespace gameserver {

// A call the service refuses: unknown method or bad arguments. The gateway
// answers it with an onStatus message.
struct Fault : std::runtime_error {
    Fault(std::string faultCode, const std::string& message)
        : std::runtime_error(message), code(std::move(faultCode)) {}
    std::string code;
};

// The eleven remote methods of the "pitchvale" service.
class Methods {
public:
    using Clock = std::function<int64_t()>;  // seconds since the epoch

    Methods(standin::Database& db, Clock clock) : db_(db), clock_(std::move(clock)) {}

    // The result of `method` ("pitchvale.getRank", ...); throws Fault.
    pv::amf::Value call(const std::string& method, const std::vector<pv::amf::Value>& args);
    // Whether `method` may change what is stored.
    static bool writes(const std::string& method);
    // Whether the result of `method` follows from what is stored alone (no
    // clock, no state of the run), so that it stays right until a change.
    static bool readsStoreOnly(const std::string& method);

    static constexpr int64_t kSpinPeriod = 24 * 3600;

private:
    pv::amf::Value updateNewUser(const std::vector<pv::amf::Value>& args);
    pv::amf::Value updateUserScore(const std::vector<pv::amf::Value>& args);
    pv::amf::Value updateScore(const std::vector<pv::amf::Value>& args);
    pv::amf::Value getRank(const std::vector<pv::amf::Value>& args);
    pv::amf::Value getTopper(const std::vector<pv::amf::Value>& args);
    pv::amf::Value getUserRank(const std::vector<pv::amf::Value>& args);
    pv::amf::Value getLive(const std::vector<pv::amf::Value>& args);
    pv::amf::Value getLiveStream(const std::vector<pv::amf::Value>& args);
    pv::amf::Value updateLiveScore(const std::vector<pv::amf::Value>& args);
    pv::amf::Value updateLiveScoreFB(const std::vector<pv::amf::Value>& args);
    pv::amf::Value liveScore(const std::vector<pv::amf::Value>& args, bool signedIn);
    pv::amf::Value updateDailySpin(const std::vector<pv::amf::Value>& args);

    pv::amf::Value careerRow(const std::string& fbId);
    int64_t playersAhead(int64_t star, const std::string& fbId);
    int64_t spinPrize(const std::string& fbId) const;

    standin::Database& db_;
    Clock clock_;
    int topperCalls_ = 0;
};

}  // namespace gameserver
