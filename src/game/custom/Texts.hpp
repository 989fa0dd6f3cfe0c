#pragma once
// A line of text for the simple pages, in the game's main font unless another is named.
#include <string>

#include "platform/display/Node.hpp"

namespace pv::game {

Node* addText(Node& parent, const std::string& text, double x, double y, double w, double h, int size,
              uint32_t colour, bool bold, const char* font = nullptr);

}  // namespace pv::game
