/*
 * Finds frames on a sheet by looking for non-zero pixels, without changing any. FindBandEnd limits
 * the rows, a corner search finds the first pixel left in them, and MeasureFrame sizes the shape
 * from that corner. Nothing found is remembered here, so the caller has to zero a frame before it
 * searches again, or the same corner comes back.
 */
#include "sheet/frame_sheet_scan.h"

#include <algorithm>
#include <cstddef>

#include "picture/pic_struct.h"

namespace tamblin::sheet {

namespace {

const std::uint8_t* Row(const picture::PicStruct* pic, std::int32_t row) {
  return pic->first_frame->data + static_cast<std::ptrdiff_t>(row) * pic->stride;
}

bool RowIsEmpty(const picture::PicStruct* pic, std::int32_t row) {
  const std::uint8_t* pixels = Row(pic, row);
  // Bytes between width and stride are not looked at, so row padding cannot make a row count as
  // drawn.
  return std::all_of(pixels, pixels + pic->width, [](std::uint8_t p) { return p == 0; });
}

// Rows s .. e - 1 that lie on the sheet.
void ClampRows(const picture::PicStruct* pic, std::int32_t& s, std::int32_t& e) {
  s = std::max<std::int32_t>(s, 0);
  e = std::min<std::int32_t>(e, pic->height);
}

}  // namespace

std::int32_t FindBandEnd(const picture::PicStruct* pic, std::int32_t start) {
  bool seen_pixels = false;
  for (std::int32_t row = std::max<std::int32_t>(start, 0); row < pic->height; ++row) {
    if (!RowIsEmpty(pic, row)) {
      seen_pixels = true;
    } else if (seen_pixels) {
      return row;
    }
  }
  // 0 cannot be mistaken for a real end, which has a drawn row above it and so is at least 1.
  return 0;
}

SheetPoint FindCornerByRows(const picture::PicStruct* pic, std::int32_t s, std::int32_t e) {
  ClampRows(pic, s, e);
  for (std::int32_t row = s; row < e; ++row) {
    const std::uint8_t* pixels = Row(pic, row);
    for (std::int32_t column = 0; column < pic->width; ++column) {
      if (pixels[column] != 0) return {column, row};
    }
  }
  return {-1, -1};
}

SheetPoint FindCornerFrom(const picture::PicStruct* pic, SheetPoint from) {
  for (std::int32_t row = std::max<std::int32_t>(from.y, 0); row < pic->height; ++row) {
    const std::uint8_t* pixels = Row(pic, row);
    // Only the row of the starting point begins part-way; the rows below it are read from column
    // 0.
    const std::int32_t first_column = row == from.y ? std::max<std::int32_t>(from.x, 0) : 0;
    for (std::int32_t column = first_column; column < pic->width; ++column) {
      if (pixels[column] != 0) return {column, row};
    }
  }
  return {-1, -1};
}

FrameSize MeasureFrame(const picture::PicStruct* pic, std::int32_t x, std::int32_t y) {
  const std::uint8_t* top = Row(pic, y);
  // Just the top row and the left column are followed: a gap in either ends the size early, and a
  // shape touching that line extends it.
  std::int32_t w = 0;
  while (x + w < pic->width && top[x + w] != 0) ++w;
  std::int32_t h = 0;
  while (y + h < pic->height && Row(pic, y + h)[x] != 0) ++h;
  return {w, h};
}

}  // namespace tamblin::sheet
