#pragma once

#include <cstdint>
#include <vector>

namespace tamblin::cli {

// Rows of pixels (palette indices, or 32-bit colour words), top row first, width pixels a row.
template <typename Pixel>
struct PixelRows {
  int width = 0;
  int height = 0;
  std::vector<Pixel> pixels;
};
using IndexRows = PixelRows<std::uint8_t>;
using ColourRows = PixelRows<std::uint32_t>;

// Scales down by nearest neighbour so that the longer side is at most max_side (1 or more): the
// longer side becomes max_side, the shorter one keeps the ratio (rounded down, at least 1), and
// each new pixel is the source pixel under its centre, so no colour is ever mixed. Rows that fit
// already come back as they are; nothing is scaled up.
template <typename Pixel>
PixelRows<Pixel> FitNearest(PixelRows<Pixel> rows, int max_side);

extern template IndexRows FitNearest(IndexRows, int);
extern template ColourRows FitNearest(ColourRows, int);

}  // namespace tamblin::cli
