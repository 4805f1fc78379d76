#include "picture/frame_grid.h"

#include "common/picture_limits.h"

namespace tamblin::picture {

namespace {

// The side limit is 2^15 and counts are at most 2^32, so every product here fits in 64 bits.
std::uint64_t CeilDiv(std::uint64_t a, std::uint64_t b) { return (a + b - 1) / b; }

}  // namespace

bool PlanFrameGrid(std::uint32_t width, std::uint32_t height, std::uint32_t count,
                   FrameGrid* grid) {
  constexpr std::uint64_t kSide = common::kMaxPictureSide;
  if (width == 0 || height == 0 || count == 0 || width > kSide || height > kSide) return false;
  const std::uint64_t per_column = kSide / height;
  const std::uint64_t columns = CeilDiv(count, per_column);
  // As many rows as those columns need: never more than per_column, so the height stays within
  // the limit, and the last row is as full as it can be.
  const std::uint64_t rows = CeilDiv(count, columns);
  if (columns * width > kSide) return false;
  *grid = {static_cast<std::uint32_t>(columns), static_cast<std::uint32_t>(rows), width, height};
  return true;
}

bool FrameGridIn(std::uint32_t image_width, std::uint32_t image_height, std::uint32_t count,
                 std::uint32_t columns, FrameGrid* grid) {
  if (count == 0 || columns == 0 || columns > count) return false;
  const std::uint64_t rows = CeilDiv(count, columns);
  if (image_width % columns != 0 || image_height % rows != 0) return false;
  const std::uint32_t width = image_width / columns;
  const std::uint32_t height = static_cast<std::uint32_t>(image_height / rows);
  if (width == 0 || height == 0) return false;
  *grid = {columns, static_cast<std::uint32_t>(rows), width, height};
  return true;
}

}  // namespace tamblin::picture
