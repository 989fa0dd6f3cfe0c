// The training's verdict table and what finishing or skipping does to the record.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/TrainingRules.hpp"
#include "game/data/UserData.hpp"

using namespace pv::game;

namespace {

// Checks the training's rules without a screen: a table of attempts goes through trainingVerdict,
// then finishTraining and skipTraining work on the shared record UserData::key. The verdict cases
// are plain input and output and leave no state behind. The reward cases all use that one record,
// so it is reset before and after each of them. Such a case signs the player in or not, sets stars
// or trophies, finishes or skips, and reads the record back. The last case also reads the
// arguments of the server report, which are built from the record after finishing.
const std::string kAdvice6 = "Use Power & Timing meter perfectly and Take 6 Runs";
const std::string kAdvice4 = "Use Power & Timing meter perfectly and Take 4 Runs";

struct VerdictCase {
    const char* name;
    unsigned step;
    int score;
    bool out;
    unsigned next;
    std::string text;
    std::string button;
    std::string view;
};

class Verdicts : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(Verdicts, FirstRowThatApplies) {
    const VerdictCase& c = GetParam();
    // The row holds no required score, as it follows from the step: 6 in step 1, 4 in step 2.
    // SixInStepTwo thus asks for trainingVerdict(2, 6, 4, false) and expects step 2 again, because
    // more runs than asked for do not pass.
    const TrainingVerdict v = trainingVerdict(c.step, c.score, c.step == 1 ? 6 : 4, c.out);
    EXPECT_EQ(v.nextStep, c.next);
    EXPECT_EQ(v.text, c.text);
    EXPECT_EQ(v.firstButton, c.button);
    EXPECT_EQ(v.screenView, c.view);
}

const std::string kCongrats = "Congrats! You have completed Training Session\nNow you can start to play pitchvale";
const std::string kPerfect = "Perfect!\nYou played well and you are going to practice next level";

// Bowled and MissedOrNoZone both score 0 in step 1, so only the out flag chooses between the
// wicket text and the bare advice. Next step 3 stands for a finished training. The row names
// become test names and must stay unique, with letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    Table, Verdicts,
    ::testing::Values(
        VerdictCase{"StepTwoDone", 2, 4, false, 3, kCongrats, "Go", ""},
        VerdictCase{"StepOneDone", 1, 6, false, 2, kPerfect, "Next", ""},
        VerdictCase{"FourInStepOne", 1, 4, false, 1, "Not bad at all\n" + kAdvice6, "Try Again", "TrainingFailed"},
        VerdictCase{"SixInStepTwo", 2, 6, false, 2, "Not bad at all\n" + kAdvice4, "Try Again", "TrainingFailed"},
        VerdictCase{"OneInStepOne", 1, 1, false, 1, "Not bad at all\n" + kAdvice6, "Try Again", "TrainingFailed"},
        VerdictCase{"Bowled", 1, 0, true, 1, "Sorry You loss the wicket\n" + kAdvice6, "Try Again", "TrainingFailed"},
        VerdictCase{"CaughtInStepTwo", 2, 0, true, 2, "Sorry You loss the wicket\n" + kAdvice4, "Try Again",
                    "TrainingFailed"},
        VerdictCase{"MissedOrNoZone", 1, 0, false, 1, kAdvice6, "Try Again", "TrainingFailed"},
        VerdictCase{"NoZoneInStepTwo", 2, 0, false, 2, kAdvice4, "Try Again", "TrainingFailed"}),
    [](const ::testing::TestParamInfo<VerdictCase>& i) { return std::string(i.param.name); });

class Reward : public ::testing::Test {
protected:
    void SetUp() override { UserData::resetForTests(); }
    void TearDown() override { UserData::resetForTests(); }
    UserData& record = UserData::key;
    void signIn() {
        record.FB_ID = "fb_1";
        record.FB_NAME = "Asha";
        record.EMAIL_ID = "asha@example.com";
        record.COUNTRY = "IN";
    }
};

TEST_F(Reward, ASignedInPlayerIsPaidOnce) {
    signIn();
    // Starting from 7 shows that the pay is added to the balance, not written over it: 7 + 100 =
    // 107.
    record.AVAILABLE_STARS = 7;
    EXPECT_EQ(finishTraining(record), TrainingPay::Reward);
    EXPECT_EQ(record.SKIP_TRAIN, 1u);
    EXPECT_EQ(record.AVAILABLE_STARS, 107u);
    EXPECT_TRUE(record.TROPHY_DATA.at("training"));
    EXPECT_EQ(record.TOTAL_TROPHY, 0u);  // the key is no tournament trophy
    EXPECT_EQ(finishTraining(record), TrainingPay::Nothing);
    EXPECT_EQ(record.AVAILABLE_STARS, 107u);
}

TEST_F(Reward, AKeyFromTheServerSetsOnlyTheFlag) {
    signIn();
    // The trophy key alone holds back the pay, even though the training flag is not set yet.
    record.TROPHY_DATA["training"] = true;
    EXPECT_EQ(finishTraining(record), TrainingPay::FlagOnly);
    EXPECT_EQ(record.SKIP_TRAIN, 1u);
    EXPECT_EQ(record.AVAILABLE_STARS, 0u);
    // A false entry is no key.
    UserData::resetForTests();
    signIn();
    record.TROPHY_DATA["training"] = false;
    EXPECT_EQ(finishTraining(record), TrainingPay::Reward);
}

TEST_F(Reward, APlayerNotSignedInOnlyGetsTheFlag) {
    EXPECT_EQ(finishTraining(record), TrainingPay::FlagOnly);
    EXPECT_EQ(record.SKIP_TRAIN, 1u);
    EXPECT_EQ(record.AVAILABLE_STARS, 0u);
    // No key is written here, so finishing without an account does not mark the reward as paid.
    EXPECT_TRUE(record.TROPHY_DATA.empty());
    EXPECT_EQ(finishTraining(record), TrainingPay::Nothing);
}

TEST_F(Reward, SkippingSetsTheFlagOnceAndPaysNothing) {
    signIn();
    // The result tells whether this call set the flag, hence true and then false.
    EXPECT_TRUE(skipTraining(record));
    EXPECT_FALSE(skipTraining(record));
    EXPECT_EQ(record.SKIP_TRAIN, 1u);
    EXPECT_EQ(record.AVAILABLE_STARS, 0u);
    EXPECT_TRUE(record.TROPHY_DATA.empty());
}

TEST_F(Reward, AFullBalanceDoesNotWrapAround) {
    signIn();
    // This is 15 below the 32-bit maximum, so a plain addition of 100 would wrap to 84. The
    // balance stops at the maximum instead, and the call still counts as a reward.
    record.AVAILABLE_STARS = 0xFFFFFFF0u;
    EXPECT_EQ(finishTraining(record), TrainingPay::Reward);
    EXPECT_EQ(record.AVAILABLE_STARS, 0xFFFFFFFFu);
}

TEST_F(Reward, TheReportKeepsTheCareerHighScore) {
    signIn();
    record.HIGH_SCORE = -57;  // 57 not out
    record.TROPHY_DATA["kro19_5over_e"] = true;
    // Finishing has to come before the arguments are built, because the trophy text must already
    // hold the new "training" key.
    finishTraining(record);
    const auto args = trainingRewardArgs(record);
    ASSERT_EQ(args.size(), 18u);
    EXPECT_EQ(args[0].asString(), "fb_1");
    EXPECT_EQ(args[1].asString(), "Asha");
    EXPECT_EQ(args[2].asString(), "asha@example.com");
    EXPECT_EQ(args[3].asString(), "IN");
    // Indices 4 to 15 are 0 except index 10, the high score. The message counts from one, so a
    // wrong index 4 is reported as place 5.
    for (size_t i = 4; i < 16; ++i) {
        if (i == 10) continue;
        EXPECT_EQ(args[i].asNumber(), 0) << "place " << i + 1;
    }
    EXPECT_EQ(args[10].asNumber(), -57);  // the server's best innings is not wiped
    EXPECT_EQ(args[16].asNumber(), 100);
    // The trophies travel as JSON text. Comparing parsed values keeps the test independent of key
    // order and spacing, and shows that the older trophy is kept beside the new one.
    const auto trophies = nlohmann::json::parse(args[17].asString());
    EXPECT_EQ(trophies, (nlohmann::json{{"kro19_5over_e", true}, {"training", true}}));
}

}  // namespace
