#pragma once
// A line of text in the game's main font, for the simple pages.
#include <string>

#include "platform/display/Node.hpp"

namespace pv::game {

Node* addText(Node& parent, const std::string& text, double x, double y, double w, double h, int size,
              uint32_t colour, bool bold);

}  // namespace pv::game
