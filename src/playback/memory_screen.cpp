/*
 * A screen kept in memory: each presented rectangle is logged, then its pixels are looked up in
 * the colour table and written to two parallel planes, one of palette indices and one of 0xRRGGBB
 * values. Both planes are width_ pixels wide with the top row first, so one offset serves both.
 */
#include "playback/memory_screen.h"

#include <algorithm>
#include <cstddef>

namespace tamblin::playback {

// Negative sizes become 0 and give empty planes. The plane sizes come from the clamped members, so
// width_ and height_ must be initialised before indices_, and indices_ before rgb_.
MemoryScreen::MemoryScreen(std::int32_t width, std::int32_t height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      indices_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0),
      rgb_(indices_.size(), kUnpainted) {}

void MemoryScreen::Present(const sprite::DrawSurfaces& surfaces, const common::RgbQuad* colours,
                           const sprite::Rect& rect, bool doubled) {
  const std::int32_t scale = doubled ? 2 : 1;
  // Logged in window pixels, unclipped and even when there are no bits to draw: doubled, {3, 4,
  // 10, 5} is logged as {6, 8, 20, 10}.
  presented.push_back({rect.x * scale, rect.y * scale, rect.w * scale, rect.h * scale});
  if (surfaces.draw_bits == nullptr) return;
  for (std::int32_t row = rect.y; row < rect.y + rect.h; ++row) {
    // Area row `row` (y downward) lies in memory by the surfaces' row order.
    const std::int32_t stored_row = surfaces.orientation > 0 ? surfaces.height - 1 - row : row;
    // With height 100 and a positive orientation, area row 0 is read from stored row 99.
    const std::uint8_t* source = surfaces.draw_bits + static_cast<std::size_t>(stored_row) *
                                                          static_cast<std::size_t>(surfaces.width);
    for (std::int32_t column = rect.x; column < rect.x + rect.w; ++column) {
      const std::uint8_t index = source[column];
      const common::RgbQuad& colour = colours[index];
      const std::uint32_t rgb =
          (std::uint32_t{colour.red} << 16) | (std::uint32_t{colour.green} << 8) | colour.blue;
      // Each surface pixel fills a scale x scale block: doubled, column 3 of row 1 covers x 6 to 7
      // and y 2 to 3.
      for (std::int32_t dy = 0; dy < scale; ++dy) {
        const std::int32_t y = row * scale + dy;
        if (y >= height_) continue;  // a window smaller than the surfaces shows less
        for (std::int32_t dx = 0; dx < scale; ++dx) {
          const std::int32_t x = column * scale + dx;
          if (x >= width_) continue;
          const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                                 static_cast<std::size_t>(x);
          indices_[at] = index;
          rgb_[at] = rgb;
        }
      }
    }
  }
}

// Only the combined offset is range-checked by at(), which throws past the plane's end; x must be
// below the width, since x == width_ would read the start of the next row.
std::uint32_t MemoryScreen::Rgb(std::int32_t x, std::int32_t y) const {
  return rgb_.at(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                 static_cast<std::size_t>(x));
}

std::uint8_t MemoryScreen::Index(std::int32_t x, std::int32_t y) const {
  return indices_.at(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                     static_cast<std::size_t>(x));
}

// Red, green, blue for each pixel, rows without padding: 0x102030 becomes the bytes 0x10, 0x20,
// 0x30.
std::vector<std::uint8_t> MemoryScreen::RgbBytes() const {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(rgb_.size() * 3);
  for (std::uint32_t rgb : rgb_) {
    bytes.push_back(static_cast<std::uint8_t>(rgb >> 16));
    bytes.push_back(static_cast<std::uint8_t>(rgb >> 8));
    bytes.push_back(static_cast<std::uint8_t>(rgb));
  }
  return bytes;
}

}  // namespace tamblin::playback
