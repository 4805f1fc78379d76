#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "sprite/rectangles.h"

namespace tamblin::sheet {

// Sizes to place, w x h each, at least 1 x 1, and the column and row (modulo the packing's
// period) that each must start at.
struct PackSize {
  std::int32_t w;
  std::int32_t h;
  std::int32_t x_phase = 0;
  std::int32_t y_phase = 0;
};

// Where each size went on the sheet (in the order given) and the sheet's size: the smallest
// that holds them all, or powers of two when asked for.
struct PackedSheet {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<sprite::Rect> places;
};

// Places rectangles of `sizes` on one sheet, none overlapping and `padding` pixels apart (none
// at the sheet's edges), so that the sheet is as small as it can find: a skyline packer
// (largest first, each at the lowest place it fits, leftmost among equals) tried at a range of
// sheet widths, keeping the sheet of least area. With `power_of_two` both sides are powers of
// two. With a `period` above 1 each rectangle starts at a column x and row y with x % period
// == x_phase and y % period == y_phase. Each side stays at most `max_side`; false when the
// sizes do not fit in that, or when there are none.
bool PackRectangles(std::span<const PackSize> sizes, std::int32_t padding, bool power_of_two,
                    std::int32_t max_side, PackedSheet* sheet, std::int32_t period = 1);

}  // namespace tamblin::sheet
