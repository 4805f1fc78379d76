#pragma once

#include <cstdint>

#include "sprite/surface.h"

namespace tamblin::sprite {

// The two surfaces the sprite is drawn on, of one size, format and row order: `draw`, where
// frames are drawn and which is shown, and `clean`, the background without the sprite (its
// pixels are null when there is none).
struct DrawSurfaces {
  Surface draw;
  Surface clean;
};

// Two 8-bit surfaces of `width` x `height` whose rows are `width` bytes long.
constexpr DrawSurfaces IndexedSurfaces(std::uint8_t* draw, std::uint8_t* clean, std::int32_t width,
                                       std::int32_t height, std::int32_t orientation) {
  return {IndexedSurface(draw, width, height, orientation),
          IndexedSurface(clean, width, height, orientation)};
}

}  // namespace tamblin::sprite
