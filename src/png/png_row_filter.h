#pragma once

#include <cstddef>
#include <cstdint>

namespace tamblin::png {

// Filters one row of PNG image data the way most writers do: each of the five filter types is
// tried and the one whose output bytes, read as signed numbers, have the smallest sum of
// absolute values wins (small differences are what the compressor then finds repeated).
//
// row holds row_bytes bytes of pixels of bpp bytes each; prior is the row above, row_bytes zeros
// for a picture's first row. out receives the filter type byte and the row_bytes filtered
// bytes; it may not overlap the other two.
void FilterRow(const std::uint8_t* row, const std::uint8_t* prior, std::size_t row_bytes,
               std::size_t bpp, std::uint8_t* out);

}  // namespace tamblin::png
