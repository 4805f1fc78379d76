#pragma once

#include <cstdint>

#include "export/animation_format.h"
#include "png/png_chunk_payloads.h"
#include "sprite/rectangles.h"

namespace tamblin::export_ {

// What the pixels written so far ask of a PNG's header: the palette entries they use and
// whether any is less than opaque.
struct PixelContent {
  std::int32_t highest_index = 0;  // indexed pixels
  bool translucent = false;        // 0xAARRGGBB pixels: an alpha below 255
};

// Adds what `rect` of a picture (top row at `top_row`, rows `stride` bytes apart) holds.
void NoteContent(const std::uint8_t* top_row, std::int64_t stride, PixelForm form,
                 const sprite::Rect& rect, PixelContent* content);

// The colour type pixels of `form` with this content are written as.
png::PngColour ColourFor(PixelForm form, const PixelContent& content);

}  // namespace tamblin::export_
