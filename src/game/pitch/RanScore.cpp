/*
 * Draws whole numbers between two bounds.
 */
#include "game/pitch/RanScore.hpp"

#include <cmath>

namespace pv::game::pitch {

int roundedScore(double random, int min, int max) {
    double v = random * (double(max) - double(min)) + double(min);
    // Halves go up for negatives too: -150.5 becomes -150, where std::round gives -151.
    return static_cast<int>(std::floor(v + 0.5));
}

int ranScore(Random& random, int min, int max) { return roundedScore(random.next(), min, max); }

}  // namespace pv::game::pitch
