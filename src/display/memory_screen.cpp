/*
 * Keeps a window's pixels as two planes of equal size, colours and indices, which Present fills
 * through CopyRectToWindow and the getters read back row by row.
 */
#include "display/memory_screen.h"

#include <algorithm>
#include <cstddef>

#include "display/window_image.h"

namespace tamblin::display {

// Negative sizes become 0 before the cast to size_t, which would otherwise make them huge.
MemoryScreen::MemoryScreen(std::int32_t width, std::int32_t height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      indices_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0),
      rgb_(indices_.size(), kUnpainted) {}

void MemoryScreen::Present(const sprite::Surface& source, const common::RgbQuad* colours,
                           const sprite::Rect& rect, std::int32_t zoom) {
  // Recorded as asked for, without clipping to the window: {2, 3, 4, 5} at zoom 2 becomes {4, 6,
  // 8, 10}.
  presented.push_back({rect.x * zoom, rect.y * zoom, rect.w * zoom, rect.h * zoom});
  CopyRectToWindow(source, colours, rect, zoom,
                   WindowImage{rgb_.data(), keep_indices ? indices_.data() : nullptr, width_,
                               height_, static_cast<std::size_t>(width_), 0},
                   colours_);
}

std::uint32_t MemoryScreen::Rgb(std::int32_t x, std::int32_t y) const {
  // Only the combined offset is range-checked, so x must stay below the width.
  return rgb_.at(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                 static_cast<std::size_t>(x));
}

std::uint8_t MemoryScreen::Index(std::int32_t x, std::int32_t y) const {
  return indices_.at(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                     static_cast<std::size_t>(x));
}

}  // namespace tamblin::display
