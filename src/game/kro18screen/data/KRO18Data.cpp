/*
 * Defines the one shared record, constructed with the program's static objects.
 */
#include "game/kro18screen/data/KRO18Data.hpp"

namespace pv::game::kro18screen {

KRO18Data KRO18Data::key;

}  // namespace pv::game::kro18screen
