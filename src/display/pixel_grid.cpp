#include "display/pixel_grid.h"

#include <algorithm>

#include "settings/play_state.h"

namespace tamblin::display {

namespace {

std::uint32_t OverGrey(std::uint32_t pixel, std::uint32_t alpha) {
  // Per channel (c + 0x80 + 1) / 2, all three at once: the halves cannot carry into each other.
  const std::uint32_t rgb = pixel & 0x00FFFFFF;
  const std::uint32_t half = ((rgb >> 1) & 0x007F7F7F) + ((kGridGrey >> 1) & 0x007F7F7F) +
                             ((rgb | kGridGrey) & 0x00010101);
  return alpha << 24 | half;
}

}  // namespace

void DrawPixelGrid(const WindowImage& image, const sprite::Rect& rect, std::int32_t zoom) {
  if (image.rgb == nullptr || zoom < settings::kMinGridZoom || rect.w <= 0 || rect.h <= 0) return;
  const std::int64_t left = std::max<std::int64_t>(std::int64_t{rect.x} * zoom, 0);
  const std::int64_t top = std::max<std::int64_t>(std::int64_t{rect.y} * zoom, 0);
  const std::int64_t right =
      std::min<std::int64_t>((std::int64_t{rect.x} + rect.w) * zoom, image.width);
  const std::int64_t bottom =
      std::min<std::int64_t>((std::int64_t{rect.y} + rect.h) * zoom, image.height);
  if (left >= right || top >= bottom) return;
  // The first line at or after `left` that is not the area's own edge.
  const std::int64_t first_column = std::max<std::int64_t>((left + zoom - 1) / zoom, 1) * zoom;
  for (std::int64_t y = top; y < bottom; ++y) {
    std::uint32_t* row = image.rgb + static_cast<std::size_t>(y) * image.stride;
    if (y >= zoom && y % zoom == 0) {
      for (std::int64_t x = left; x < right; ++x) row[x] = OverGrey(row[x], image.alpha);
    } else {
      for (std::int64_t x = first_column; x < right; x += zoom) {
        row[x] = OverGrey(row[x], image.alpha);
      }
    }
  }
}

}  // namespace tamblin::display
