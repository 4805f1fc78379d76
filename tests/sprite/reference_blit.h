#pragma once

#include <cstdint>

namespace tamblin::test {

// The plain reference the fast blitters are checked against: one pixel at a time, each tested
// against the surface's bounds.
inline void ReferenceTransparentBlit(const std::uint8_t* frame, int fw, int fh, std::uint8_t* dst,
                                     int sw, int sh, long long x, long long y) {
  for (int j = 0; j < fh; ++j) {
    for (int i = 0; i < fw; ++i) {
      const long long sx = x + i;
      const long long sy = y + j;
      const std::uint8_t pixel = frame[j * fw + i];
      if (sx >= 0 && sx < sw && sy >= 0 && sy < sh && pixel != 0) dst[sy * sw + sx] = pixel;
    }
  }
}

}  // namespace tamblin::test
