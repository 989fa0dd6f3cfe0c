#pragma once
// A line of text for the simple pages, in the game's main font unless another is named.
#include <memory>
#include <string>

#include "platform/display/Node.hpp"

namespace pv {
class TextField;
}

namespace pv::game {

Node* addText(Node& parent, const std::string& text, double x, double y, double w, double h, int size, uint32_t colour,
              bool bold, const char* font = nullptr);

// A button's label drawn `raise` units above the centre of the button: the
// button centres its label's box, so an unseen pad below the text moves the
// centre. A long text shrinks. `made`, when given, receives the text field.
std::unique_ptr<Node> raisedLabel(const std::string& text, const char* font, int size, double w, double h, double raise,
                                  TextField** made = nullptr);

// What a text field shows; empty for none.
std::string textOf(const TextField* t);
// The text field named `part` under `holder`: set (nothing when either is
// missing) or read (empty then).
void setText(Node* holder, const std::string& part, const std::string& value);
std::string textOf(const Node* holder, const std::string& part);

}  // namespace pv::game
