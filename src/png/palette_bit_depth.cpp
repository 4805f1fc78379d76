/*
 * Converts rows of palette indices between one byte each and 1, 2 or 4 bits each. The palette's
 * size gives the depth, and the depth gives the packed row's length.
 */
#include "png/palette_bit_depth.h"

#include <cstring>

namespace tamblin::png {

int PaletteBitDepth(std::size_t entries) {
  if (entries <= 2) return 1;
  if (entries <= 4) return 2;
  if (entries <= 16) return 4;
  return 8;
}

std::size_t PackedRowBytes(std::int32_t count, int depth) {
  // Adding 7 rounds up to whole bytes: 5 pixels at depth 2 are 10 bits, so 2 bytes.
  return (static_cast<std::size_t>(count) * static_cast<std::size_t>(depth) + 7) / 8;
}

void PackIndices(const std::uint8_t* indices, std::int32_t count, int depth, std::uint8_t* out) {
  if (depth == 8) {
    std::memcpy(out, indices, static_cast<std::size_t>(count));
    return;
  }
  const std::int32_t per_byte = 8 / depth;
  const unsigned mask = (1u << depth) - 1;
  const std::int32_t whole = count / per_byte * per_byte;
  std::int32_t x = 0;
  for (; x < whole; x += per_byte) {
    unsigned byte = 0;
    for (std::int32_t k = 0; k < per_byte; ++k) byte = byte << depth | (indices[x + k] & mask);
    *out++ = static_cast<std::uint8_t>(byte);
  }
  // A row that fills its bytes exactly has no further byte in `out` to write.
  if (x == count) return;
  // The last byte's bits past the row's end stay zero.
  unsigned byte = 0;
  // With 5 pixels at depth 2, pixel 4 lands in the top two bits here.
  for (std::int32_t k = 0; k < per_byte; ++k) {
    byte = byte << depth | (x + k < count ? indices[x + k] & mask : 0u);
  }
  *out = static_cast<std::uint8_t>(byte);
}

void UnpackIndices(const std::uint8_t* packed, std::int32_t count, int depth, std::uint8_t* out) {
  if (depth == 8) {
    std::memcpy(out, packed, static_cast<std::size_t>(count));
    return;
  }
  const std::int32_t per_byte = 8 / depth;
  const unsigned mask = (1u << depth) - 1;
  for (std::int32_t x = 0; x < count; ++x) {
    // At depth 2 the shifts run 6, 4, 2, 0 across a byte.
    const unsigned shift = static_cast<unsigned>(8 - depth * (x % per_byte + 1));
    out[x] = static_cast<std::uint8_t>(packed[x / per_byte] >> shift & mask);
  }
}

}  // namespace tamblin::png
