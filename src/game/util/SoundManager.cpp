#include "game/util/SoundManager.hpp"

namespace pv::game {
SoundManager SoundManager::key;
}
