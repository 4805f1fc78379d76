#pragma once

#include <cstdint>

namespace tamblin::sheet {

// Where one frame's pixels lie on a sheet (x, y, w, h, rows top-down) and where they go in the
// frame's canvas (left, top). A rectangle the size of the canvas at (0, 0) is the frame whole;
// a smaller one is a trimmed frame, transparent around it.
struct FramePlacement {
  std::int32_t x;
  std::int32_t y;
  std::int32_t w;
  std::int32_t h;
  std::int32_t left;
  std::int32_t top;
};

}  // namespace tamblin::sheet
