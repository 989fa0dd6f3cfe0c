// Stored data written by something other than this game (damaged, cut short,
// nested to exhaust the stack) and a data folder the game may not write: the
// game starts, keeps what it could not read, and tells the player once.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ShellFixture.hpp"
#include "career_support.hpp"
#include "game/basescreen/ScoreReports.hpp"
#include "game/data/LocalStore.hpp"
#include "game/remoting/RemoteMethods.hpp"
#include "game/util/CommonMethods.hpp"
#include "platform/store/KeyValueStore.hpp"
#include "platform/ui/Dialogs.hpp"

using namespace pv::game;
using nlohmann::json;
using pv::amf::Value;
namespace method = pv::game::remoting::method;
namespace fs = std::filesystem;

namespace {

// An array nested `depth` deep, as JSON text.
std::string nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// One queued report as JSON text, such as {"args":[1,10,"kro_2019"],"method":...}. It carries no
// "id" member, which EntriesOfAnEarlierVersionGetAKeyThatIsKept depends on.
std::string sideScoreEntry(int team) {
    return json{{"method", method::updateScore}, {"args", {team, 10, "kro_2019"}}}.dump();
}

// The values written under keys that begin with `prefix`.
std::vector<json> writtenUnder(const test::RecordingHost& host, const std::string& prefix) {
    std::vector<json> out;
    // rfind with start position 0 can match only at the front, so this is a starts-with test that
    // does not scan the rest of the key.
    for (const auto& [k, v] : host.writes)
        if (k.rfind(prefix, 0) == 0) out.push_back(v);
    return out;
}

// One call the line was asked to make. `done` is kept so that the test decides when the call ends
// and with which outcome.
struct Attempt {
    std::string method, key;
    std::function<void(ReportLine::Outcome)> done;
};
// A line that sends nothing and only notes each call. The list belongs to the test, because the
// line itself is handed over to ScoreReports and cannot be asked afterwards.
class KeyLine : public ReportLine {
public:
    explicit KeyLine(std::vector<Attempt>& calls) : calls_(calls) {}
    void call(const std::string& m, const std::vector<Value>&, const std::string& key, bool,
              std::function<void(Outcome)> done) override {
        // `done` is stored, not run, so the report stays under way until the test ends it.
        calls_.push_back({m, key, std::move(done)});
    }

private:
    std::vector<Attempt>& calls_;
};

// `readable` serves for two checks: the reports waiting after restore, and the length of the array
// written back.
struct UnreadableOutbox {
    const char* label;
    std::string text;
    size_t readable;  // entries still queued
};

class OutboxFromAnotherHand : public ::testing::TestWithParam<UnreadableOutbox> {};

TEST_P(OutboxFromAnotherHand, IsKeptAsideAndStartUpGoesOn) {
    test::RecordingHost host;
    ScoreReports reports;
    // Set before restore, because restore itself writes both the text put aside and the renewed
    // outbox, and the checks below read those writes from the host.
    reports.setStore([&](const std::string& k, const json& v) { host.storeToSO(k, v); });
    reports.restore(GetParam().text);
    EXPECT_EQ(reports.waiting(), GetParam().readable);
    // The key put aside has a further part after ".corrupt-", so it is looked for by its
    // beginning. Exactly one copy is expected, even where several entries might have been lost.
    const auto aside = writtenUnder(host, std::string(ScoreReports::STORE_KEY) + ".corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    // json(text) is a JSON string holding the raw text, not the text parsed, so a single changed
    // byte would fail here.
    EXPECT_EQ(aside[0], json(GetParam().text));  // as it was found
    // The outbox itself is written anew with what could be read.
    EXPECT_EQ(host.storedJsonText(ScoreReports::STORE_KEY).size(), GetParam().readable);
}

// A sound entry beside a bad one survives, hence 1 for the mixed texts. In "tooLong" the blanks
// alone fill MAX_STORED_TEXT, so the brackets and the entry push the text past it, and not even
// the sound entry for team 3 is taken.
INSTANTIATE_TEST_SUITE_P(
    Texts, OutboxFromAnotherHand,
    ::testing::Values(UnreadableOutbox{"nestedSixteenThousandDeep",
                                       "[" + sideScoreEntry(1) + R"(,{"method":"pitchvale.updateScore","args":[)" +
                                           nested(16000) + R"(,1,"kro_2019"]}])",
                                       1},
                      UnreadableOutbox{"nestedAsTheWholeText", nested(16000), 0},
                      UnreadableOutbox{"anEntryOfAnotherKind",
                                       "[" + sideScoreEntry(2) + R"(,{"method":"pitchvale.other","args":[]}])", 1},
                      UnreadableOutbox{"notJson", "[{\"method\":", 0},
                      UnreadableOutbox{
                          "tooLong",
                          "[" + sideScoreEntry(3) + "," + std::string(ScoreReports::MAX_STORED_TEXT, ' ') + "]", 0}),
    [](const auto& p) { return std::string(p.param.label); });

TEST(OutboxKeys, AReportKeepsItsKeyAcrossAttemptsAndRuns) {
    std::vector<Attempt> calls;
    std::string stored;
    ScoreReports first;
    // The outbox reaches the store as a JSON string that itself holds JSON. Each write replaces
    // `stored`, so it ends as the state the first run leaves behind.
    first.setStore([&](const std::string&, const json& v) { stored = v.get<std::string>(); });
    first.setLine(std::make_unique<KeyLine>(calls));
    const ReportId a = first.send(method::updateScore, {1, 10, "kro_2019"});
    first.send(method::updateScore, {2, 20, "kro_2019"});
    // Two reports were sent but only one call was made: the second waits until the first is done
    // with.
    ASSERT_EQ(calls.size(), 1u);
    const std::string key = calls[0].key;
    EXPECT_EQ(key, first.keyOf(a));
    EXPECT_GE(key.size(), 32u);
    // A failed report stays at the head of the queue. serverAnswered then sets off the next
    // attempt, which must be the same report under the same key, so that a server that had already
    // counted it can tell.
    calls[0].done(ReportLine::Outcome::Failed);  // the reply was lost
    first.serverAnswered();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].key, key);

    // The next run reads the same key back; the second report has its own.
    ScoreReports next;
    std::vector<Attempt> later;
    next.setLine(std::make_unique<KeyLine>(later));
    // `stored` still holds both reports, since neither was answered. With the line already set,
    // restore sends the older one at once.
    next.restore(stored);
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].key, key);
    // Answered takes the first report off the queue and sends the second from within this call,
    // without a further prompt.
    later[0].done(ReportLine::Outcome::Answered);
    ASSERT_EQ(later.size(), 2u);
    EXPECT_NE(later[1].key, key);
    EXPECT_FALSE(later[1].key.empty());
}

// An entry without an "id" is old, not damaged: it gets a key that is written back during restore,
// so a later run would read the same one, and nothing is put aside.
TEST(OutboxKeys, EntriesOfAnEarlierVersionGetAKeyThatIsKept) {
    test::RecordingHost host;
    ScoreReports reports;
    reports.setStore([&](const std::string& k, const json& v) { host.storeToSO(k, v); });
    reports.restore("[" + sideScoreEntry(4) + "]");
    const json stored = host.storedJsonText(ScoreReports::STORE_KEY);
    ASSERT_EQ(stored.size(), 1u);
    ASSERT_TRUE(stored[0]["id"].is_string());
    EXPECT_FALSE(stored[0]["id"].get<std::string>().empty());
    EXPECT_TRUE(writtenUnder(host, std::string(ScoreReports::STORE_KEY) + ".corrupt-").empty());
}

// --- the whole game started on such a store ---------------------------------

class HostileStore : public test::Shell {
protected:
    // Each value as its stored text, as another program may have written it.
    void seed(const fs::path& folder, const std::vector<std::pair<std::string, std::string>>& entries) {
        fs::create_directories(folder);
        // The store is local to this helper and so closed again on return, before the game opens
        // the same folder. setText takes the value as raw text, which lets a test store something
        // that is not valid JSON.
        auto store = pv::KeyValueStore::open(folder, LocalStore::STORE_NAME);
        ASSERT_TRUE(store);
        for (const auto& [k, v] : entries) ASSERT_TRUE(store->setText(k, v));
    }
    // The form in which a text value is stored: quoted and escaped as a JSON string, so a record
    // ends up as JSON within JSON.
    static std::string asText(const std::string& s) { return json(s).dump(); }
    // Opens `dir`, not `dataDir`, so it goes on reading the first run's folder after a test has
    // pointed dataDir elsewhere.
    std::unique_ptr<pv::KeyValueStore> reopen() { return pv::KeyValueStore::open(dir, LocalStore::STORE_NAME); }
    std::vector<std::string> keysAside(const std::string& key) {
        std::vector<std::string> out;
        for (const auto& k : reopen()->keys())
            if (k.rfind(key + ".corrupt-", 0) == 0) out.push_back(k);
        return out;
    }
    pv::DialogLayer* dialogs() { return CommonMethods::fun.dialogs(); }
};

// Built from a fresh UserData, so the shared UserData::key is left alone. The id, the balance and
// SKIP_TRAIN differ from what an unreadable record gives ("", 0 and 0), so a fallback cannot pass
// for a good reading.
const std::string kRecord = [] {
    UserData u;
    u.SKIP_TRAIN = 1;
    u.FB_ID = "fb_kept";
    u.FB_NAME = "Kept Name";
    u.AVAILABLE_STARS = 345;
    return u.getDynamicData();
}();

struct DamagedRecord {
    const char* label;
    std::string text;
    // What the record holds once read.
    std::string fbId = "fb_kept";
    // The defaults are kRecord's own values, so a case names only what its damage costs. A bad
    // balance gives "fb_kept" and 0, while a record lost as a whole gives "", 0 and 0.
    uint32_t stars = 345;
    uint32_t skipTrain = 1;
};

// kRecord with one member's value put in place of the balance's.
std::string withBalance(const std::string& value) {
    std::string t = kRecord;
    const std::string stars = "\"AVAILABLE_STARS\":";
    // `at` is just past the colon, and the value runs to the next comma: "AVAILABLE_STARS":345,
    // becomes "AVAILABLE_STARS":-1, for "-1". This needs the member to be present and not the last
    // one in the record.
    const size_t at = t.find(stars) + stars.size();
    t.replace(at, t.find(',', at) - at, value);
    return t;
}

class DamagedPlayerRecord : public HostileStore, public ::testing::WithParamInterface<DamagedRecord> {};

TEST_P(DamagedPlayerRecord, IsKeptTheGoodMembersReadAndThePlayerToldOnce) {
    const std::string text = GetParam().text;
    // Seeding happens inside start(), before the game reads its store. `text` is captured by
    // reference and outlives that call.
    beforeStart = [&](const fs::path& d) { seed(d, {{"userData", text}}); };
    start();
    EXPECT_EQ(UserData::key.FB_ID, GetParam().fbId);
    EXPECT_EQ(UserData::key.AVAILABLE_STARS, GetParam().stars);
    EXPECT_EQ(UserData::key.SKIP_TRAIN, GetParam().skipTrain);
    // The message is due even where every member was recovered, as when only the closing brace is
    // gone.
    ASSERT_TRUE(dialogs()->isOpen());
    EXPECT_EQ(dialogs()->currentTitle(), LocalStore::RECORD_UNREADABLE_TITLE);
    EXPECT_EQ(dialogs()->currentText(), LocalStore::RECORD_UNREADABLE_TEXT);

    const auto aside = keysAside("userData");
    ASSERT_EQ(aside.size(), 1u);
    // Compared as raw text, since several of these values cannot be parsed at all.
    EXPECT_EQ(reopen()->getText(aside[0]), text);
    // The record as read replaced the unreadable one: the next start is quiet.
    dialogs()->press(0);
    // Both are taken down before the folder is copied, so the copy holds what the first run
    // finally left and no store is open on it.
    game.reset();
    app.reset();
    const fs::path next = dir.string() + "-next";
    // A folder left by a broken-off run would make fs::copy fail, as it does not overwrite files
    // unless told to.
    fs::remove_all(next);
    fs::copy(dir, next, fs::copy_options::recursive);
    // Otherwise start() would seed the damaged text again, over the record the first run repaired.
    beforeStart = nullptr;
    dataDir = next;
    start();
    EXPECT_FALSE(dialogs()->isOpen());
    EXPECT_EQ(UserData::key.AVAILABLE_STARS, GetParam().stars);
    EXPECT_EQ(UserData::key.FB_ID, GetParam().fbId);
    game.reset();
    app.reset();
    fs::remove_all(next);
}

// Wrapped in json(...).dump(), the damage sits inside a sound stored string; the bare kRecord is
// stored as an object instead. So "cutByOneByte" loses the record's closing brace, while
// "storeValueCutByOneByte" loses the outer closing quote. 4294967296 is 2^32, one more than a
// uint32_t holds.
INSTANTIATE_TEST_SUITE_P(
    Texts, DamagedPlayerRecord,
    ::testing::Values(
        DamagedRecord{"cutByOneByte", json(kRecord.substr(0, kRecord.size() - 1)).dump()},
        DamagedRecord{"storeValueCutByOneByte", json(kRecord).dump().substr(0, json(kRecord).dump().size() - 1)},
        DamagedRecord{"badUtf8",
                      [] {
                          // Dumped first and spoiled afterwards, because dump() throws on bad
                          // UTF-8. The byte C3 opens a two-byte character and "(" cannot continue
                          // it; "Kept" is replaced by four bytes, so the length stays the same.
                          std::string record = json(kRecord).dump();
                          record.replace(record.find("Kept Name"), 4, "K\xC3(t");
                          return record;
                      }()},
        DamagedRecord{"numberOutOfRange",
                      [] {
                          std::string record = kRecord;
                          const std::string runs = "\"TOTAL_RUNS\":";
                          const size_t at = record.find(runs) + runs.size();
                          // 1e999 is well-formed JSON but beyond a double, whose largest value is
                          // about 1.8e308. The other members must still be read.
                          record.replace(at, record.find(',', at) - at, "1e999");
                          return json(record).dump();
                      }()},
        DamagedRecord{"trailingBytes", json(kRecord + "\x01garbage").dump()},
        // Numbers the record cannot hold read as a first run's.
        DamagedRecord{"negativeBalance", json(withBalance("-1")).dump(), "fb_kept", 0},
        DamagedRecord{"balanceBeyond32Bits", json(withBalance("4294967296")).dump(), "fb_kept", 0},
        // Not the text this game writes, but the value itself.
        DamagedRecord{"storedAsAnObject", kRecord},
        DamagedRecord{"storedAsAnObjectWithANegativeBalance", withBalance("-1"), "fb_kept", 0},
        DamagedRecord{"storedNestedFarTooDeep", nested(100000), "", 0, 0},
        DamagedRecord{"aMemberNestedFarTooDeep",
                      json(kRecord.substr(0, kRecord.size() - 1) + ",\"OLD\":" + nested(100000) + "}").dump()}),
    [](const auto& p) { return std::string(p.param.label); });

TEST_F(HostileStore, ANestedOutboxNeitherStopsTheGameNorIsLost) {
    // The nested array stands where an entry should be, after a sound one.
    const std::string outbox = "[" + sideScoreEntry(1) + "," + nested(16000) + "]";
    beforeStart = [&](const fs::path& d) {
        seed(d, {{"userData", asText(kRecord)}, {ScoreReports::STORE_KEY, asText(outbox)}});
    };
    start();
    EXPECT_EQ(shown(), std::vector<std::string>{"MenuScreen"});
    EXPECT_EQ(UserData::key.AVAILABLE_STARS, 345u);
    const auto aside = keysAside(ScoreReports::STORE_KEY);
    ASSERT_EQ(aside.size(), 1u);
    // get() parses the stored value, which is a JSON string, so it is compared with json(outbox)
    // and not with the bare text.
    EXPECT_EQ(reopen()->get(aside[0]), json(outbox));
    EXPECT_FALSE(dialogs()->isOpen());  // the player's record itself was sound
}

TEST_F(HostileStore, AFolderTheGameMayNotWriteIsSaidOnceAndPlayGoesOn) {
    dataDir = fs::path("/proc/self/pitchvale-data");  // not even root may make files here
    start();
    EXPECT_EQ(shown(), std::vector<std::string>{"MenuScreen"});
    ASSERT_TRUE(dialogs()->isOpen());
    EXPECT_EQ(dialogs()->currentTitle(), LocalStore::CANNOT_SAVE_TITLE);
    dialogs()->press(0);
    // A write later in the run fails as quietly as the store allows: no second message.
    UserData::key.AVAILABLE_STARS = 12;
    root()->storeToSO("userData", UserData::key.getDynamicData());
    // A few frames give a late message the chance to open before the check.
    frames(5);
    EXPECT_FALSE(dialogs()->isOpen());
    // A second message could also be waiting behind another, so the queue must be empty too.
    EXPECT_EQ(dialogs()->queued(), 0u);
}

}  // namespace
