#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "picture_writers/bmp_writer.h"
#include "picture_writers/pcx_writer.h"

namespace tamblin::test {

// The files are made field by field by the shared writers, which take any value, so a test can
// make exactly the damaged file it needs.
using picture_writers::BmpFile;
using picture_writers::Bytes;
using picture_writers::PcxFile;

// The 256-colour palette block of a PCX file: marker 12, then colour i = (i, 255 - i, i / 2).
inline Bytes PcxPalette256() {
  Bytes out{12};
  for (int i = 0; i < 256; ++i) {
    out.push_back(static_cast<std::uint8_t>(i));
    out.push_back(static_cast<std::uint8_t>(255 - i));
    out.push_back(static_cast<std::uint8_t>(i / 2));
  }
  return out;
}

// count colour-table entries, entry i = blue i, green 2i, red 3i (mod 256).
inline Bytes BmpColourTable(std::uint32_t count, bool os2 = false) {
  Bytes out;
  for (std::uint32_t i = 0; i < count; ++i) {
    out.push_back(static_cast<std::uint8_t>(i));
    out.push_back(static_cast<std::uint8_t>(2 * i));
    out.push_back(static_cast<std::uint8_t>(3 * i));
    if (!os2) out.push_back(0);
  }
  return out;
}

}  // namespace tamblin::test
