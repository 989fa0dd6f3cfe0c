#pragma once
// The first answer to each report that came with an Idempotency-Key header, so
// that a report sent again after its reply was lost is answered the same and
// applied once. Kept in the server's database beside what the report changed,
// in the same transaction; the oldest keys give way beyond a bound.
#include <optional>
#include <string>

#include "../common/Sql.hpp"
#include "platform/net/amf/Value.hpp"

namespace gameserver {

class Replies {
public:
    static constexpr size_t kMaxKept = 20000;

    explicit Replies(standin::Database& db);

    // A header value that can be a key: 1 to 128 visible ASCII characters.
    static bool usableKey(const std::string& key);

    struct Earlier {
        std::string method;
        pv::amf::Value result;
    };
    std::optional<Earlier> find(const std::string& key);
    // Inside the call's transaction.
    void keep(const std::string& key, const std::string& method, const pv::amf::Value& result);

private:
    standin::Database& db_;
};

}  // namespace gameserver
