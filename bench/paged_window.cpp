/*
 * Draws the timed cases' window into a page-aligned pixel array in memory, which Present fills and
 * Rgb reads back.
 */
#include "paged_window.h"

#include <algorithm>
#include <cstddef>

namespace tamblin::bench {

// Negative sizes become 0 before the pixel count is taken from the clamped members, which are
// declared ahead of rgb_ for that reason.
PagedScreen::PagedScreen(std::int32_t width, std::int32_t height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      rgb_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) {}

void PagedScreen::Present(const sprite::Surface& source, const common::RgbQuad* colours,
                          const sprite::Rect& rect, std::int32_t zoom) {
  if (recording) {
    presented.push_back({rect.x * zoom, rect.y * zoom, rect.w * zoom, rect.h * zoom});
  }
  display::CopyRectToWindow(source, colours, rect, zoom,
                            display::WindowImage{rgb_.data(), nullptr, width_, height_,
                                                 static_cast<std::size_t>(width_), 0},
                            colours_);
}

// Rows lie end to end, so at width 320 point (5, 2) is element 645; x and y must lie inside the
// window.
std::uint32_t PagedScreen::Rgb(std::int32_t x, std::int32_t y) const {
  return rgb_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
              static_cast<std::size_t>(x)] &
         0x00FFFFFFu;
}

std::unique_ptr<display::AreaWindow> PagedWindowFactory::CreateAreaWindow(
    std::int32_t, std::int32_t, std::int32_t width, std::int32_t height, std::int32_t) {
  auto window = std::make_unique<PagedAreaWindow>(width, height);
  // Borrowed: the caller owns the window, so this pointer lasts only as long as that.
  last = window.get();
  return window;
}

}  // namespace tamblin::bench
