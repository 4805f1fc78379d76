#pragma once

#include <cstdint>

#include "common/bitmap_info.h"

namespace tamblin::test {

// Colour-table entry i of every test picture: blue i, green 255 - i, red i ^ 0x55, so that two
// entries never share a component and a swapped channel or index shows at once.
inline common::RgbQuad TestColour(int i) {
  return {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
          static_cast<std::uint8_t>(i ^ 0x55), 0};
}

// TestColour(i) as a screen pixel shows it: 0xAARRGGBB, opaque.
inline std::uint32_t TestArgb(int i) {
  const common::RgbQuad c = TestColour(i);
  return 0xFF000000u | (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | c.blue;
}

}  // namespace tamblin::test
