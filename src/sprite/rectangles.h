#pragma once

#include <cstdint>

namespace tamblin::sprite {

struct Rect {
  std::int32_t x;
  std::int32_t y;
  std::int32_t w;
  std::int32_t h;
};

// Merges when a corner of r1 lies strictly inside r2: the bounding box of both goes to `merged`.
// Otherwise `merged` is left untouched.
int MergeIfOverlap(const Rect& r1, const Rect& r2, Rect* merged);

}  // namespace tamblin::sprite
