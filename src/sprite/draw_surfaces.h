#pragma once

#include <cstdint>

namespace tamblin::sprite {

// The two 8-bit surfaces the sprite is drawn on, as the blitters see them: `height` rows of
// `width` bytes (a multiple of 4, so also the row distance), rows in memory bottom-up when
// `orientation` is +1 and top-down when it is -1.
struct DrawSurfaces {
  std::uint8_t* draw_bits;   // where frames are drawn; null: nothing is drawn
  std::uint8_t* clean_bits;  // the background without the sprite; null: none
  std::int32_t width;
  std::int32_t height;
  std::int32_t orientation;
};

}  // namespace tamblin::sprite
