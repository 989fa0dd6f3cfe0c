#pragma once
#include "platform/runtime/Random.hpp"

namespace pv::game::pitch {

// random × (max − min) + min taken to the nearest integer, halves going up.
int roundedScore(double random, int min, int max);

// `ranScore`: one draw through roundedScore, so each end is half as likely as an
// inner value. Fielder heights and tournament targets use it.
int ranScore(Random& random, int min, int max);

}  // namespace pv::game::pitch
