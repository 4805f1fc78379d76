#pragma once

#include <cstdint>

namespace tamblin::common {

// The 8-bit device-independent bitmap header and colour table shared by pictures and surfaces.
// Laid out exactly as the file and display formats have it, so a header and its table form
// one 1064-byte block.
struct BitmapInfoHeader {
  std::uint32_t size;
  std::int32_t width;
  std::int32_t height;  // negative: rows stored top-down
  std::uint16_t planes;
  std::uint16_t bit_count;
  std::uint32_t compression;
  std::uint32_t image_size;
  std::int32_t x_pixels_per_metre;
  std::int32_t y_pixels_per_metre;
  std::uint32_t colours_used;
  std::uint32_t colours_important;
};
static_assert(sizeof(BitmapInfoHeader) == 40);

// Colour-table entry: blue, green, red and a fourth byte.
struct RgbQuad {
  std::uint8_t blue;
  std::uint8_t green;
  std::uint8_t red;
  std::uint8_t reserved;
};
static_assert(sizeof(RgbQuad) == 4);

struct BitmapInfo {
  BitmapInfoHeader header;
  RgbQuad colours[256];
};
static_assert(sizeof(BitmapInfo) == 1064);

}  // namespace tamblin::common
