#pragma once

#include <cstdint>

#include "common/bitmap_info.h"
#include "sprite/rectangles.h"
#include "sprite/surface.h"

namespace tamblin::display {

// The animation-area window's drawing side while it is held (the device context of the
// window). Present paints at once: it takes `rect` of the draw buffer `source`, already clipped
// to it and in surface pixels with y downward, looks every index up in `colours` and shows
// it at (zoom x, zoom y) with size zoom w x zoom h, each pixel an exact zoom x zoom block.
class Screen {
 public:
  virtual ~Screen() = default;
  virtual void Present(const sprite::Surface& source, const common::RgbQuad* colours,
                       const sprite::Rect& rect, std::int32_t zoom) = 0;
};

}  // namespace tamblin::display
