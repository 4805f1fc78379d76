#pragma once

#include <cstdint>

namespace tamblin::sprite {

// The part of a w x h rectangle at (x, y) (memory rows) that lies on a sw x sh surface, decided
// once per blit. Worked out in 64 bits, so any 32-bit position and size is safe, including
// positions that a wrapped step or a hostile settings file produced.
struct SurfaceClip {
  bool visible;            // false: nothing to draw, and no pointer may be formed
  std::int32_t x;          // first visible surface column
  std::int32_t y;          // first visible memory row
  std::int32_t w;          // visible columns, at least 1 when visible
  std::int32_t h;          // visible rows, at least 1 when visible
  std::int32_t cut_top;    // rows of the rectangle above the surface
  std::int32_t cut_left;   // columns left of the surface
  std::int32_t cut_right;  // columns right of the surface
};

SurfaceClip ClipToSurface(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                          std::int32_t sw, std::int32_t sh);

// Clamps a 64-bit coordinate into 32 bits. Exact for visibility: a value beyond either end lies
// off every surface, and so does the clamped one.
std::int32_t ClampToInt32(std::int64_t value);

}  // namespace tamblin::sprite
