#pragma once

#include <cstdint>
#include <vector>

#include "picture_data.h"

namespace tamblin::samples {

// BMP files with the 40-byte info header, rows bottom-up, each padded to a multiple of 4 bytes.

// 24 bits per pixel, uncompressed.
std::vector<std::uint8_t> EncodeBmp24(const RgbPicture& picture);
// 8 bits per pixel, uncompressed, 256-entry colour table.
std::vector<std::uint8_t> EncodeBmp8(const IndexedPicture& picture);
// 8 bits per pixel, RLE8: encoded runs, absolute runs for stretches of differing bytes, an
// end-of-line escape after every row and the end-of-bitmap escape at the end.
std::vector<std::uint8_t> EncodeBmp8Rle(const IndexedPicture& picture);

}  // namespace tamblin::samples
