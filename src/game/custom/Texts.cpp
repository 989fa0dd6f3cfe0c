/*
 * Builds text nodes for pages and button labels, and reads or writes a text field found by its
 * name under a holder. The lookups go through dynamic_cast, so a missing child and a child of
 * another type are treated alike.
 */
#include "game/custom/Texts.hpp"

#include "game/custom/Controls.hpp"
#include "game/custom/Widgets.hpp"
#include "game/data/StaticKeyEngine.hpp"

namespace pv::game {

Node* addText(Node& parent, const std::string& text, double x, double y, double w, double h, int size, uint32_t colour,
              bool bold, const char* font) {
    auto* t = parent.make<CustomTextField>(w, h, text, font ? font : StaticKeyEngine::Vera, size, colour, bold);
    t->setPosition(x, y);
    t->setTouchable(false);
    return t;
}

std::unique_ptr<Node> raisedLabel(const std::string& text, const char* font, int size, double w, double h, double raise,
                                  TextField** made) {
    auto label = std::make_unique<Node>();
    label->setTouchable(false);
    auto* pad = label->make<Quad>(w, h + 2 * raise);  // never drawn: it only widens the box
    // With h 40 and raise 5 the pad spans -5 to 45, middle 20, while the text box spans -5 to 35,
    // middle 15: five units higher.
    pad->setY(-raise);
    pad->setVisible(false);
    auto* field = label->make<TextField>(w - 8, h, text, font, size, 0xFFFFFF);
    field->setAutoScale(true);  // a long name shrinks rather than being cut
    field->setPosition(4, -raise);
    if (made) *made = field;
    return label;
}

std::string textOf(const TextField* t) { return t ? t->text() : std::string{}; }

void setText(Node* holder, const std::string& part, const std::string& value) {
    if (!holder) return;
    if (auto* t = dynamic_cast<TextField*>(holder->getChildByName(part))) t->setText(value);
}

std::string textOf(const Node* holder, const std::string& part) {
    // Both branches have type const TextField*, so this calls the overload above, which turns null
    // into an empty string.
    return textOf(holder ? dynamic_cast<const TextField*>(holder->getChildByName(part)) : nullptr);
}

}  // namespace pv::game
