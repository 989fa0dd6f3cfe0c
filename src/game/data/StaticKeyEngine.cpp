#include "game/data/StaticKeyEngine.hpp"

namespace pv::game {

// Constant-initialised, so it is whole before any other static is built.
constinit StaticKeyEngine StaticKeyEngine::key{};

void StaticKeyEngine::resetForTests() { key = StaticKeyEngine{}; }

}  // namespace pv::game
