#pragma once

#include <cstdint>

namespace tamblin::sprite {

struct Rect {
  std::int32_t x;
  std::int32_t y;
  std::int32_t w;
  std::int32_t h;
};

// 1 and the bounding box of both in `merged` when a corner of r1 lies strictly inside r2;
// otherwise 0 with `merged` untouched.
int MergeIfOverlap(const Rect& r1, const Rect& r2, Rect* merged);

}  // namespace tamblin::sprite
