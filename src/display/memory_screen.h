#pragma once

#include <cstdint>
#include <vector>

#include "display/screen.h"
#include "display/window_image.h"

namespace tamblin::display {

// A screen in plain memory: the whole window as an image, each pixel both as the colour index
// that was shown there and as 0x00RRGGBB, and the list of rectangles that reached it (in window
// pixels, so zoomed copies are recorded at their zoomed size). Pixels no copy has reached hold
// index 0 and the window's light grey.
class MemoryScreen : public Screen {
 public:
  static constexpr std::uint32_t kUnpainted = 0x00C0C0C0;

  MemoryScreen(std::int32_t width, std::int32_t height);

  void Present(const sprite::Surface& source, const common::RgbQuad* colours,
               const sprite::Rect& rect, std::int32_t zoom) override;

  std::int32_t width() const { return width_; }
  std::int32_t height() const { return height_; }
  // Colour at window point (x, y), 0x00RRGGBB.
  std::uint32_t Rgb(std::int32_t x, std::int32_t y) const;
  // Colour index shown at window point (x, y).
  std::uint8_t Index(std::int32_t x, std::int32_t y) const;
  // Rows top first, width bytes each.
  const std::vector<std::uint8_t>& indices() const { return indices_; }
  // Rows top first, width 0x00RRGGBB words each.
  const std::vector<std::uint32_t>& colours() const { return rgb_; }

  std::vector<sprite::Rect> presented;  // every copy, in window pixels, in order
  // Off: only the colours are kept, exactly what the desktop program's window keeps (the index
  // plane serves the GIF export and tests).
  bool keep_indices = true;

 private:
  std::int32_t width_;
  std::int32_t height_;
  std::vector<std::uint8_t> indices_;
  std::vector<std::uint32_t> rgb_;
  WindowColours colours_;
};

}  // namespace tamblin::display
