#include "game/custom/Texts.hpp"

#include "game/custom/Controls.hpp"
#include "game/data/StaticKeyEngine.hpp"

namespace pv::game {

Node* addText(Node& parent, const std::string& text, double x, double y, double w, double h, int size,
              uint32_t colour, bool bold, const char* font) {
    auto* t = parent.make<CustomTextField>(w, h, text, font ? font : StaticKeyEngine::Vera, size, colour, bold);
    t->setPosition(x, y);
    t->setTouchable(false);
    return t;
}

}  // namespace pv::game
