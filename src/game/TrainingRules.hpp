#pragma once
// The training's rules apart from its page: the verdict of an attempt, and
// what finishing or skipping does to the player record.
#include <string>
#include <vector>

#include "platform/net/amf/Value.hpp"

namespace pv::game {

class UserData;

struct TrainingVerdict {
    unsigned nextStep;        // the step after the dialog's first button (3: finished)
    std::string text;         // the dialog's text, its lines joined by "\n"
    std::string firstButton;  // "Go", "Next" or "Try Again"
    std::string screenView;   // "TrainingFailed", or empty
};

// The first row that applies: step 2 done, step 1 done, out, some runs, nothing.
// Runs must match exactly: a four in step 1 is "Not bad at all".
TrainingVerdict trainingVerdict(unsigned step, int score, int requiredScore, bool out);

// What finishing the training paid.
enum class TrainingPay {
    Reward,    // a signed-in player's first finish: 100 stars and the "training" key
    FlagOnly,  // SKIP_TRAIN went from 0 to 1, nothing else
    Nothing,   // already done and already paid
};

inline constexpr unsigned kTrainingStars = 100;

// Finishing (step 2 done): the reward for a signed-in player without a true
// "training" key, else SKIP_TRAIN set. Store the record unless Nothing.
TrainingPay finishTraining(UserData& record);
// Skipping: SKIP_TRAIN set; true when it changed (store the record).
bool skipTraining(UserData& record);
// The reward's "pitchvale.updateUserScore": the player, no innings (zeros),
// the career high score in its place so the server's best is kept, the 100
// stars and the trophies holding "training".
std::vector<amf::Value> trainingRewardArgs(const UserData& record);

}  // namespace pv::game
