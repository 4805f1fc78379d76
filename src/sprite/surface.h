#pragma once

#include <cstdint>

namespace tamblin::sprite {

// How a surface stores its pixels. Each format has its own frame drawer (frame_drawer.h).
enum class PixelFormat : std::uint8_t {
  kIndexed8,  // one palette index per byte
  kRgb32,     // one 32-bit 0x00RRGGBB word per pixel
};

// Bytes one pixel of the format takes.
constexpr std::int32_t BytesPerPixel(PixelFormat format) {
  return format == PixelFormat::kIndexed8 ? 1 : 4;
}

// A block of pixels that frames are drawn on and copied between: `height` rows of `width` pixels
// in `format`, `bytes_per_row` bytes from the start of one row to the next (at least width
// pixels' worth). Rows lie in memory bottom-up when `orientation` is +1, top-down when it is -1.
struct Surface {
  std::uint8_t* pixels = nullptr;  // null: BlitObject and BlitBackground draw and copy nothing
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t bytes_per_row = 0;
  PixelFormat format = PixelFormat::kIndexed8;
  std::int32_t orientation = -1;
};

// An 8-bit surface whose rows are `width` bytes long, back to back, as the display surfaces and
// the cut frames keep them.
constexpr Surface IndexedSurface(std::uint8_t* pixels, std::int32_t width, std::int32_t height,
                                 std::int32_t orientation) {
  return {pixels, width, height, width, PixelFormat::kIndexed8, orientation};
}

}  // namespace tamblin::sprite
