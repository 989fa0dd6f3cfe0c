/*
 * Runs the key-value store and the choice of its data folder against real files in temporary
 * folders. Stores are usually closed and opened again between writing and checking, so that the
 * answers come from disk and not from memory. Durability is tested with a forked child that is
 * killed while writing and reports each finished write through a pipe. Damage is tested by putting
 * broken bytes where the database belongs: a read-write open must set them aside and start empty,
 * a read-only open must leave them as they are. The folder tests change environment variables and
 * put them back afterwards.
 */
#include <csignal>
#include <cstdlib>
#include <set>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "../support/TempDir.hpp"
#include "platform/store/DataDir.hpp"
#include "platform/store/KeyValueStore.hpp"

namespace pv {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::listing;
using test::readBytes;
using test::TempDir;
using test::writeBytes;

// Uses EXPECT because ASSERT cannot return from a function that has a result. A failed open
// therefore comes back as null, and callers must check the pointer before using it.
std::unique_ptr<KeyValueStore> openOrFail(const fs::path& dir, const std::string& name = "pitchvale") {
    std::string error;
    auto store = KeyValueStore::open(dir, name, &error);
    EXPECT_NE(store, nullptr) << error;
    return store;
}

// --- round trips -----------------------------------------------------------

struct RoundTripCase {
    const char* label;
    // Stored under a single key. The text case holds JSON inside a string and must come back as
    // that string, not as an object.
    json value;
};

class KeyValueStoreRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// The inner block closes the first store before the second one opens, so the second read can only
// be served from the file.
TEST_P(KeyValueStoreRoundTrip, ReadsBackWhatWasWrittenAfterReopen) {
    TempDir dir;
    const json& value = GetParam().value;
    {
        auto store = openOrFail(dir.path());
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->set("item", value)) << store->lastError();
        EXPECT_EQ(store->get("item"), value);
    }
    auto store = openOrFail(dir.path());
    ASSERT_TRUE(store);
    const auto back = store->get("item");
    // A stored null must come back as a value that is present, unlike a missing key, which gives
    // nothing.
    ASSERT_TRUE(back.has_value()) << store->lastError();
    EXPECT_EQ(*back, value);
    // Comparing json values treats 1 and 1.0 as equal, so the written form is compared too, to
    // catch a number that changed its type.
    EXPECT_EQ(back->dump(), value.dump());
}

INSTANTIATE_TEST_SUITE_P(
    Values, KeyValueStoreRoundTrip,
    ::testing::Values(RoundTripCase{"text", json("{\"SKIP_TRAIN\":1,\"FB_ID\":\"\"}")},
                      RoundTripCase{"emptyText", json("")},
                      RoundTripCase{"quotesAndSql", json("it's \"quoted\"'); DROP TABLE kv; --")},
                      RoundTripCase{"unicode", json("G\xC3\xBCnther \xE2\x9C\x93 \xF0\x9F\x8F\x8F")},
                      RoundTripCase{"true", json(true)}, RoundTripCase{"false", json(false)},
                      RoundTripCase{"zero", json(0)}, RoundTripCase{"negative", json(-42)},
                      RoundTripCase{"fraction", json(12.7)}, RoundTripCase{"tinyFraction", json(0.1 + 0.2)},
                      RoundTripCase{"huge", json(1.7976931348623157e308)},
                      RoundTripCase{"bigUnsigned", json(18446744073709551615ull)}, RoundTripCase{"null", json(nullptr)},
                      RoundTripCase{"object", json{{"a", 1}, {"b", {{"c", "d"}, {"e", json::array({1, 2.5, false})}}}}},
                      RoundTripCase{"array", json::array({"x", 1, nullptr})}),
    [](const auto& p) { return std::string(p.param.label); });

TEST(KeyValueStore, MissingKeyIsNothingAndNoError) {
    TempDir dir;
    auto store = openOrFail(dir.path());
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->get("userData").has_value());
    // The empty error is what tells a missing key from a stored value that cannot be read, as both
    // give nothing.
    EXPECT_EQ(store->lastError(), "");
    EXPECT_TRUE(store->keys().empty());
}

TEST(KeyValueStore, SecondWriteReplacesTheWholeValue) {
    TempDir dir;
    auto store = openOrFail(dir.path());
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->set("k", json{{"a", 1}, {"b", 2}}));
    ASSERT_TRUE(store->set("k", json{{"c", 3}}));
    // The new object replaces the old one and is not merged with it: a and b are gone.
    EXPECT_EQ(store->get("k"), (json{{"c", 3}}));
    EXPECT_EQ(store->keys(), std::vector<std::string>{"k"});
}

TEST(KeyValueStore, KeysAreStoredLiterally) {
    using namespace std::string_literals;
    // Keys that would go wrong if they were pasted into SQL, used as patterns or cut at a NUL. The
    // s suffix keeps the NUL and the text after it in the string.
    const std::vector<std::string> keys = {
        "'; DROP TABLE kv; --", "a\"b", "%", "_", "", "key with spaces", "nul\0inside"s, "userData",
    };
    TempDir dir;
    {
        auto store = openOrFail(dir.path());
        ASSERT_TRUE(store);
        // Each key gets its own index as value, so two keys that fell together would show up as a
        // wrong number.
        for (size_t i = 0; i < keys.size(); ++i) ASSERT_TRUE(store->set(keys[i], json(i))) << store->lastError();
    }
    auto store = openOrFail(dir.path());
    ASSERT_TRUE(store);
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(store->get(keys[i]), json(i)) << i;
    // This would be found if the key with the NUL had been cut there, and the next one if a"b had
    // been cut at its quote.
    EXPECT_FALSE(store->get("nul").has_value());
    EXPECT_FALSE(store->get("a").has_value());
    auto stored = store->keys();
    // Compared as sets because the order of keys() is not what is tested.
    EXPECT_EQ(std::set<std::string>(stored.begin(), stored.end()), std::set<std::string>(keys.begin(), keys.end()));
}

TEST(KeyValueStore, TextThatIsNotUtf8IsRefusedAndTheOldValueKept) {
    TempDir dir;
    auto store = openOrFail(dir.path());
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->set("k", "good"));
    // The bytes FF and FE occur nowhere in UTF-8, so this value cannot be written as JSON text.
    EXPECT_FALSE(store->set("k", json("bad \xFF\xFE")));
    EXPECT_NE(store->lastError(), "");
    EXPECT_EQ(store->get("k"), json("good"));
}

TEST(KeyValueStore, AnUnreadableStoredValueIsNothingWithAnError) {
    TempDir dir;
    {
        auto store = openOrFail(dir.path());
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->set("k", 1));
    }
    // Goes around the store, straight to its file, to plant a value that the store itself would
    // not write. The block above has closed the store by then.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() / "pitchvale.sqlite").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE kv SET value = '{not json'", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    auto store = openOrFail(dir.path());
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->get("k").has_value());
    EXPECT_NE(store->lastError(), "");
    // An unreadable value does not block its key: a new write replaces it and reads work again.
    ASSERT_TRUE(store->set("k", 2));
    EXPECT_EQ(store->get("k"), json(2));
}

TEST(KeyValueStore, NamesThatAreNotPlainFileNamesAreRefused) {
    TempDir dir;
    fs::create_directory(dir.path() / "sub");
    for (const std::string name : {"", "../escape", "sub/inner", ".hidden", "a b", "-dash"}) {
        std::string error;
        // The store folder is one level below the temporary one, so a file made through ../escape
        // would land where the listing below sees it.
        EXPECT_EQ(KeyValueStore::open(dir.path() / "sub", name, &error), nullptr) << name;
        EXPECT_NE(error, "") << name;
    }
    EXPECT_EQ(listing(dir.path()), std::set<std::string>{"sub"});
    EXPECT_TRUE(listing(dir.path() / "sub").empty());
}

// --- durability ------------------------------------------------------------

std::string keyFor(uint32_t i) { return "key-" + std::to_string(i); }

// The value follows from i alone, so the parent can rebuild what the child wrote. The fill letter
// repeats every 26 entries, for example b for both 1 and 27, and i itself tells them apart.
json valueFor(uint32_t i) {
    // Large enough that a write spans several pages, so a kill can land inside one.
    return json{{"i", i}, {"fill", std::string(6000, static_cast<char>('a' + i % 26))}, {"whole", true}};
}

// A pipe may hand over fewer bytes than asked for, say 3 of 4, so reading goes on until size is
// reached. False means the end of the pipe or an error, also when it comes partway through.
bool readFull(int fd, void* buf, size_t size) {
    auto* out = static_cast<char*>(buf);
    while (size > 0) {
        const ssize_t n = read(fd, out, size);
        if (n <= 0) return false;
        out += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

TEST(KeyValueStoreDurability, EveryWriteReportedDoneSurvivesKill9) {
    TempDir dir;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The child leaves only through _exit or the kill. That runs no destructors, so its copy
        // of dir cannot clean up the folder the parent is still using.
        close(fds[0]);
        auto store = KeyValueStore::open(dir.path(), "pitchvale");
        if (!store) _exit(2);
        for (uint32_t i = 0; i < 1000000; ++i) {
            if (!store->set(keyFor(i), valueFor(i))) _exit(3);
            // The number is sent after set() has returned true, so each one the parent receives
            // stands for a write that must survive.
            if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(4);
        }
        // Reached only if no kill arrives; the parent then sees a normal exit and fails the test.
        _exit(5);
    }
    // Needed for the loop below to end: while the parent held a writing end itself, reading would
    // wait for ever after the child's death.
    close(fds[1]);

    constexpr uint32_t kKillAfter = 40;
    // Signed, so that it can start at -1 and the first report, 0, is again the last one plus one.
    int64_t lastDone = -1;
    bool killed = false;
    uint32_t done = 0;
    while (readFull(fds[0], &done, sizeof done)) {
        EXPECT_EQ(static_cast<int64_t>(done), lastDone + 1);
        lastDone = done;
        // Entries count from 0, so the kill goes out when 39 arrives. The loop then continues
        // until the pipe ends, because the child may have finished and reported more writes before
        // it died.
        if (!killed && done + 1 >= kKillAfter) {
            kill(pid, SIGKILL);
            killed = true;
        }
    }
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    ASSERT_EQ(WTERMSIG(status), SIGKILL);
    ASSERT_GE(lastDone + 1, static_cast<int64_t>(kKillAfter));

    std::string error;
    auto store = KeyValueStore::open(dir.path(), "pitchvale", &error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(error, "");
    // A store cut off in mid-write must not be taken for a damaged one: it opens without an error
    // and without being moved aside.
    EXPECT_FALSE(store->movedAside().has_value());
    for (uint32_t i = 0; i <= static_cast<uint32_t>(lastDone); ++i) {
        EXPECT_EQ(store->get(keyFor(i)), valueFor(i)) << i;
    }
    // The write the kill interrupted is there whole or not at all.
    const auto keys = store->keys();
    // If the last report was 45, there are 46 reported entries, and a 47th may have been stored
    // but not yet reported. More than that is impossible, as the child writes one at a time.
    EXPECT_GE(keys.size(), static_cast<size_t>(lastDone + 1));
    EXPECT_LE(keys.size(), static_cast<size_t>(lastDone + 2));
    for (const auto& key : keys) {
        const auto value = store->get(key);
        ASSERT_TRUE(value.has_value()) << key;
        // The entry beyond the last report is covered too: each value is rebuilt from its own i,
        // so a half-written one would differ.
        EXPECT_EQ(*value, valueFor(value->at("i").get<uint32_t>())) << key;
        EXPECT_EQ(key, keyFor(value->at("i").get<uint32_t>()));
    }
    EXPECT_TRUE(store->set("after", true)) << store->lastError();
}

// --- damaged files ---------------------------------------------------------

std::string realDatabaseBytes() {
    // A store in a folder of its own, closed by the inner block before its file is read. The 200
    // values of 6000 letters make it over a megabyte, ample for the cuts made below.
    TempDir scratch;
    {
        auto store = KeyValueStore::open(scratch.path(), "pitchvale");
        for (uint32_t i = 0; i < 200; ++i) store->set(keyFor(i), valueFor(i));
    }
    return readBytes(scratch.path() / "pitchvale.sqlite");
}

// Repeatable noise from a linear congruential generator whose arithmetic wraps at 32 bits. The top
// byte is taken because the low bits of such a generator repeat after a short cycle.
std::string garbage(size_t size) {
    std::string bytes(size, '\0');
    uint32_t x = 12345;
    for (auto& c : bytes) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    return bytes;
}

struct DamageCase {
    const char* label;
    // A plain function, so the bytes are made when a test runs and not when the cases are
    // registered.
    std::string (*make)();
};

class KeyValueStoreDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(KeyValueStoreDamage, ReadWriteOpenMovesTheFileAsideAndStartsEmpty) {
    TempDir dir;
    const fs::path file = dir.path() / "pitchvale.sqlite";
    const std::string bytes = GetParam().make();
    writeBytes(file, bytes);

    std::string error;
    auto store = KeyValueStore::open(dir.path(), "pitchvale", &error);
    ASSERT_TRUE(store) << error;
    // The open succeeds and still fills in the error, so a caller learns of the loss although it
    // has a working store.
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;
    ASSERT_TRUE(store->movedAside().has_value());
    const fs::path aside = *store->movedAside();
    EXPECT_EQ(aside.parent_path(), dir.path());
    // rfind from position 0 can match only at the start, which makes this a test of the prefix;
    // the rest of the name is left open.
    EXPECT_EQ(aside.filename().string().rfind("pitchvale.sqlite.corrupt-", 0), 0u) << aside;
    EXPECT_EQ(readBytes(aside), bytes);

    EXPECT_TRUE(store->keys().empty());
    ASSERT_TRUE(store->set("userData", "fresh")) << store->lastError();
    // Closes the new store so that the next open reads what has reached the file.
    store.reset();

    store = KeyValueStore::open(dir.path(), "pitchvale", &error);
    ASSERT_TRUE(store) << error;
    // The string still held the damage message, so this also shows that a good open empties it.
    EXPECT_EQ(error, "");
    EXPECT_EQ(store->get("userData"), json("fresh"));
}

TEST_P(KeyValueStoreDamage, ReadOnlyOpenReportsAndLeavesTheFileAlone) {
    TempDir dir;
    const fs::path file = dir.path() / "rora2017.sqlite";
    const std::string bytes = GetParam().make();
    writeBytes(file, bytes);

    std::string error;
    EXPECT_EQ(KeyValueStore::open(dir.path(), "rora2017", &error, KeyValueStore::OpenMode::ReadOnly), nullptr);
    EXPECT_NE(error, "");
    // One name in the folder means no copy was set aside and no helper file was left.
    EXPECT_EQ(listing(dir.path()), std::set<std::string>{"rora2017.sqlite"});
    EXPECT_EQ(readBytes(file), bytes);
}

// The cases run from no database at all to a real one with a part missing. In headerThenGarbage
// the length 16 takes in the NUL that ends the literal, and the noise fills the file up to 8192
// bytes.
INSTANTIATE_TEST_SUITE_P(Files, KeyValueStoreDamage,
                         ::testing::Values(DamageCase{"garbage", [] { return garbage(8192); }},
                                           DamageCase{"shortGarbage", [] { return std::string("not a database"); }},
                                           DamageCase{
                                               "headerThenGarbage",
                                               [] { return std::string("SQLite format 3", 16) + garbage(8192 - 16); }},
                                           DamageCase{"truncatedRealDatabase",
                                                      [] {
                                                          std::string bytes = realDatabaseBytes();
                                                          // Keeps the first two fifths: the beginning is real,
                                                          // but it belongs to a longer file.
                                                          bytes.resize(bytes.size() * 2 / 5);
                                                          return bytes;
                                                      }},
                                           DamageCase{"realDatabaseWithAPageZeroed",
                                                      [] {
                                                          std::string bytes = realDatabaseBytes();
                                                          // Blanks the bytes from 4096 up to 12288 and keeps
                                                          // the length and the start of the file, so the
                                                          // header alone does not give the damage away.
                                                          std::fill(bytes.begin() + 4096, bytes.begin() + 3 * 4096,
                                                                    '\0');
                                                          return bytes;
                                                      }}),
                         [](const auto& p) { return std::string(p.param.label); });

TEST(KeyValueStoreDamage, TwoRecoveriesInOneSecondKeepBothFiles) {
    TempDir dir;
    const fs::path file = dir.path() / "pitchvale.sqlite";
    std::set<fs::path> asides;
    for (int round = 0; round < 2; ++round) {
        // The lengths 4096 and 4097 make the two broken files differ. The store of the first round
        // is closed when its round ends, before this overwrites its file.
        writeBytes(file, garbage(4096 + round));
        auto store = KeyValueStore::open(dir.path(), "pitchvale");
        ASSERT_TRUE(store && store->movedAside());
        asides.insert(*store->movedAside());
    }
    // Were the second file given the name of the first, the set would hold one path.
    EXPECT_EQ(asides.size(), 2u);
    for (const auto& aside : asides) EXPECT_TRUE(fs::exists(aside));
}

TEST(KeyValueStore, AFileThatCannotBeOpenedIsReportedAndLeftAlone) {
    TempDir dir;
    // A folder under the database's name cannot be opened as a file. That is a failure to open and
    // not damage, so nothing is moved aside.
    fs::create_directory(dir.path() / "pitchvale.sqlite");
    std::string error;
    EXPECT_EQ(KeyValueStore::open(dir.path(), "pitchvale", &error), nullptr);
    EXPECT_NE(error, "");
    EXPECT_EQ(listing(dir.path()), std::set<std::string>{"pitchvale.sqlite"});
}

// --- read-only -------------------------------------------------------------

TEST(KeyValueStoreReadOnly, AMissingStoreIsNothingAndNoFileIsMade) {
    TempDir dir;
    std::string error;
    EXPECT_EQ(KeyValueStore::open(dir.path(), "rora2017", &error, KeyValueStore::OpenMode::ReadOnly), nullptr);
    EXPECT_NE(error, "");
    EXPECT_TRUE(listing(dir.path()).empty());
}

TEST(KeyValueStoreReadOnly, ReadsAnExistingStoreAndNeverWritesIt) {
    TempDir dir;
    {
        auto store = openOrFail(dir.path(), "rora2017");
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->set("userData", "{\"x\":1}"));
    }
    const fs::path file = dir.path() / "rora2017.sqlite";
    const std::string before = readBytes(file);

    std::string error;
    auto store = KeyValueStore::open(dir.path(), "rora2017", &error, KeyValueStore::OpenMode::ReadOnly);
    ASSERT_TRUE(store) << error;
    EXPECT_TRUE(store->readOnly());
    EXPECT_EQ(store->get("userData"), json("{\"x\":1}"));
    EXPECT_FALSE(store->set("userData", "other"));
    EXPECT_NE(store->lastError(), "");
    EXPECT_EQ(store->get("userData"), json("{\"x\":1}"));
    // Closed before the folder is looked at, so that whatever closing might write or leave behind
    // is checked as well.
    store.reset();

    EXPECT_EQ(listing(dir.path()), std::set<std::string>{"rora2017.sqlite"});
    EXPECT_EQ(readBytes(file), before);
}

// --- data folder -----------------------------------------------------------

class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied, since the text getenv points to may change with the setenv
        // below.
        if (const char* old = std::getenv(name)) old_ = old;
        // Null removes the variable while an empty string sets it to nothing; the folder tests
        // need both.
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    // A second copy would restore the variable again, at a time of its own.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Held as a pointer, so the name must outlive the object; the tests pass literals.
    const char* name_;
    // Empty when the variable was not set, which differs from being set to an empty string: the
    // destructor then removes it.
    std::optional<std::string> old_;
};

struct DataDirCase {
    const char* label;
    bool withOverride;
    const char* xdg;       // relative to the temp folder; nullptr unset; "" empty; "rel" a relative value
    std::string expected;  // relative to the temp folder
};

class DataDirectory : public ::testing::TestWithParam<DataDirCase> {};

TEST_P(DataDirectory, ChoosesAndCreatesTheFolder) {
    TempDir dir;
    const auto& c = GetParam();
    std::string xdgValue;
    const char* xdg = c.xdg;
    // Null, the empty string and rel are passed on as they are. Any other value becomes an
    // absolute path in the temporary folder, so xdg turns into that folder's xdg, kept in xdgValue
    // while the test runs.
    if (xdg != nullptr && *xdg != '\0' && std::string(xdg) != "rel") {
        xdgValue = (dir.path() / xdg).string();
        xdg = xdgValue.c_str();
    }
    const std::string home = (dir.path() / "home").string();
    // HOME points into the temporary folder for all cases, so the fallback under .local/share does
    // not touch the real home.
    ScopedEnv homeEnv("HOME", home.c_str());
    ScopedEnv xdgEnv("XDG_DATA_HOME", xdg);

    std::optional<fs::path> override;
    // Two levels that do not exist yet, so the whole path has to be created. XDG_DATA_HOME is set
    // in that case too, which shows that the override wins, and it is used without pitchvale
    // added.
    if (c.withOverride) override = dir.path() / "given" / "deep";
    std::string error;
    const fs::path got = dataDirectory(override, &error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(got, dir.path() / c.expected);
    EXPECT_TRUE(fs::is_directory(got));
}

INSTANTIATE_TEST_SUITE_P(Choices, DataDirectory,
                         ::testing::Values(DataDirCase{"override", true, "xdg", "given/deep"},
                                           DataDirCase{"xdg", false, "xdg", "xdg/pitchvale"},
                                           DataDirCase{"xdgUnset", false, nullptr, "home/.local/share/pitchvale"},
                                           DataDirCase{"xdgEmpty", false, "", "home/.local/share/pitchvale"},
                                           DataDirCase{"xdgRelative", false, "rel", "home/.local/share/pitchvale"}),
                         [](const auto& p) { return std::string(p.param.label); });

TEST(DataDirectoryFailure, AFolderThatCannotBeMadeIsReported) {
    TempDir dir;
    writeBytes(dir.path() / "file", "x");
    std::string error;
    // The parent is an ordinary file, so no folder can be made in it. The test looks at the error
    // and leaves the returned path aside.
    dataDirectory(dir.path() / "file" / "inside", &error);
    EXPECT_NE(error, "");
}

}  // namespace
}  // namespace pv
