/*
 * Defines the one shared record, constructed with the program's static objects.
 */
#include "game/kro19screen/data/KRO19Data.hpp"

namespace pv::game::kro19screen {

KRO19Data KRO19Data::key;

}  // namespace pv::game::kro19screen
