/*
 * Checks how LocalStore fills the static records StaticKeyEngine::key and UserData::key from the
 * key-value store on disk and writes single keys back. A test seeds the store files in a folder of
 * its own, builds a LocalStore and calls setShareObject, which opens the store, reads the user
 * record and hands the mode records to the readers. An older store is looked at to tell whether
 * the player is an old user. Writes through storeToSO count only after that read. The records are
 * static, so they are reset around each test and wherever a test plays a second run.
 */
#include <stdexcept>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "../support/TempDir.hpp"
#include "game/data/LocalStore.hpp"
#include "game/data/StaticKeyEngine.hpp"
#include "game/data/UserData.hpp"
#include "platform/store/KeyValueStore.hpp"

namespace pv::game {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::listing;
using test::readBytes;
using Entries = std::vector<std::pair<std::string, json>>;

class LocalStoreTest : public ::testing::Test {
protected:
    // The records are static and would carry values from one test into the next, so they are reset
    // before and after each test.
    void SetUp() override {
        StaticKeyEngine::resetForTests();
        UserData::resetForTests();
    }
    void TearDown() override {
        StaticKeyEngine::resetForTests();
        UserData::resetForTests();
    }

    // Writes through a store handle of its own, which is gone before the test builds its
    // LocalStore. It makes the file if there is none, so even one entry decides whether a store
    // exists at start-up.
    void seed(const std::string& storeName, const Entries& entries) {
        auto store = KeyValueStore::open(dir.path(), storeName);
        ASSERT_TRUE(store);
        for (const auto& [k, v] : entries) ASSERT_TRUE(store->set(k, v));
    }

    // Reads the value from the file through a second handle and not from what LocalStore holds. A
    // store that cannot be opened and a missing key both give nullopt. Opening may make the file,
    // so check folder listings before calling this.
    std::optional<json> storedValue(const std::string& key) {
        auto store = KeyValueStore::open(dir.path(), LocalStore::STORE_NAME);
        if (!store) return std::nullopt;
        return store->get(key);
    }

    // Readers that write down what they were handed, in order.
    ModeReaders recordingReaders() {
        // The name is kept as a pointer, which is fine for the string literals passed below.
        const auto note = [this](const char* name) {
            return [this, name](const std::string& text) { calls.push_back(std::string(name) + "=" + text); };
        };
        // The order must match the members of ModeReaders, or the calls would be noted under the
        // wrong names.
        return {note("kro19Data"), note("kro18Data"), note("qv19Data"), note("testMatchData")};
    }

    test::TempDir dir;
    std::vector<std::string> calls;
};

// --- the start-up read -----------------------------------------------------

struct StartCase {
    // Also becomes part of the test's name, so it may hold letters, digits and underscores only.
    const char* label;
    // The entries of the current store. When empty, the store file is not made beforehand, as on a
    // first run.
    Entries pitchvale;
    std::optional<json> legacyUserData;  // nullopt: no legacy store at all
    bool mute;
    bool oldUser;
    // The expected reader calls, in order, as name=text.
    std::vector<std::string> calls;
};

class StartUpRead : public LocalStoreTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartUpRead, SetsTheFlagsAndCallsTheReaders) {
    const auto& c = GetParam();
    if (!c.pitchvale.empty()) seed(LocalStore::STORE_NAME, c.pitchvale);
    if (c.legacyUserData) seed(LocalStore::LEGACY_STORE_NAME, {{"userData", *c.legacyUserData}});
    const auto legacyFile = dir.path() / "rora2017.sqlite";
    // The bytes are taken after seeding and before start-up, so any write to the legacy file shows
    // as a difference.
    const std::string legacyBefore = c.legacyUserData ? readBytes(legacyFile) : "";

    LocalStore store(dir.path());
    store.setShareObject(recordingReaders());

    EXPECT_TRUE(store.isOpen()) << store.openReport();
    EXPECT_EQ(StaticKeyEngine::key.IS_MUTE, c.mute);
    EXPECT_EQ(StaticKeyEngine::key.IS_OLD_USER, c.oldUser);
    EXPECT_EQ(calls, c.calls);
    // The legacy store is never made, written or moved.
    if (c.legacyUserData) {
        EXPECT_EQ(readBytes(legacyFile), legacyBefore);
    } else {
        EXPECT_FALSE(fs::exists(legacyFile));
    }
    // One file for the current store and one for a seeded legacy store. A left-over journal or a
    // copy set aside would raise the count.
    EXPECT_EQ(listing(dir.path()).size(), c.legacyUserData ? 2u : 1u);
}

// This is a JSON text value and not an object, because the records are stored as text.
const json kLegacyRecord = R"({"SKIP_TRAIN":1,"AVAILABLE_STARS":300})";

// The legacy store is looked at when the current one holds no non-empty text under userData or a
// mode key. A lone isMute of true does not count, so that case still gives an old user, while
// "{oops" counts as a record though it is not JSON. The legacy record in turn has to be a
// non-empty text: "" and 7 do not make an old user. The mute flag needs a real true; the text
// "true" leaves it off.
INSTANTIATE_TEST_SUITE_P(
    Stores, StartUpRead,
    ::testing::Values(
        StartCase{"firstRunNoLegacy", {}, std::nullopt, false, false, {}},
        StartCase{"firstRunWithLegacy", {}, kLegacyRecord, false, true, {}},
        StartCase{"onlyMuteTrueStillLooksIntoLegacy", {{"isMute", true}}, kLegacyRecord, true, true, {}},
        StartCase{"muteFalse", {{"isMute", false}}, std::nullopt, false, false, {}},
        StartCase{"muteAsText", {{"isMute", "true"}}, std::nullopt, false, false, {}},
        StartCase{"userDataSkipsLegacy", {{"userData", "{}"}}, kLegacyRecord, false, false, {}},
        StartCase{"modeDataSkipsLegacy",
                  {{"testMatchData", "{\"t\":1}"}, {"isMute", true}},
                  kLegacyRecord,
                  true,
                  false,
                  {"testMatchData={\"t\":1}"}},
        StartCase{"everyModeInOrder",
                  {{"testMatchData", "T"}, {"qv19Data", "Q"}, {"kro18Data", "B"}, {"kro19Data", "A"}},
                  std::nullopt,
                  false,
                  false,
                  {"kro19Data=A", "kro18Data=B", "qv19Data=Q", "testMatchData=T"}},
        StartCase{"emptyTextsAreNothing", {{"userData", ""}, {"kro19Data", ""}}, kLegacyRecord, false, true, {}},
        StartCase{"wrongKindsAreNothing",
                  {{"userData", 5}, {"kro18Data", json{{"a", 1}}}, {"qv19Data", nullptr}, {"testMatchData", true}},
                  kLegacyRecord,
                  false,
                  true,
                  {}},
        StartCase{"legacyWithEmptyRecord", {}, json(""), false, false, {}},
        StartCase{"legacyWithRecordOfAnotherKind", {}, json(7), false, false, {}},
        StartCase{"notJsonUserDataStillCounts", {{"userData", "{oops"}}, kLegacyRecord, false, false, {}},
        StartCase{"unrelatedKeysIgnored", {{"other", "x"}}, kLegacyRecord, false, true, {}}),
    [](const auto& p) { return std::string(p.param.label); });

// The mode record is seeded before the user record, yet the reader must already see the 250 stars:
// the order of reading is fixed and does not follow the order of writing.
TEST_F(LocalStoreTest, UserDataIsReadFirstAndPartially) {
    seed(LocalStore::STORE_NAME,
         {{"kro19Data", "K"}, {"userData", R"({"AVAILABLE_STARS": 250, "FB_ID": "42", "OLD_MEMBER": true})"}});
    LocalStore store(dir.path());
    ModeReaders readers;
    readers.kro19Data = [this](const std::string&) {
        calls.push_back("stars at kro19: " + std::to_string(UserData::key.AVAILABLE_STARS));
    };
    store.setShareObject(readers);

    EXPECT_EQ(calls, std::vector<std::string>{"stars at kro19: 250"});
    EXPECT_EQ(UserData::key.FB_ID, "42");
    EXPECT_EQ(UserData::key.AVAILABLE_STARS, 250u);
    // Fields missing from the stored text keep their initial values, and the unknown OLD_MEMBER is
    // passed over.
    EXPECT_EQ(UserData::key.FB_NAME, "");
    EXPECT_EQ(UserData::key.SKIP_TRAIN, 0u);
    EXPECT_EQ(UserData::key.TOTAL_RUNS, 0.0);
    EXPECT_TRUE(UserData::key.TROPHY_DATA.empty());
}

TEST_F(LocalStoreTest, NotJsonUserDataKeepsTheRecordAndTheRestLoads) {
    seed(LocalStore::STORE_NAME, {{"userData", "{\"AVAILABLE_STARS\": 9"}, {"qv19Data", "Q"}, {"isMute", true}});
    LocalStore store(dir.path());
    store.setShareObject(recordingReaders());
    // The text breaks off after the 9. The record must equal a fresh one, so no half-read value
    // gets in, and the later keys still load.
    EXPECT_EQ(UserData::key.getDynamicData(), UserData().getDynamicData());
    EXPECT_EQ(calls, std::vector<std::string>{"qv19Data=Q"});
    EXPECT_TRUE(StaticKeyEngine::key.IS_MUTE);
}

TEST_F(LocalStoreTest, AThrowingReaderDoesNotStopTheOthers) {
    seed(LocalStore::STORE_NAME, {{"kro19Data", "A"}, {"kro18Data", "B"}});
    ModeReaders readers = recordingReaders();
    // The reader that throws is the first in the order, so the call noted for kro18Data shows that
    // the reading went on after it.
    readers.kro19Data = [](const std::string&) { throw std::runtime_error("bad record"); };
    LocalStore store(dir.path());
    store.setShareObject(readers);
    EXPECT_EQ(calls, std::vector<std::string>{"kro18Data=B"});
}

TEST_F(LocalStoreTest, StoredFractionReadsWholeAndIsWrittenBackWhole) {
    seed(LocalStore::STORE_NAME, {{"userData", R"({"AVAILABLE_STARS": 12.7})"}});
    LocalStore store(dir.path());
    // Empty readers are allowed: the mode records then have nobody to go to.
    store.setShareObject({});
    // The fraction is cut off and not rounded: 12.7 gives 12, not 13.
    EXPECT_EQ(UserData::key.AVAILABLE_STARS, 12u);

    store.storeToSO("userData", UserData::key.getDynamicData());
    const auto back = storedValue("userData");
    ASSERT_TRUE(back && back->is_string());
    // The stored value is a text that itself holds JSON, so it has to be parsed once more to reach
    // the fields.
    const json record = json::parse(back->get<std::string>());
    EXPECT_TRUE(record.at("AVAILABLE_STARS").is_number_integer());
    EXPECT_EQ(record.at("AVAILABLE_STARS"), 12);
}

// --- damaged and unusable stores --------------------------------------------

TEST_F(LocalStoreTest, ADamagedStoreIsMovedAsideAndStartUpGoesOn) {
    // The file has the store's name but is no database. It is the player's data all the same, so
    // it is moved aside and not deleted.
    test::writeBytes(dir.path() / "pitchvale.sqlite", "this was never a database, but it was the player's");
    seed(LocalStore::LEGACY_STORE_NAME, {{"userData", kLegacyRecord}});
    LocalStore store(dir.path());
    store.setShareObject(recordingReaders());

    EXPECT_TRUE(store.isOpen());
    // The store is open and the report is still not empty: it tells of the damage that was found
    // on the way.
    EXPECT_NE(store.openReport(), "");
    EXPECT_EQ(UserData::key.getDynamicData(), UserData().getDynamicData());
    // The store made in its place is empty, so the legacy store is asked as on a first run.
    EXPECT_TRUE(StaticKeyEngine::key.IS_OLD_USER);
    int asides = 0;
    for (const auto& name : listing(dir.path())) asides += name.rfind("pitchvale.sqlite.corrupt-", 0) == 0;
    EXPECT_EQ(asides, 1);

    // The new store must take writes, or nothing of this run would last.
    store.storeToSO("isMute", true);
    EXPECT_EQ(storedValue("isMute"), json(true));
}

TEST_F(LocalStoreTest, AStoreThatCannotBeOpenedLeavesTheInitialRecords) {
    // A folder under the store's name cannot be opened as a database, so start-up has to go on
    // without a store.
    fs::create_directory(dir.path() / "pitchvale.sqlite");
    seed(LocalStore::LEGACY_STORE_NAME, {{"userData", kLegacyRecord}});
    LocalStore store(dir.path());
    store.setShareObject(recordingReaders());

    EXPECT_FALSE(store.isOpen());
    EXPECT_NE(store.openReport(), "");
    EXPECT_TRUE(calls.empty());
    // The legacy store is still read, so an old user is known even when the current store is out
    // of use.
    EXPECT_TRUE(StaticKeyEngine::key.IS_OLD_USER);
    store.storeToSO("userData", "{}");  // dropped, silently
    EXPECT_TRUE(fs::is_directory(dir.path() / "pitchvale.sqlite"));
}

TEST_F(LocalStoreTest, ADamagedLegacyStoreCountsAsNoRecordAndIsLeftAlone) {
    const auto legacy = dir.path() / "rora2017.sqlite";
    // The length 16 takes in the literal's closing zero byte after its 15 characters, which
    // completes the header of an SQLite file. The file thus looks like a database at first, and
    // the damage lies in the 5000 bytes behind it.
    test::writeBytes(legacy, std::string("SQLite format 3", 16) + std::string(5000, '\x7f'));
    const std::string before = readBytes(legacy);
    LocalStore store(dir.path());
    store.setShareObject({});
    EXPECT_FALSE(StaticKeyEngine::key.IS_OLD_USER);
    EXPECT_EQ(readBytes(legacy), before);
    // The current store is made as usual, and unlike a damaged current store the legacy file gets
    // no copy set aside.
    EXPECT_EQ(listing(dir.path()), (std::set<std::string>{"pitchvale.sqlite", "rora2017.sqlite"}));
}

// --- one-key writes --------------------------------------------------------

TEST_F(LocalStoreTest, WritesBeforeTheStartUpReadStoreNothing) {
    // Building the object does not touch the disk; the store file comes with setShareObject.
    LocalStore store(dir.path());
    store.storeToSO("userData", UserData::key.getDynamicData());
    store.storeToSO("isMute", true);
    EXPECT_TRUE(listing(dir.path()).empty());

    store.setShareObject({});
    // The early writes were dropped and not kept for later. Otherwise initial values could replace
    // the player's record before it was read.
    EXPECT_FALSE(storedValue("userData").has_value());
    EXPECT_FALSE(storedValue("isMute").has_value());
}

TEST_F(LocalStoreTest, TheSecondWriteOfAKeyWinsWhole) {
    LocalStore store(dir.path());
    store.setShareObject({});
    // The first record has a trophy and 120 stars, the second has no trophy and 95 stars.
    UserData::key.AVAILABLE_STARS = 120;
    UserData::key.TROPHY_DATA["training"] = true;
    store.storeToSO("userData", UserData::key.getDynamicData());
    UserData::key.AVAILABLE_STARS = 95;
    UserData::key.TROPHY_DATA.clear();
    UserData::key.TOTAL_RUNS = 31;
    const std::string second = UserData::key.getDynamicData();
    store.storeToSO("userData", second);
    // The stored text equals the second record exactly, so nothing is merged: the trophy of the
    // first write is gone.
    EXPECT_EQ(storedValue("userData"), json(second));
}

TEST_F(LocalStoreTest, WrittenKeysAreReadByTheNextRun) {
    {
        // The inner block ends the first run's store before the next one opens the same file.
        LocalStore first(dir.path());
        first.setShareObject({});
        UserData::key.SKIP_TRAIN = 1;
        UserData::key.FB_NAME = "Asha";
        first.storeToSO("userData", UserData::key.getDynamicData());
        first.storeToSO("isMute", true);
        first.storeToSO("kro18Data", "{\"season\":2}");
    }
    // Clears what the first run left in memory, so the values below can come from the file alone.
    StaticKeyEngine::resetForTests();
    UserData::resetForTests();
    // The legacy store is added after the first run. As the current store now has a user record,
    // this must not make the player an old user.
    seed(LocalStore::LEGACY_STORE_NAME, {{"userData", kLegacyRecord}});

    LocalStore next(dir.path());
    next.setShareObject(recordingReaders());
    EXPECT_EQ(UserData::key.SKIP_TRAIN, 1u);
    EXPECT_EQ(UserData::key.FB_NAME, "Asha");
    EXPECT_TRUE(StaticKeyEngine::key.IS_MUTE);
    EXPECT_FALSE(StaticKeyEngine::key.IS_OLD_USER);
    // One reader call is expected: the user record and the mute flag go into the static records,
    // not to a reader.
    EXPECT_EQ(calls, std::vector<std::string>{"kro18Data={\"season\":2}"});
}

}  // namespace
}  // namespace pv::game
