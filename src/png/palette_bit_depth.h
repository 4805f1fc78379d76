#pragma once

#include <cstddef>
#include <cstdint>

namespace tamblin::png {

// Palette rows below 8 bits a pixel: the PNG standard packs 8 / depth indices into each byte,
// the leftmost pixel in the highest bits, and pads the last byte of a row with zero bits.
// Fewer bytes a row and fewer distinct byte values is what makes a palette of a few colours
// compress smaller this way.

// The smallest of the depths 1, 2, 4 and 8 that holds `entries` palette entries (at most 256).
int PaletteBitDepth(std::size_t entries);

// Bytes of a row of `count` pixels at `depth` bits each.
std::size_t PackedRowBytes(std::int32_t count, int depth);

// `count` indices, each below 2^depth, packed into PackedRowBytes(count, depth) bytes of `out`.
void PackIndices(const std::uint8_t* indices, std::int32_t count, int depth, std::uint8_t* out);

// The other way: the `count` indices of a packed row, one byte each.
void UnpackIndices(const std::uint8_t* packed, std::int32_t count, int depth, std::uint8_t* out);

}  // namespace tamblin::png
