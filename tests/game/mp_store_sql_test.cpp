// The stand-ins' SQLite connection lends each prepared statement out once: a
// text asked for again while the first is still stepping gets its own, so the
// multiplayer store can walk two runs of one query at a time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Sql.hpp"

namespace pv::game::test {
namespace {

TEST(MpStoreSql, OneQueryRunsTwiceAtOnceWithoutResettingTheOuterRun) {
    standin::Database db(":memory:", {.busyTimeoutMs = 5000, .pragmasWithoutFile = true});
    db.exec("CREATE TABLE t (n INTEGER); INSERT INTO t VALUES (1), (2), (3)");
    const char* all = "SELECT n FROM t ORDER BY n";

    std::vector<std::string> pairs;
    standin::Statement outer = db.query(all);
    while (outer.step()) {
        standin::Statement inner = db.query(all);
        while (inner.step()) pairs.push_back(std::to_string(outer.integer(0)) + std::to_string(inner.integer(0)));
    }
    EXPECT_EQ(pairs, (std::vector<std::string>{"11", "12", "13", "21", "22", "23", "31", "32", "33"}));
    // Both runs are given back: the text runs again from its first row.
    EXPECT_EQ(db.scalar(all, {}, -1), 1);
}

}  // namespace
}  // namespace pv::game::test
