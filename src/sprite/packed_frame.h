#pragma once

// The packed frame form of 8-bit frames: run-length rows, written and drawn by the 8-bit frame
// drawer (indexed_drawer.h), whose transparent pixels (index 0) become skip runs.
//
// A packed frame has no header and no trailer: it is `height` row records back to back, in the
// surfaces' row order (top row first when the orientation is negative, bottom row first
// otherwise). Its length is stored nowhere; a reader finds each row's end from the frame width.
//
// A row record is a sequence of runs whose counts add up to exactly the frame width; no run
// crosses into the next row and there is no end-of-row mark. A run is
//
//   byte 0      count   unsigned, pixels covered, 1 .. width
//   byte 1      kind    0: skip run, transparent pixels, nothing follows
//                       1: copy run, `count` pixel bytes follow (the reader takes any non-zero
//                          kind as a copy run)
//   bytes 2..   pixels  copy runs only: the palette indices left to right, all non-zero
//
// Runs are maximal: a new run starts exactly where the pixels change between 0 and non-zero, so
// skip and copy runs alternate within a row; a row may start with either. Counts are one byte,
// so a row holds at most 255 pixels (frames are cut at most 253 wide in pack mode).
//
// Sizes: a skip run takes 2 bytes, a copy run of n pixels n + 2. A pixel adds at most 3 bytes,
// so a frame packs into at most 3 x width x height bytes. Example, width 6:
//   pixels 0 0 7 7 7 0  ->  02 00  03 01 07 07 07  01 00

#include <cstddef>
#include <cstdint>

#include "sprite/surface.h"

namespace tamblin::sprite {

inline constexpr std::uint8_t kSkipRun = 0;
inline constexpr std::uint8_t kCopyRun = 1;

// Widest row the packed form can hold.
inline constexpr std::int32_t kMaxPackedWidth = 255;

// The most bytes a w x h frame packs into.
constexpr std::size_t PackedSizeBound(std::int32_t w, std::int32_t h) {
  return w <= 0 || h <= 0 ? 0 : 3 * static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
}

// Packs one row of `width` pixels (1 to 255) into `out`, which must hold 3 x width bytes;
// returns the end of what was written.
std::uint8_t* PackRow(const std::uint8_t* pixels, std::int32_t width, std::uint8_t* out);

// Packs `rows` rows of `width` pixels (1 to 255) into `out`, which must hold
// PackedSizeBound(width, rows) bytes: the first row at `first_row`, each next one `row_step`
// bytes on. Returns the bytes written.
std::size_t PackRows(const std::uint8_t* first_row, std::ptrdiff_t row_step, std::int32_t width,
                     std::int32_t rows, std::uint8_t* out);

// Row routine of packed frames, no clipping of its own: steps over the first `skip_rows` row
// records at `src`, then draws `rows` rows. Of each row's skip_left + width + skip_right pixel
// positions (the frame's full width) the first skip_left are passed over, the next `width` are
// drawn from `dst` on, the rest are passed over; dst moves on by dst_skip after each row.
// Nothing happens when rows or width is 0 or less. Reads exactly the row records it steps over
// or draws, never beyond them.
void PackedCopyRows(const std::uint8_t* src, std::uint8_t* dst, std::int32_t rows,
                    std::int32_t width, std::int32_t skip_rows, std::int32_t skip_left,
                    std::int32_t skip_right, std::int32_t dst_skip);

// Draws a packed fw x fh frame onto the 8-bit surface `target` at column x, memory row y,
// clipped at all four edges while it decodes.
void BlitPackedClipped(const std::uint8_t* src, std::int32_t fw, std::int32_t fh,
                       const Surface& target, std::int32_t x, std::int32_t y);

}  // namespace tamblin::sprite
