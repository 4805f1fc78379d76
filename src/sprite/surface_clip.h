#pragma once

#include <cstdint>

namespace tamblin::sprite {

// The part of a w x h rectangle at (x, y) that lies on a sw x sh surface, decided once per
// copy. Worked out in 64 bits, so any 32-bit position and size is safe, including positions
// that a wrapped step or a hostile settings file produced.
struct SurfaceClip {
  bool visible;            // false: nothing to draw, and no pointer may be formed
  std::int32_t x;          // first visible column
  std::int32_t y;          // first visible row
  std::int32_t w;          // visible columns, at least 1 when visible
  std::int32_t h;          // visible rows, at least 1 when visible
  std::int32_t cut_top;    // rows of the rectangle above the surface
  std::int32_t cut_left;   // columns left of the surface
  std::int32_t cut_right;  // columns right of the surface
};

// With a `scale` above 1 the surface is a window zoomed by it, sw x sh of its pixels: a column or
// row of the rectangle is visible when at least one of its window pixels is.
constexpr SurfaceClip ClipToSurface(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                                    std::int32_t sw, std::int32_t sh, std::int32_t scale = 1) {
  SurfaceClip clip{};
  // An empty or negative size (hostile settings) and an empty surface draw nothing; without
  // this a negative width would reach the row loops.
  if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0 || scale <= 0) return clip;
  const std::int64_t columns = (std::int64_t{sw} + scale - 1) / scale;
  const std::int64_t rows = (std::int64_t{sh} + scale - 1) / scale;
  const std::int64_t left = x;
  const std::int64_t top = y;
  const std::int64_t right = left + w;
  const std::int64_t bottom = top + h;
  if (left >= columns || top >= rows || right <= 0 || bottom <= 0) return clip;

  const std::int64_t visible_left = left < 0 ? 0 : left;
  const std::int64_t visible_top = top < 0 ? 0 : top;
  const std::int64_t visible_right = right > columns ? columns : right;
  const std::int64_t visible_bottom = bottom > rows ? rows : bottom;

  clip.visible = true;
  clip.x = static_cast<std::int32_t>(visible_left);
  clip.y = static_cast<std::int32_t>(visible_top);
  clip.w = static_cast<std::int32_t>(visible_right - visible_left);
  clip.h = static_cast<std::int32_t>(visible_bottom - visible_top);
  clip.cut_top = static_cast<std::int32_t>(visible_top - top);
  clip.cut_left = static_cast<std::int32_t>(visible_left - left);
  clip.cut_right = static_cast<std::int32_t>(right - visible_right);
  return clip;
}

}  // namespace tamblin::sprite
