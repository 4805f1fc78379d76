/*
 * Assembles the whole file in one vector: a zeroed 128-byte header whose fields are set by offset,
 * the encoded lines from the top row down, then the palette.
 */
#include "pcx_writer.h"

#include <algorithm>
#include <cstddef>

namespace tamblin::samples {

namespace {

constexpr std::size_t kHeaderSize = 128;
// The count shares its byte with the two flag bits, which leaves six bits and so at most 63.
constexpr int kMaxRun = 63;
constexpr std::uint8_t kCountFlag = 0xC0;
constexpr std::uint8_t kPaletteMarker = 12;

// Overwrites bytes that already exist, so the header must be at full size before the first call.
void Put16(std::vector<std::uint8_t>* out, std::size_t at, std::uint32_t value) {
  (*out)[at] = static_cast<std::uint8_t>(value);
  (*out)[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// The bytes 7 7 7 200 5 become C3 07, C1 C8, 05 in hex: 200 has both top bits set and would be
// read as a count if it stood alone.
void EncodeLine(const std::uint8_t* line, std::size_t length, std::vector<std::uint8_t>* out) {
  std::size_t i = 0;
  while (i < length) {
    const std::uint8_t value = line[i];
    std::size_t run = 1;
    while (i + run < length && run < kMaxRun && line[i + run] == value) ++run;
    // A lone byte below the count flag stands for itself; anything else needs a count byte.
    if (run > 1 || (value & kCountFlag) == kCountFlag) {
      out->push_back(static_cast<std::uint8_t>(kCountFlag | run));
    }
    out->push_back(value);
    i += run;
  }
}

}  // namespace

std::vector<std::uint8_t> EncodePcx(const IndexedPicture& picture) {
  const std::size_t width = static_cast<std::size_t>(picture.width);
  const std::size_t height = static_cast<std::size_t>(picture.height);
  const std::size_t bytes_per_line = width + (width & 1);

  std::vector<std::uint8_t> out(kHeaderSize, 0);
  out[0] = 10;  // manufacturer
  out[1] = 5;   // version
  out[2] = 1;   // run-length encoding
  out[3] = 8;   // bits per pixel
  Put16(&out, 4, 0);
  Put16(&out, 6, 0);
  // The header holds the last column and row, not the size: a width of 80 is stored as 79.
  Put16(&out, 8, static_cast<std::uint32_t>(width - 1));
  Put16(&out, 10, static_cast<std::uint32_t>(height - 1));
  Put16(&out, 12, 72);
  Put16(&out, 14, 72);
  out[65] = 1;  // planes
  Put16(&out, 66, static_cast<std::uint32_t>(bytes_per_line));
  Put16(&out, 68, 1);  // colour palette

  // Reused for every row; the copy covers only `width` bytes, so the padding byte of an odd width
  // stays 0.
  std::vector<std::uint8_t> line(bytes_per_line, 0);
  for (std::size_t row = 0; row < height; ++row) {
    const std::uint8_t* source = picture.pixels.data() + row * width;
    std::copy(source, source + width, line.begin());
    EncodeLine(line.data(), line.size(), &out);
  }

  // Readers look for the marker 769 bytes before the end of the file, so nothing may follow the
  // palette.
  out.push_back(kPaletteMarker);
  for (const Rgb& colour : picture.palette) {
    out.push_back(colour.red);
    out.push_back(colour.green);
    out.push_back(colour.blue);
  }
  return out;
}

}  // namespace tamblin::samples
