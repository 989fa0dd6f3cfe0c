/*
 * Checks the plain data the game keeps: numbers cut down to 32-bit unsigned stores, the global
 * StaticKeyEngine values, the navigation strings, and the UserData record with its JSON text. The
 * conversion tests demand wrapping, while the record's reader refuses to wrap, so the two sets of
 * cases follow different rules. The record tests share the static UserData::key, which their
 * fixture resets around each test. Their usual path fills that record, turns it to text with
 * getDynamicData(), feeds text back through setDynamicData() and compares the resulting JSON. The
 * read cases name just the members that should change; the rest must keep their filled values.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "../support/CaseNames.hpp"
#include <nlohmann/json.hpp>

#include "game/data/EventName.hpp"
#include "game/data/StaticKeyEngine.hpp"
#include "game/data/Unsigned.hpp"
#include "game/data/UserData.hpp"

namespace pv::game {
namespace {

using nlohmann::json;

// --- unsigned stores -------------------------------------------------------

struct UnsignedCase {
    // May be negative, fractional, wider than 32 bits or not finite; the conversion must still
    // give a defined result.
    double in;
    uint32_t out;
};

class ToUnsigned : public ::testing::TestWithParam<UnsignedCase> {};

// The second conversion returns an optional, so comparing it with a plain number also demands that
// a value is present: NaN and the infinities must come out as 0, not as nothing.
TEST_P(ToUnsigned, CutsTheFractionAndWrapsAt32Bits) {
    EXPECT_EQ(toUnsigned(GetParam().in), GetParam().out) << GetParam().in;
    EXPECT_EQ(jsonToUnsigned(json(GetParam().in)), GetParam().out) << GetParam().in;
}

INSTANTIATE_TEST_SUITE_P(Values, ToUnsigned,
                         ::testing::Values(UnsignedCase{0, 0}, UnsignedCase{12.7, 12}, UnsignedCase{-0.5, 0},
                                           UnsignedCase{-1, 4294967295u}, UnsignedCase{-1.9, 4294967295u},
                                           UnsignedCase{4294967295.9, 4294967295u}, UnsignedCase{4294967296.0, 0},
                                           UnsignedCase{4294967297.0, 1}, UnsignedCase{-4294967297.0, 4294967295u},
                                           UnsignedCase{1e20, 1661992960u}, UnsignedCase{-1e20, 2632974336u},
                                           UnsignedCase{std::numeric_limits<double>::quiet_NaN(), 0},
                                           UnsignedCase{std::numeric_limits<double>::infinity(), 0},
                                           UnsignedCase{-std::numeric_limits<double>::infinity(), 0}),
                         [](const auto& p) { return "from" + pv::test::number(p.param.in); });

TEST(JsonToUnsigned, WholeNumbersWrapExactlyAndOtherKindsAreNothing) {
    EXPECT_EQ(jsonToUnsigned(json(4294967297ull)), 1u);
    EXPECT_EQ(jsonToUnsigned(json(18446744073709551615ull)), 4294967295u);
    EXPECT_EQ(jsonToUnsigned(json(int64_t{-1})), 4294967295u);
    // In two's complement -2^63 has just its top bit set, so the low 32 bits are 0.
    EXPECT_EQ(jsonToUnsigned(json(std::numeric_limits<int64_t>::min())), 0u);
    // Read as a double this would round to 2^53, whose low 32 bits are 0. A result of 1 shows that
    // whole numbers are wrapped as integers.
    EXPECT_EQ(jsonToUnsigned(json::parse("9007199254740993")), 1u);  // 2^53 + 1: not a double
    // Text that looks like a number, a boolean and null are not numbers in JSON. The empty result
    // lets a caller tell them from a real 0.
    for (const json& other : {json("5"), json(true), json(nullptr), json::object(), json::array()}) {
        EXPECT_FALSE(jsonToUnsigned(other).has_value()) << other;
    }
}

// --- StaticKeyEngine -------------------------------------------------------

TEST(StaticKeyEngine, StartsWithTheValuesOfAFreshRunAndResetsToThem) {
    // The first pass checks the values as the process holds them, the second checks what
    // resetForTests() restored. A test that ran earlier in the same process and left a field
    // changed would fail the first pass.
    for (int round = 0; round < 2; ++round) {
        const auto& k = StaticKeyEngine::key;
        EXPECT_TRUE(k.isTesting);
        EXPECT_EQ(k.APP_WIDTH, 0u);
        EXPECT_EQ(k.APP_HEIGHT, 0u);
        EXPECT_EQ(k.DEFAULT_WIDTH, 960u);
        EXPECT_EQ(k.DEFAULT_HEIGHT, 540u);
        EXPECT_EQ(k.ALIGN_TYPE, 1u);
        EXPECT_EQ(k.contentScaleFactor, 1.0);
        EXPECT_EQ(k.MAIN_ASSETMANAGER, nullptr);
        EXPECT_FALSE(k.IS_MUTE);
        EXPECT_EQ(k.preloader, nullptr);
        EXPECT_EQ(k.STAGE_WIDTH, 0u);
        EXPECT_EQ(k.STAGE_HEIGHT, 0u);
        EXPECT_EQ(k.LUMO_WIDTH, 0.0);
        EXPECT_EQ(k.LUMO_HEIGHT, 0.0);
        EXPECT_EQ(k.ONESINAL_SCREENKEY, "");
        EXPECT_FALSE(k.IS_OLD_USER);
        EXPECT_EQ(k.ONESIGNAL_MSG, "");
        EXPECT_EQ(k.DEVICE_OS, "");
        EXPECT_EQ(k.DEVICE_VERSION, "");
        EXPECT_FALSE(k.isMultiPlayerRunning);
        EXPECT_FALSE(k.isMultiPlayerJoinScreen);
        EXPECT_FALSE(k.isGameRunning);
        EXPECT_TRUE(k.IS_STAGE_ACTIVE);

        // Each value written here differs from the one checked above, so a reset that missed one
        // of these fields would fail the second pass. A new field should be added to both lists.
        auto& w = StaticKeyEngine::key;
        w.isTesting = false;
        w.APP_WIDTH = 800;
        w.ALIGN_TYPE = 2;
        w.contentScaleFactor = 2;
        w.IS_MUTE = true;
        w.LUMO_HEIGHT = 600;
        w.ONESINAL_SCREENKEY = "multiplayerTab";
        w.IS_OLD_USER = true;
        w.DEVICE_OS = "android";
        w.isGameRunning = true;
        w.IS_STAGE_ACTIVE = false;
        // The second pass ends here too, so the test leaves none of its own values behind.
        StaticKeyEngine::resetForTests();
    }
}

// EXPECT_STREQ compares characters, case included: the text of BluefishBMF starts with a small b
// although the constant's name does not.
TEST(StaticKeyEngine, FontNames) {
    EXPECT_STREQ(StaticKeyEngine::FlorencesansBlack, "FlorencesansBlack");
    EXPECT_STREQ(StaticKeyEngine::Font00222, "Font00222");
    EXPECT_STREQ(StaticKeyEngine::Bluefish, "Bluefish");
    EXPECT_STREQ(StaticKeyEngine::Vera, "Vera");
    EXPECT_STREQ(StaticKeyEngine::BluefishBMF, "bluefishBMF");
    EXPECT_STREQ(StaticKeyEngine::VeraBMF, "VeraBMF");
}

// Screens are steered by these texts. The container tests send literals such as "level_page"
// rather than the constants, so changing a string here means changing them as well.
TEST(EventName, NavigationStrings) {
    EXPECT_STREQ(EventName::MENU_PAGE, "menu_page");
    EXPECT_STREQ(EventName::LEVEL_PAGE, "level_page");
    EXPECT_STREQ(EventName::START_GAME, "start_game");
    EXPECT_STREQ(EventName::GO_KRO19, "kro19go");
    EXPECT_STREQ(EventName::GO_KRO18, "kro18go");
    EXPECT_STREQ(EventName::GO_QV_19, "goqv19");
    EXPECT_STREQ(EventName::GO_TEST_MATCH, "testmatchgo");
    EXPECT_STREQ(EventName::GO_TRAINING_SCREEN, "traing_screen");
    EXPECT_STREQ(EventName::GO_LIVE_SCREEN, "live_screen");
    EXPECT_STREQ(EventName::GO_MULTI_PLAYER_SCREEN, "multi_player_screen");
}

// --- UserData --------------------------------------------------------------

class UserDataTest : public ::testing::Test {
protected:
    // UserData::key is static and outlives a test. The reset before guards against what another
    // suite left, the one after keeps the filled values from leaking on.
    void SetUp() override { UserData::resetForTests(); }
    void TearDown() override { UserData::resetForTests(); }

    // Parsing throws on malformed text, so a record that writes bad JSON fails the test at this
    // point.
    static json stored() { return json::parse(UserData::key.getDynamicData()); }

    // Gives each of the 21 fields a value other than its initial one, so a field that is lost or
    // reset shows up. It takes the record as a parameter because the round trip also fills a
    // separate one to compare with.
    static void fillDistinct(UserData& u) {
        u.SKIP_TRAIN = 1;
        u.FB_ID = "1234567890";
        u.FB_NAME = "Ravi \"Rocket\" K\xC3\xBCmar";
        u.EMAIL_ID = "ravi@example.com";
        u.COUNTRY = "Pune, India";
        u.AVAILABLE_STARS = 4294967295u;
        u.TOTAL_RUNS = 1234;
        u.TOTAL_MATCH = 56;
        u.AVERAGE = 30.85;
        // As a double this is 0.30000000000000004, so a writer that keeps fewer than 17 digits
        // would alter it.
        u.STRIKE_RATE = 0.1 + 0.2;
        // A negative HIGH_SCORE is legal and the reader keeps its sign, while a negative
        // TOTAL_RUNS reads as 0.
        u.HIGH_SCORE = -87;
        u.TOTAL_SIXES = 40;
        u.TOTAL_FOURS = 120;
        u.TOTAL_FIFTIES = 7;
        u.TOTAL_HUNDRED = 1;
        u.TOTAL_WICKET = 40;
        u.TOTAL_INNINGS = 60;
        // Written with a fixed number of decimals this would come back as 0.
        u.TOTAL_BALL = 1e-300;
        u.TOTAL_MATCHWON = 33;
        u.TOTAL_TROPHY = 3;
        u.TROPHY_DATA = {{"kro19_5over_e", true}, {"qv19_2over", true}, {"training", true}};
    }
};

TEST_F(UserDataTest, TextOfAFreshRecordHasOneMemberPerField) {
    const json text = stored();
    ASSERT_TRUE(text.is_object());
    const std::vector<std::string> unsignedFields = {"SKIP_TRAIN", "AVAILABLE_STARS", "TOTAL_TROPHY"};
    const std::vector<std::string> textFields = {"FB_ID", "FB_NAME", "EMAIL_ID", "COUNTRY"};
    const std::vector<std::string> numberFields = {
        "TOTAL_RUNS",    "TOTAL_MATCH",   "AVERAGE",      "STRIKE_RATE",   "HIGH_SCORE", "TOTAL_SIXES",   "TOTAL_FOURS",
        "TOTAL_FIFTIES", "TOTAL_HUNDRED", "TOTAL_WICKET", "TOTAL_INNINGS", "TOTAL_BALL", "TOTAL_MATCHWON"};
    // 3 + 4 + 13 fields and TROPHY_DATA make 21 members. The count catches a member that is
    // written but missing from the lists above.
    EXPECT_EQ(text.size(), unsignedFields.size() + textFields.size() + numberFields.size() + 1);
    for (const auto& f : unsignedFields) {
        // The unsigned fields must be written as whole numbers; 0.0 would equal 0 in the next
        // check but fail this one.
        EXPECT_TRUE(text.at(f).is_number_integer()) << f;
        EXPECT_EQ(text.at(f), 0) << f;
    }
    for (const auto& f : textFields) EXPECT_EQ(text.at(f), "") << f;
    for (const auto& f : numberFields) {
        EXPECT_TRUE(text.at(f).is_number()) << f;
        EXPECT_EQ(text.at(f).get<double>(), 0.0) << f;
    }
    EXPECT_EQ(text.at("TROPHY_DATA"), json::object());
}

TEST_F(UserDataTest, RecordRoundTripsExactly) {
    fillDistinct(UserData::key);
    const std::string text = UserData::key.getDynamicData();
    EXPECT_EQ(stored().at("TROPHY_DATA"), (json{{"kro19_5over_e", true}, {"qv19_2over", true}, {"training", true}}));

    // Without this reset the record would still hold the values, and a reader that did nothing
    // would pass.
    UserData::resetForTests();
    ASSERT_TRUE(UserData::key.setDynamicData(text));
    UserData expected;
    fillDistinct(expected);
    EXPECT_EQ(UserData::key.getDynamicData(), text);
    // The doubles are compared exactly, with no tolerance, because the text must carry their full
    // precision.
    EXPECT_EQ(UserData::key.STRIKE_RATE, expected.STRIKE_RATE);
    EXPECT_EQ(UserData::key.TOTAL_BALL, expected.TOTAL_BALL);
    EXPECT_EQ(UserData::key.HIGH_SCORE, -87);
    EXPECT_EQ(UserData::key.FB_NAME, expected.FB_NAME);
    EXPECT_EQ(UserData::key.AVAILABLE_STARS, 4294967295u);
    EXPECT_EQ(UserData::key.TROPHY_DATA, expected.TROPHY_DATA);
}

// The JSON library throws by default when it writes a string that is not valid UTF-8, so the
// writer has to handle the bad byte itself. The test leaves open what replaces the byte and asks
// that the text reads back and the rest of the name survives.
TEST_F(UserDataTest, TextThatIsNotUtf8IsStillWritten) {
    UserData::key.FB_NAME = "bad \xFF name";
    const std::string text = UserData::key.getDynamicData();
    ASSERT_TRUE(UserData::key.setDynamicData(text));
    EXPECT_NE(UserData::key.FB_NAME.find("name"), std::string::npos);
}

// A false entry vanishes from the text, so after a round trip it cannot be told from one that was
// never set.
TEST_F(UserDataTest, TrophyEntriesThatAreNotTrueAreNotWritten) {
    UserData::key.TROPHY_DATA = {{"kro18_2over", true}, {"kro18_5over", false}};
    EXPECT_EQ(stored().at("TROPHY_DATA"), (json{{"kro18_2over", true}}));
}

// Each case starts from a record whose every field differs from its initial
// value, reads one text and says which fields must now hold what.
struct ReadCase {
    const char* label;
    std::string text;
    // What setDynamicData() returns. False marks the text as damaged, but sound members may still
    // have been taken from it.
    bool accepted;
    json changed;  // members of the record's text expected to differ from the filled record
};

class UserDataRead : public UserDataTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(UserDataRead, TakesWhatItShouldAndKeepsTheRest) {
    fillDistinct(UserData::key);
    // The expectation starts as the filled record's own text, so a member that the case does not
    // name must come out unchanged.
    json expected = stored();
    // Replaces the member whole. For TROPHY_DATA this means the trophies read take the place of
    // the filled ones and are not merged with them.
    for (const auto& [name, value] : GetParam().changed.items()) expected[name] = value;

    EXPECT_EQ(UserData::key.setDynamicData(GetParam().text), GetParam().accepted);
    const json after = stored();
    EXPECT_EQ(after, expected);
    for (const auto& [name, value] : GetParam().changed.items()) {
        // JSON equality treats 12 and 12.0 as the same number, so the kind is compared separately.
        EXPECT_EQ(after.at(name).type(), expected.at(name).type()) << name;  // unsigned stays a whole number
    }
}

// The reader treats 4294967297 as damage and stores 0, where toUnsigned() would give 1, yet
// 4294967295.5 is accepted because its whole part fits. A member of the wrong kind is skipped
// without refusing the text. In a text cut short, a number at the very end is dropped, since more
// digits might have followed: "notJson" loses its 5, while "trailingGarbage" keeps it because the
// brace closed the object. A text whose top level is not an object changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Texts, UserDataRead,
    ::testing::Values(
        ReadCase{"partial",
                 R"({"AVAILABLE_STARS": 500, "FB_NAME": "Asha"})",
                 true,
                 {{"AVAILABLE_STARS", 500u}, {"FB_NAME", "Asha"}}},
        ReadCase{"unknownMemberIgnored",
                 R"({"LEVEL_CLEARED": 9, "OLD_FIELD": {"x": 1}, "SKIP_TRAIN": 0})",
                 true,
                 {{"SKIP_TRAIN", 0u}}},
        ReadCase{"fractionCut",
                 R"({"AVAILABLE_STARS": 12.7, "TOTAL_TROPHY": 2.999})",
                 true,
                 {{"AVAILABLE_STARS", 12u}, {"TOTAL_TROPHY", 2u}}},
        // A number its field cannot hold is not wrapped into a plausible one: the
        // field takes its first-run value and the record counts as damaged.
        ReadCase{"beyondUnsignedReadsAsFirstRunValue",
                 R"({"AVAILABLE_STARS": 4294967297, "SKIP_TRAIN": -1})",
                 false,
                 {{"AVAILABLE_STARS", 0u}, {"SKIP_TRAIN", 0u}}},
        ReadCase{"negativeBalanceIsNoFortune",
                 R"({"AVAILABLE_STARS": -1, "FB_NAME": "Asha"})",
                 false,
                 {{"AVAILABLE_STARS", 0u}, {"FB_NAME", "Asha"}}},
        ReadCase{"negativeFractionalBalance",
                 R"({"AVAILABLE_STARS": -7.5, "TOTAL_TROPHY": 1e12})",
                 false,
                 {{"AVAILABLE_STARS", 0u}, {"TOTAL_TROPHY", 0u}}},
        ReadCase{"largestBalanceIsKept",
                 R"({"AVAILABLE_STARS": 4294967295, "TOTAL_TROPHY": 4294967295.5})",
                 true,
                 {{"AVAILABLE_STARS", 4294967295u}, {"TOTAL_TROPHY", 4294967295u}}},
        ReadCase{"negativeTotalsReadAsZero",
                 R"({"TOTAL_RUNS": -50, "STRIKE_RATE": -1.5, "HIGH_SCORE": -45})",
                 false,
                 {{"TOTAL_RUNS", 0.0}, {"STRIKE_RATE", 0.0}, {"HIGH_SCORE", -45.0}}},
        ReadCase{"nestedFarTooDeepKeepsTheTopMembers",
                 (std::string(R"({"AVAILABLE_STARS": 7, "OLD": )") + std::string(100000, '[') +
                  std::string(100000, ']') + "}"),
                 false,
                 {{"AVAILABLE_STARS", 7u}}},
        // A text that does not parse whole is refused, but each member that reads on its own is taken.
        ReadCase{"numberBeyondDoubleSkipsOnlyItsMember",
                 R"({"TOTAL_RUNS": 12.7, "AVERAGE": 1e400, "HIGH_SCORE": -45})",
                 false,
                 {{"TOTAL_RUNS", 12.7}, {"HIGH_SCORE", -45.0}}},
        ReadCase{"cutShortKeepsTheWholeMembers",
                 R"({"AVAILABLE_STARS": 7, "FB_NAME": "Asha", "TROPHY_DATA": {"training": true})",
                 false,
                 {{"AVAILABLE_STARS", 7u}, {"FB_NAME", "Asha"}, {"TROPHY_DATA", {{"training", true}}}}},
        ReadCase{
            "cutShortInANumberSkipsIt", R"({"AVAILABLE_STARS": 7, "TOTAL_RUNS": 12)", false, {{"AVAILABLE_STARS", 7u}}},
        ReadCase{
            "cutShortInATextSkipsIt", R"({"AVAILABLE_STARS": 7, "FB_NAME": "As)", false, {{"AVAILABLE_STARS", 7u}}},
        ReadCase{"badByteKeepsTheRestOfTheText",
                 "{\"FB_NAME\": \"A\xffsha\", \"AVAILABLE_STARS\": 7}",
                 false,
                 {{"FB_NAME", "A\xEF\xBF\xBDsha"}, {"AVAILABLE_STARS", 7u}}},
        ReadCase{"numbersAsNumbers",
                 R"({"TOTAL_RUNS": 12.7, "HIGH_SCORE": -45})",
                 true,
                 {{"TOTAL_RUNS", 12.7}, {"HIGH_SCORE", -45.0}}},
        ReadCase{"wrongKindsSkipped",
                 R"({"AVAILABLE_STARS": "100", "SKIP_TRAIN": true, "FB_ID": 5, "TOTAL_RUNS": null,
                     "HIGH_SCORE": "12", "COUNTRY": ["x"], "TROPHY_DATA": [1]})",
                 true, json::object()},
        ReadCase{"trophiesReplacedByTheTrueOnes",
                 R"({"TROPHY_DATA": {"kro18_10over": true, "a": false, "b": "true", "c": 1, "d": null}})",
                 true,
                 {{"TROPHY_DATA", {{"kro18_10over", true}}}}},
        ReadCase{"emptyTrophies", R"({"TROPHY_DATA": {}})", true, {{"TROPHY_DATA", json::object()}}},
        ReadCase{"emptyObject", "{}", true, json::object()},
        ReadCase{"notJson", "{\"AVAILABLE_STARS\": 5", false, json::object()},
        ReadCase{"emptyText", "", false, json::object()},
        ReadCase{"array", R"([{"AVAILABLE_STARS": 5}])", false, json::object()},
        ReadCase{"number", "42", false, json::object()}, ReadCase{"null", "null", false, json::object()},
        ReadCase{"trailingGarbage", R"({"AVAILABLE_STARS": 5} x)", false, {{"AVAILABLE_STARS", 5u}}}),
    [](const auto& p) { return std::string(p.param.label); });

TEST_F(UserDataTest, StoredFractionIsWrittenBackWhole) {
    ASSERT_TRUE(UserData::key.setDynamicData(R"({"AVAILABLE_STARS": 12.7})"));
    EXPECT_EQ(UserData::key.AVAILABLE_STARS, 12u);
    const std::string text = UserData::key.getDynamicData();
    // The comma shows that the number ends after 12, so 12.0 and 12.7 both fail. The search relies
    // on compact text and on another member following this one.
    EXPECT_NE(text.find("\"AVAILABLE_STARS\":12,"), std::string::npos) << text;
}

}  // namespace
}  // namespace pv::game
