#pragma once

#include <cstddef>
#include <cstdint>

namespace tamblin::picture {

// Undoes one PNG filter on a row of row_bytes bytes. Each byte was stored as the difference to
// a prediction from the byte bpp places to its left (a), the byte above (b) and the byte above
// that left one (c), by the row's filter type: 0 none, 1 a, 2 b, 3 the mean of a and b rounded
// down, 4 the Paeth predictor (of a, b and c the one closest to a + b - c, ties to a, then b).
// Bytes left of the row and the row above the first row count as zeros. bpp is the bytes per
// whole pixel, at least 1.
//
// src holds the filtered row, dst receives the reconstructed one (it may be src itself, but may
// not overlap it otherwise); prior is the reconstructed row above, or null for the first row of
// a picture or Adam7 pass. Nothing outside the three rows is read or written, but for one case:
// three-byte pixels unfiltered in place (dst == src) read the byte after the row and after the
// row above, and write the first back as it was. False for a filter type above 4.
bool UnfilterRow(std::uint8_t filter, const std::uint8_t* src, std::uint8_t* dst,
                 const std::uint8_t* prior, std::size_t row_bytes, std::size_t bpp);

}  // namespace tamblin::picture
