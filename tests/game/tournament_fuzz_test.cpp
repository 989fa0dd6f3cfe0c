// Garbage, cut and hostile stored texts, seeded: a restore never crashes or
// hangs, always leaves a sound record, and the mode can still be played through.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/testscreen/data/TestMatchData.hpp"
#include "tournament_support.hpp"

namespace pv::game::tournament_testing {
namespace {

using nlohmann::json;

#if defined(__SANITIZE_ADDRESS__)
// Each text costs a restore plus a run played to its end, so the sanitizer build takes a fifth as
// many. The minimum of accepted texts at the end of the mode test scales with this number.
constexpr int kTextsPerMode = 200;
#else
constexpr int kTextsPerMode = 1000;
#endif

// Cuts a draw from 0 up to but not including 1 down to 0..n-1: 0.99 with n of 12 gives 11. An n of
// 0 also gives 0, so the caller must not index an empty container with it.
int below(Random& r, int n) { return static_cast<int>(r.next() * n); }

// Stored texts of real runs: after each match and at the start of each.
template <class Mode>
std::vector<std::string> playedTexts() {
    // Both moments are kept because they differ in kind: one text has a match under way, the other
    // lies between matches or after the reset that ends a run.
    std::vector<std::string> texts;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        Mode::Data::resetForTests();
        // The driver and the script draw from separate generators, so the script's choices do not
        // shift with the number of draws the game makes.
        Random game(seed), script(seed + 100);
        RunDriver<Mode> d(game);
        d.startRun(1 + below(script, Mode::Data::key.mode().teamCount()), 5, 2);
        for (int match = 0; match < 40; ++match) {
            d.startMatch(1 + below(script, 90));
            texts.push_back(Mode::Data::key.getDynamicData());
            const std::string state = d.endMatch(script.next() < 0.7, script.next() * 2);
            d.closeMatch(state, below(script, 60));
            texts.push_back(Mode::Data::key.getDynamicData());
            if (endsRun(state)) break;
        }
    }
    Mode::Data::resetForTests();
    return texts;
}

// Mixes values of the wrong type with numbers of the right type that do not fit the field, so both
// the type checks and the range checks of a restore are reached.
json hostileValue(Random& r) {
    switch (below(r, 12)) {
        case 0:
            return -1;
        case 1:
            // One below the smallest 32-bit int, held as a double.
            return -2147483649.0;
        case 2:
            return 1e300;
        case 3:
            // This is 2 to the power 32, one past the largest uint32_t; narrowed without a check
            // it would become 0 and look valid.
            return 4294967296ull;
        case 4:
            return 2.5;
        case 5:
            return "7";
        case 6:
            return true;
        case 7:
            return nullptr;
        case 8:
            return json::array({1, 2, 3});
        case 9:
            return json::object({{"1", 1}});
        case 10:
            // Small enough to pass for a real id or count, so it tests the rules between fields
            // rather than the range of one field.
            return below(r, 12);
        default:
            return std::string(static_cast<size_t>(below(r, 40)), ',');
    }
}

// Changes one member somewhere in the record: a new value, gone, or copied.
void mutateTree(json& j, Random& r) {
    // Walks down at most three levels and stops early four times in ten, so the whole record, a
    // field or a nested entry can be the target. Nothing is changed during the walk, which keeps
    // the pointer valid.
    json* node = &j;
    for (int depth = 0; depth < 3 && (node->is_object() || node->is_array()) && !node->empty(); ++depth) {
        if (r.next() < 0.4) break;
        auto it = node->begin();
        std::advance(it, below(r, static_cast<int>(node->size())));
        node = &*it;
    }
    if (node->is_object() && !node->empty() && r.next() < 0.3) {
        auto it = node->begin();
        std::advance(it, below(r, static_cast<int>(node->size())));
        // Copied out first, because the erase below ends the life of the entry the iterator points
        // to.
        const std::string key = it.key();
        if (r.next() < 0.5) {
            node->erase(key);
        } else {
            (*node)[key + "0"] = *it;
        }
        // Without this return the object just edited would be replaced as a whole by a hostile
        // value.
        return;
    }
    *node = hostileValue(r);
}

// Cases 0 to 5 come up once in eleven each and the default five times in eleven, so a single
// change to a sound record is the most frequent text. The tree cases parse the base, so it has to
// be valid JSON.
std::string hostileText(const std::vector<std::string>& sound, Random& r) {
    const std::string& base = sound[static_cast<size_t>(below(r, static_cast<int>(sound.size())))];
    switch (below(r, 11)) {
        case 0: {  // bytes
            // The last three characters are a control byte and two bytes that are not valid UTF-8
            // on their own before ASCII.
            static const std::string alphabet = "{}[]\":,0123456789-.eE truefalsnul\\\x01\xff\xc3";
            std::string out;
            for (int i = below(r, 300); i > 0; --i)
                out += alphabet[static_cast<size_t>(below(r, static_cast<int>(alphabet.size())))];
            return out;
        }
        case 1:
            // The length is at most size - 1, so at least the last character is cut off.
            return base.substr(0, static_cast<size_t>(below(r, static_cast<int>(base.size()))));
        case 2: {  // characters changed
            std::string out = base;
            for (int i = 1 + below(r, 4); i > 0; --i) {
                // The size is read again on each pass because an erase in an earlier pass shortens
                // the text.
                const auto at = static_cast<size_t>(below(r, static_cast<int>(out.size())));
                if (r.next() < 0.5) {
                    out[at] = "0123456789,:{}\"-"[below(r, 16)];
                } else {
                    out.erase(at, 1);
                }
            }
            return out;
        }
        case 3: {
            json j = json::parse(base);
            for (int i = 1 + below(r, 3); i > 0; --i) mutateTree(j, r);
            // The dump is well-formed JSON again, so these texts get past the parser and reach the
            // checks on the fields.
            return j.dump();
        }
        case 4: {  // deep or long
            const auto n = static_cast<size_t>(1 + below(r, 20000));
            return r.next() < 0.5 ? std::string(n, '[') + std::string(n, ']')
                                  : "{\"teamPoolA_data\":\"" + std::string(n, '9') + "\"}";
        }
        case 5:
            return base;  // the sound texts must still be taken
        default: {
            json j = json::parse(base);
            mutateTree(j, r);
            return j.dump();
        }
    }
}

template <class Mode>
class TournamentFuzz : public ::testing::Test {
protected:
    // The records are shared static objects; resetting on both sides keeps a test from seeing or
    // leaving a half-played run.
    void SetUp() override { resetAllRecords(); }
    void TearDown() override { resetAllRecords(); }
};

using Modes = ::testing::Types<Kro19, Kro18, Qv19>;
TYPED_TEST_SUITE(TournamentFuzz, Modes);

TYPED_TEST(TournamentFuzz, HostileStoredTextsLeaveAPlayableMode) {
    using Mode = TypeParam;
    const auto sound = playedTexts<Mode>();
    auto& r = Mode::Data::key;
    // One generator makes the texts and also decides the results, so the seed fixes the whole
    // sequence, and adding a draw anywhere changes every later text.
    Random fuzz(0xF022);
    int taken = 0;
    for (int i = 0; i < kTextsPerMode; ++i) {
        const std::string text = hostileText(sound, fuzz);
        // Starts from the created state, so a fault depends on this text alone and not on the ones
        // before it.
        Mode::Data::resetForTests();
        taken += r.setDynamicData(text);
        // Holds whether the text was taken or refused. The second record then shows that whatever
        // was left behind can itself be stored and restored.
        ASSERT_TRUE(r.isConsistent()) << text;
        typename Mode::Data again;
        ASSERT_TRUE(again.setDynamicData(r.getDynamicData())) << text;

        // Play on from there to the end of a run.
        Random game(static_cast<uint64_t>(i) + 1);
        RunDriver<Mode> d(game);
        // Team 0 means no run is under way. A text taken in mid-run keeps its team and goes on
        // from its stage.
        if (r.currentTeamId == 0) d.startRun(1 + below(fuzz, r.mode().teamCount()), 2, 1);
        bool ended = false;
        for (int match = 0; match < 40 && !ended; ++match) {
            d.startMatch(30);
            ASSERT_NE(r.currentOppId, 0) << text;
            const std::string state = d.endMatch(fuzz.next() < 0.6, fuzz.next() * 2);
            ASSERT_NE(state, "") << text;
            d.closeMatch(state, 20);
            ASSERT_TRUE(r.isConsistent()) << text;
            ended = endsRun(state);
        }
        ASSERT_TRUE(ended) << text;
    }
    // Unchanged texts are about one in eleven, some 91 of 1000, against a floor of 50. A restore
    // that refused everything would pass the checks above but fail here.
    EXPECT_GT(taken, kTextsPerMode / 20);  // the sound texts among them were taken
}

TEST(TournamentFuzzTestMatch, HostileStoredTextsLeaveATeamInRangeOrNone) {
    auto& t = testscreen::TestMatchData::key;
    // The second text puts the team at 14, the top of the range asserted below, so changes to it
    // start right at the limit.
    const std::vector<std::string> sound{t.getDynamicData(), "{\"currentTeamId\":14,\"totalScores\":560}"};
    Random fuzz(77);
    for (int i = 0; i < kTextsPerMode; ++i) {
        const std::string text = hostileText(sound, fuzz);
        testscreen::TestMatchData::resetForTests();
        // The result is ignored on purpose: taken or refused, the team must be in range and the
        // record must store and restore unchanged.
        t.setDynamicData(text);
        ASSERT_GE(t.currentTeamId, 0) << text;
        ASSERT_LE(t.currentTeamId, 14) << text;
        testscreen::TestMatchData again;
        ASSERT_TRUE(again.setDynamicData(t.getDynamicData())) << text;
        ASSERT_EQ(again.getDynamicData(), t.getDynamicData());
    }
    testscreen::TestMatchData::resetForTests();
}

}  // namespace
}  // namespace pv::game::tournament_testing
