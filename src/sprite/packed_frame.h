#pragma once

// The packed frame form: run-length rows that the frame cutter writes and the packed blitter
// reads.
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

#include <cstdint>

namespace tamblin::picture {
struct PicStruct;
}

namespace tamblin::sprite {

inline constexpr std::uint8_t kSkipRun = 0;
inline constexpr std::uint8_t kCopyRun = 1;

// Widest outer frame (border included) the packed form can hold.
inline constexpr std::int32_t kMaxPackedOuterWidth = 255;

// Packs one row of `width` pixels (1 to 255) into `out`, which must hold 3 x width bytes;
// returns the end of what was written.
std::uint8_t* PackRow(const std::uint8_t* pixels, std::int32_t width, std::uint8_t* out);

// Packs the interior ((W - 2) x (H - 2) pixels) of the frame whose border's top-left corner is
// (x, y) on the sheet into `out`, which must hold 3 x (W - 2) x (H - 2) bytes; sets every sheet
// pixel read to 0. Rows go in the order `orientation` gives. Returns the bytes written. The
// caller has checked that the rectangle lies on the sheet and that W is at most 255.
std::int32_t PackFrame(picture::PicStruct* pic, std::int32_t x, std::int32_t y, std::int32_t w,
                       std::int32_t h, std::int32_t orientation, std::uint8_t* out);

}  // namespace tamblin::sprite
