/*
 * Cuts a rectangle down to the part that lies on a surface, and narrows 64-bit values to 32 bits.
 * Empty sizes and rectangles wholly outside are turned away first, so the edge arithmetic after
 * them has at least one visible column and row to work with.
 */
#include "sprite/surface_clip.h"

#include <limits>

namespace tamblin::sprite {

SurfaceClip ClipToSurface(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                          std::int32_t sw, std::int32_t sh) {
  SurfaceClip clip{};
  // An empty or negative size (hostile settings) and an empty surface draw nothing; without
  // this a negative width would reach the row loops.
  if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return clip;
  const std::int64_t left = x;
  const std::int64_t top = y;
  // In 32 bits this sum could overflow: x = 2147483647 with w = 10 must stay right of the surface,
  // not wrap to its left.
  const std::int64_t right = left + w;
  const std::int64_t bottom = top + h;
  if (left >= sw || top >= sh || right <= 0 || bottom <= 0) return clip;

  // Right and bottom edges are exclusive. With x = -3, w = 10 and sw = 5 the visible columns run
  // from 0 to 5: w = 5, cut_left = 3, cut_right = 2, together the full 10.
  const std::int64_t visible_left = left < 0 ? 0 : left;
  const std::int64_t visible_top = top < 0 ? 0 : top;
  const std::int64_t visible_right = right > sw ? sw : right;
  const std::int64_t visible_bottom = bottom > sh ? sh : bottom;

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

// Stops at the nearer end instead of wrapping: 3000000000 becomes 2147483647.
std::int32_t ClampToInt32(std::int64_t value) {
  constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  if (value < kMin) return static_cast<std::int32_t>(kMin);
  if (value > kMax) return static_cast<std::int32_t>(kMax);
  return static_cast<std::int32_t>(value);
}

}  // namespace tamblin::sprite
