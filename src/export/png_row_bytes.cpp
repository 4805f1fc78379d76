/*
 * Repacks one row of pixels in memory into the byte order of a PNG row.
 */
#include "export/png_row_bytes.h"

#include <cstring>

namespace tamblin::export_ {

void PngRowBytes(const std::uint8_t* pixels, std::int32_t count, PixelForm form,
                 png::PngColour colour, std::uint8_t* out) {
  // Indices are copied whatever `colour` says.
  if (form == PixelForm::kIndexed8) {
    std::memcpy(out, pixels, static_cast<std::size_t>(count));
    return;
  }
  // The top byte is dropped, so this also serves kArgb32 words that are all opaque.
  if (colour == png::PngColour::kRgb) {
    for (std::int32_t i = 0; i < count; ++i, out += 3) {
      const std::uint32_t word = PixelWord(pixels, i);
      out[0] = static_cast<std::uint8_t>(word >> 16);
      out[1] = static_cast<std::uint8_t>(word >> 8);
      out[2] = static_cast<std::uint8_t>(word);
    }
    return;
  }
  // Any other colour type is written as four bytes: 0x80FF2010 becomes FF 20 10 80.
  for (std::int32_t i = 0; i < count; ++i, out += 4) {
    const std::uint32_t word = PixelWord(pixels, i);
    out[0] = static_cast<std::uint8_t>(word >> 16);
    out[1] = static_cast<std::uint8_t>(word >> 8);
    out[2] = static_cast<std::uint8_t>(word);
    out[3] = static_cast<std::uint8_t>(word >> 24);
  }
}

}  // namespace tamblin::export_
