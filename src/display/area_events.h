#pragma once

#include <cstdint>

#include "display/screen.h"

namespace tamblin::display {

// The animation-area window asks to be painted: the whole draw buffer, sprite included, goes to
// `screen`, which the window lends for this call only.
void PaintAnimArea(Screen* screen);

// A left-button press at window point (x, y): the sprite's top-left corner moves to the area
// pixel shown there (the point divided by the zoom). The coordinates count as unsigned 16-bit
// numbers.
void ClickAnimArea(std::int32_t x, std::int32_t y);

}  // namespace tamblin::display
