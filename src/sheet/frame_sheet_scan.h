#pragma once

#include <cstdint>

namespace tamblin::picture {
struct PicStruct;
}

namespace tamblin::sheet {

// Searches on a frame sheet: the first frame's pixels, `height` rows of `stride` bytes, top row
// first, `width` pixels used per row; (column, row) from the top-left pixel.

struct SheetPoint {
  std::int32_t x;
  std::int32_t y;
};

struct FrameSize {
  std::int32_t w;
  std::int32_t h;
};

// Scanning down from row `start`, the first all-zero row that follows at least one row with a
// non-zero pixel; 0 when the sheet ends first (a band on the last row has no end to find).
std::int32_t FindBandEnd(const picture::PicStruct* pic, std::int32_t start);

// The first non-zero pixel of rows s .. e - 1, rows top to bottom, each left to right;
// (-1, -1) when there is none.
SheetPoint FindCornerByRows(const picture::PicStruct* pic, std::int32_t s, std::int32_t e);

// The first non-zero pixel at or after `from` when the rows from from.y to the sheet's bottom
// are scanned top to bottom, each left to right (the first from from.x on); (-1, -1) when there
// is none.
SheetPoint FindCornerFrom(const picture::PicStruct* pic, SheetPoint from);

// The run of non-zero pixels from (x, y) rightwards (to the sheet's right edge at most) and
// downwards (to its bottom row at most).
FrameSize MeasureFrame(const picture::PicStruct* pic, std::int32_t x, std::int32_t y);

}  // namespace tamblin::sheet
