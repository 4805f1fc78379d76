#include "export/png_image_data.h"

#include <algorithm>

#include "export/png_row_bytes.h"
#include "export/png_row_filter.h"

namespace tamblin::export_ {

namespace {

const std::uint8_t* RowAt(const std::uint8_t* top_row, std::int64_t stride, std::int64_t y) {
  return top_row + y * stride;
}

}  // namespace

bool PngImageData::Encode(const std::uint8_t* top_row, std::int64_t stride, PixelForm form,
                          PngColour colour, const sprite::Rect& rect,
                          std::vector<std::uint8_t>* stream) {
  const std::size_t bpp = static_cast<std::size_t>(PngPixelBytes(colour));
  const std::size_t row_bytes = bpp * static_cast<std::size_t>(rect.w);
  const std::int64_t pixel_bytes = BytesPerPixel(form);
  // Rows of the rectangle are turned into PNG bytes one at a time, into the half of rows_ that
  // the previous row does not hold.
  rows_.assign(2 * row_bytes, 0);
  filtered_.resize((row_bytes + 1) * static_cast<std::size_t>(rect.h));
  std::uint8_t* above = rows_.data();
  std::uint8_t* current = rows_.data() + row_bytes;
  for (std::int32_t y = 0; y < rect.h; ++y) {
    const std::uint8_t* source = RowAt(top_row, stride, std::int64_t{rect.y} + y) +
                                 std::int64_t{rect.x} * pixel_bytes;
    PngRowBytes(source, rect.w, form, colour, current);
    FilterRow(current, above, row_bytes, bpp,
              filtered_.data() + static_cast<std::size_t>(y) * (row_bytes + 1));
    std::swap(above, current);
  }
  return compressor_.Compress(filtered_, stream);
}

}  // namespace tamblin::export_
