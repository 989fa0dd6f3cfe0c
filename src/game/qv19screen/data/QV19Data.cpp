/*
 * Defines the one cup record that this mode's screens share.
 */
#include "game/qv19screen/data/QV19Data.hpp"

namespace pv::game::qv19screen {

QV19Data QV19Data::key;

}  // namespace pv::game::qv19screen
