#pragma once

#include <cstdint>

namespace tamblin::display {

// Where the previous ComposeFrame drew the sprite; 0, 0 at program start and kept from one
// playback to the next.
extern std::int32_t old_x;
extern std::int32_t old_y;

// One step's picture: restores the background where the sprite was, draws frame `frame_no` at
// (`pos_x`, `pos_y`) and shows the changed rectangles, merged when they overlap.
void ComposeFrame();

}  // namespace tamblin::display
