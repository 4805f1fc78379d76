#pragma once

#include <cstdint>

#include "sprite/surface.h"

namespace tamblin::sprite {

// Copies `rows` rows of `width` bytes; both pointers move on by `skip` after each row.
// Rows wider than 4 bytes move in wide blocks, narrower ones byte by byte. Nothing happens when
// rows or width is 0 or less.
void CopyRows(const std::uint8_t* src, std::uint8_t* dst, std::int32_t rows, std::int32_t width,
              std::int32_t skip);

// The same one byte at a time.
void CopyRowsBytes(const std::uint8_t* src, std::uint8_t* dst, std::int32_t rows,
                   std::int32_t width, std::int32_t skip);

// Copies the rectangle (x, y, w, h) (pixels, memory rows) from `from` to the same place of `to`,
// two distinct surfaces of one size and format (`from` gives both), clipped to them.
void CopyRectClipped(const Surface& from, const Surface& to, std::int32_t x, std::int32_t y,
                     std::int32_t w, std::int32_t h);

}  // namespace tamblin::sprite
