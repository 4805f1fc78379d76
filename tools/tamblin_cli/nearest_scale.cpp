/*
 * Shrinks a picture by copying whole source pixels, never blending them, which lets palette
 * indices go through the same code as colour words. The new size is worked out first, then a table
 * of source columns that every row reuses.
 */
#include "nearest_scale.h"

#include <algorithm>

namespace tamblin::cli {

template <typename Pixel>
PixelRows<Pixel> FitNearest(PixelRows<Pixel> rows, int max_side) {
  const std::int64_t longer = std::max(rows.width, rows.height);
  // Past this test longer is at least 2, so the divisions below cannot divide by zero.
  if (max_side < 1 || longer <= max_side) return rows;
  PixelRows<Pixel> scaled;
  // In 64 bits: a side times max_side may pass 2^31.
  scaled.width =
      static_cast<int>(std::max<std::int64_t>(1, rows.width * std::int64_t{max_side} / longer));
  scaled.height =
      static_cast<int>(std::max<std::int64_t>(1, rows.height * std::int64_t{max_side} / longer));
  scaled.pixels.resize(static_cast<std::size_t>(scaled.width) * scaled.height);
  std::vector<std::size_t> source_x(static_cast<std::size_t>(scaled.width));
  // With 5 columns shrunk to 2, x = 0 gives 5 / 4 = 1 and x = 1 gives 15 / 4 = 3.
  for (int x = 0; x < scaled.width; ++x) {
    // The centre of new pixel x, (x + 1/2) * width / new width, in whole numbers.
    source_x[x] = static_cast<std::size_t>((2 * std::int64_t{x} + 1) * rows.width /
                                           (2 * std::int64_t{scaled.width}));
  }
  for (int y = 0; y < scaled.height; ++y) {
    const std::int64_t sy =
        (2 * std::int64_t{y} + 1) * rows.height / (2 * std::int64_t{scaled.height});
    const Pixel* from = &rows.pixels[static_cast<std::size_t>(sy) * rows.width];
    Pixel* to = &scaled.pixels[static_cast<std::size_t>(y) * scaled.width];
    for (int x = 0; x < scaled.width; ++x) to[x] = from[source_x[x]];
  }
  return scaled;
}

template IndexRows FitNearest(IndexRows, int);
template ColourRows FitNearest(ColourRows, int);

}  // namespace tamblin::cli
