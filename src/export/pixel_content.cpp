/*
 * Scans pixels for what decides a PNG's colour type and palette length; NoteContent adds to what
 * its PixelContent already holds, so one can gather several areas before ColourFor reads it.
 */
#include "export/pixel_content.h"

#include "export/png_row_bytes.h"

namespace tamblin::export_ {

void NoteContent(const std::uint8_t* top_row, std::int64_t stride, PixelForm form,
                 const sprite::Rect& rect, PixelContent* content) {
  // Nothing here could change the content: the top byte of kRgb32 words is not treated as alpha,
  // and one translucent pixel already settles the matter for kArgb32.
  if (form == PixelForm::kRgb32 || (form == PixelForm::kArgb32 && content->translucent)) return;
  for (std::int32_t y = rect.y; y < rect.y + rect.h; ++y) {
    const std::uint8_t* row = top_row + y * stride;
    if (form == PixelForm::kIndexed8) {
      // Starts from the highest index of earlier calls, so the value can only grow.
      std::int32_t highest = content->highest_index;
      for (std::int32_t x = rect.x; x < rect.x + rect.w; ++x) {
        if (row[x] > highest) highest = row[x];
      }
      content->highest_index = highest;
      continue;
    }
    for (std::int32_t x = rect.x; x < rect.x + rect.w; ++x) {
      if ((PixelWord(row, x) >> 24) != 255) {
        content->translucent = true;
        return;
      }
    }
  }
}

png::PngColour ColourFor(PixelForm form, const PixelContent& content) {
  switch (form) {
    case PixelForm::kIndexed8:
      return png::PngColour::kPalette;
    case PixelForm::kRgb32:
      return png::PngColour::kRgb;
    case PixelForm::kArgb32:
      break;
  }
  return content.translucent ? png::PngColour::kRgba : png::PngColour::kRgb;
}

}  // namespace tamblin::export_
