/*
 * Holds the decisions of the training as plain functions without any display, so the screen only
 * acts on their results. `finishTraining` and `skipTraining` change the record they are given and
 * tell the caller whether to store it; `trainingRewardArgs` reads the record afterwards.
 */
#include "game/TrainingRules.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/data/UserData.hpp"
#include "game/remoting/RemoteMethods.hpp"

namespace pv::game {

TrainingVerdict trainingVerdict(unsigned step, int score, int requiredScore, bool out) {
    const std::string advice = "Use Power & Timing meter perfectly and Take " + std::to_string(requiredScore) + " Runs";
    // Tested before the general match, which would otherwise send a finished step 2 back to step
    // 2.
    if (step == 2 && score == requiredScore)
        return {3, "Congrats! You have completed Training Session\nNow you can start to play pitchvale", "Go", ""};
    if (score == requiredScore)
        return {2, "Perfect!\nYou played well and you are going to practice next level", "Next", ""};
    if (out) return {step, "Sorry You loss the wicket\n" + advice, "Try Again", "TrainingFailed"};
    if (score > 0) return {step, "Not bad at all\n" + advice, "Try Again", "TrainingFailed"};
    return {step, advice, "Try Again", "TrainingFailed"};
}

TrainingPay finishTraining(UserData& record) {
    const auto key = record.TROPHY_DATA.find("training");
    const bool held = key != record.TROPHY_DATA.end() && key->second;
    if (!record.FB_ID.empty() && !held) {
        record.SKIP_TRAIN = 1;
        // Adding stops at the largest 32-bit value instead of wrapping round to a small balance:
        // with 4294967200 stars there is room for 95, so 95 are added.
        const uint32_t room = std::numeric_limits<uint32_t>::max() - record.AVAILABLE_STARS;
        record.AVAILABLE_STARS += std::min(kTrainingStars, room);
        record.TROPHY_DATA["training"] = true;
        return TrainingPay::Reward;
    }
    // Guests and players already paid get no stars.
    return skipTraining(record) ? TrainingPay::FlagOnly : TrainingPay::Nothing;
}

bool skipTraining(UserData& record) {
    if (record.SKIP_TRAIN != 0) return false;
    record.SKIP_TRAIN = 1;
    return true;
}

std::vector<amf::Value> trainingRewardArgs(const UserData& record) {
    remoting::CareerReport report;
    report.played = 0;
    // The server takes each report's career high score as the player's best.
    report.highScore = std::isfinite(record.HIGH_SCORE) ? record.HIGH_SCORE : 0;
    report.starsEarned = kTrainingStars;
    return remoting::userScoreArgs(record, report);
}

}  // namespace pv::game
