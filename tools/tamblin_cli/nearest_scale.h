#pragma once

#include <cstdint>
#include <vector>

namespace tamblin::cli {

// Rows of 8-bit palette indices, top row first, width bytes a row.
struct IndexRows {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

// Scales down by nearest neighbour so that the longer side is at most max_side (1 or more): the
// longer side becomes max_side, the shorter one keeps the ratio (rounded down, at least 1), and
// each new pixel is the source pixel under its centre, so no colour is ever mixed. Rows that fit
// already come back as they are; nothing is scaled up.
IndexRows FitNearest(IndexRows rows, int max_side);

}  // namespace tamblin::cli
