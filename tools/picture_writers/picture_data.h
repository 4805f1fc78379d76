#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tamblin::picture_writers {

using Bytes = std::vector<std::uint8_t>;

struct Rgb {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
};

// A picture of palette indices as the writers take it: rows top first, `width` bytes each, no
// padding.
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

// Little-endian fields, appended.
inline void PutLe16(Bytes* out, std::uint32_t value) {
  out->push_back(static_cast<std::uint8_t>(value));
  out->push_back(static_cast<std::uint8_t>(value >> 8));
}
inline void PutLe32(Bytes* out, std::uint32_t value) {
  PutLe16(out, value & 0xFFFF);
  PutLe16(out, value >> 16);
}

}  // namespace tamblin::picture_writers
