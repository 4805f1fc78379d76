/*
 * Joins two rectangles into their bounding box when a corner test passes, working in 64 bits and
 * coming back to 32 at the end. Both inputs are fully read before `merged` is written, so `merged`
 * may be one of them.
 */
#include "sprite/rectangles.h"

#include <algorithm>

#include "common/wrapping.h"

namespace tamblin::sprite {

namespace {

// Corners are worked out in 64 bits so that x + w of any rectangle is exact.
bool StrictlyInside(std::int64_t px, std::int64_t py, const Rect& r) {
  const std::int64_t right = static_cast<std::int64_t>(r.x) + r.w;
  const std::int64_t bottom = static_cast<std::int64_t>(r.y) + r.h;
  return r.x < px && px < right && r.y < py && py < bottom;
}

}  // namespace

int MergeIfOverlap(const Rect& r1, const Rect& r2, Rect* merged) {
  const std::int64_t left = r1.x;
  const std::int64_t top = r1.y;
  const std::int64_t right = left + r1.w;
  const std::int64_t bottom = top + r1.h;
  // Touching edges do not count, and swapping the arguments can change the answer: r1 (0, 0, 10,
  // 10) around r2 (2, 2, 3, 3) gives 0, while the small one as r1 merges.
  const bool overlap = StrictlyInside(left, top, r2) || StrictlyInside(right, top, r2) ||
                       StrictlyInside(left, bottom, r2) || StrictlyInside(right, bottom, r2);
  if (!overlap) return 0;

  const std::int64_t x = std::min<std::int64_t>(r1.x, r2.x);
  const std::int64_t y = std::min<std::int64_t>(r1.y, r2.y);
  const std::int64_t w = std::max<std::int64_t>(right, static_cast<std::int64_t>(r2.x) + r2.w) - x;
  const std::int64_t h = std::max<std::int64_t>(bottom, static_cast<std::int64_t>(r2.y) + r2.h) - y;
  merged->x = static_cast<std::int32_t>(x);
  merged->y = static_cast<std::int32_t>(y);
  merged->w = common::ClampToInt32(w);
  merged->h = common::ClampToInt32(h);
  return 1;
}

}  // namespace tamblin::sprite
