#pragma once

#include <cstdint>
#include <optional>

#include "sprite/rectangles.h"

namespace tamblin::sheet {

// The smallest rectangle of a w x h frame that holds every drawn pixel, or none when nothing
// is drawn; `is_drawn(x, y)` tells a drawn pixel from a transparent one (index 0 of an 8-bit
// frame, alpha 0 of an RGBA one).
template <typename IsDrawn>
std::optional<sprite::Rect> DrawnBounds(std::int32_t w, std::int32_t h, IsDrawn is_drawn) {
  std::int32_t left = w, right = -1, top = h, bottom = -1;
  for (std::int32_t y = 0; y < h; ++y) {
    for (std::int32_t x = 0; x < w; ++x) {
      if (!is_drawn(x, y)) continue;
      left = x < left ? x : left;
      right = x > right ? x : right;
      top = y < top ? y : top;
      bottom = y;
    }
  }
  if (right < 0) return std::nullopt;
  return sprite::Rect{left, top, right - left + 1, bottom - top + 1};
}

}  // namespace tamblin::sheet
