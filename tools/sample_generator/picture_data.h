#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tamblin::samples {

struct Rgb {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
};

// An 8-bit picture as the writers take it: rows top first, `width` bytes each, no padding.
struct IndexedPicture {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> pixels;
  std::array<Rgb, 256> palette{};
};

// A 24-bit picture: rows top first, `width` pixels of red, green, blue each.
struct RgbPicture {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<Rgb> pixels;
};

}  // namespace tamblin::samples
