#pragma once

#include <cstdint>
#include <cstring>

#include "export/animation_format.h"
#include "png/png_chunk_payloads.h"

namespace tamblin::export_ {

// Turns `count` pixels of `form` into the bytes a PNG row of colour type `colour` holds:
// indices as they are (palette), red, green, blue from 0x00RRGGBB or 0xAARRGGBB words (RGB),
// and red, green, blue, alpha from 0xAARRGGBB words (RGBA).
void PngRowBytes(const std::uint8_t* pixels, std::int32_t count, PixelForm form,
                 png::PngColour colour, std::uint8_t* out);

// The 32-bit word of pixel `i` of a row of words, read without assuming the row is aligned.
inline std::uint32_t PixelWord(const std::uint8_t* row, std::int32_t i) {
  std::uint32_t word;
  std::memcpy(&word, row + 4 * static_cast<std::int64_t>(i), 4);
  return word;
}

}  // namespace tamblin::export_
