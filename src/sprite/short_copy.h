#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tamblin::sprite {

// Copies n bytes between distinct buffers, for the short rows and runs of sprites. A plain
// memcpy of a count the compiler knows to be small becomes `rep movs`, and of any other count a
// library call; either costs more to start than such a copy takes. Fixed 16-, 8-, 4- and 2-byte
// moves, the last one overlapping the one before, store the same bytes and read nothing outside
// the source range.
inline void CopyShort(std::uint8_t* dst, const std::uint8_t* src, std::size_t n) {
  if (n > 32) {
    std::size_t i = 0;
    for (; i + 32 < n; i += 32) std::memcpy(dst + i, src + i, 32);
    std::memcpy(dst + n - 32, src + n - 32, 32);
  } else if (n >= 16) {
    std::memcpy(dst, src, 16);
    std::memcpy(dst + n - 16, src + n - 16, 16);
  } else if (n >= 8) {
    std::memcpy(dst, src, 8);
    std::memcpy(dst + n - 8, src + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(dst, src, 4);
    std::memcpy(dst + n - 4, src + n - 4, 4);
  } else if (n >= 2) {
    std::memcpy(dst, src, 2);
    std::memcpy(dst + n - 2, src + n - 2, 2);
  } else if (n == 1) {
    dst[0] = src[0];
  }
}

}  // namespace tamblin::sprite
