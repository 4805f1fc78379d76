#pragma once

#include <cstddef>
#include <cstdint>

namespace tamblin::png {

// Undoes one PNG filter on a row of row_bytes bytes. Each byte was stored as the difference to
// a prediction from the byte bpp places to its left (a), the byte above (b) and the byte above
// that left one (c), by the row's filter type: 0 none, 1 a, 2 b, 3 the mean of a and b rounded
// down, 4 the Paeth predictor (of a, b and c the one closest to a + b - c, ties to a, then b).
// Bytes left of the row and the row above the first row count as zeros. bpp is the bytes per
// whole pixel, 1 to 8.
//
// src holds the filtered row, dst receives the reconstructed one; prior is the reconstructed row
// above, or null for the first row of a picture or Adam7 pass. dst may be src itself, or lie
// below it overlapping it (a row moved down in place), or apart from it; prior lies apart from
// dst. Nothing outside the three rows is read or written. False for a filter type above 4.
//
// The work is done by the fastest instruction set the processor has (png_unfilter_isa.h).
bool UnfilterRow(std::uint8_t filter, const std::uint8_t* src, std::uint8_t* dst,
                 const std::uint8_t* prior, std::size_t row_bytes, std::size_t bpp);

// The same for a row of `pixels` RGB pixels (three bytes each), reconstructed straight into
// RGBA pixels of alpha 255: prior is the RGBA row above (its alpha unread), or null. dst may lie
// below src as long as src - dst is at least `pixels` (every pixel is read before the four bytes
// written for it reach a byte not yet read), or apart from it. False for a filter type above 4.
bool UnfilterRgbRowToRgba(std::uint8_t filter, const std::uint8_t* src, std::uint8_t* dst,
                          const std::uint8_t* prior, std::size_t pixels);

}  // namespace tamblin::png
