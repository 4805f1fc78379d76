/*
 * Turns rows of pixels into one zlib stream: each row is packed, copied or filtered into a shared
 * buffer behind its filter type byte, then the whole buffer is compressed at once.
 */
#include "png/png_image_data.h"

#include <cstring>

#include "png/palette_bit_depth.h"
#include "png/png_row_filter.h"

namespace tamblin::png {

bool PngImageData::Encode(const std::uint8_t* first_row, std::int64_t stride, std::size_t row_bytes,
                          std::int32_t count, PngColour colour, std::vector<std::uint8_t>* stream,
                          int bit_depth, bool unfiltered) {
  const std::size_t bpp = static_cast<std::size_t>(PngPixelBytes(colour));
  const bool packed = colour == PngColour::kPalette && bit_depth < 8;
  // Palette rows hold one index a byte, so the unpacked byte count is the pixel count.
  const std::size_t pixels = row_bytes;
  if (packed) row_bytes = PackedRowBytes(static_cast<std::int32_t>(pixels), bit_depth);
  filtered_.resize((row_bytes + 1) * static_cast<std::size_t>(count));
  // Nothing writes to this buffer, so it stays all zero when reused.
  if (zeros_.size() < row_bytes) zeros_.assign(row_bytes, 0);
  const std::uint8_t* above = zeros_.data();
  for (std::int32_t y = 0; y < count; ++y) {
    const std::uint8_t* row = first_row + y * stride;
    std::uint8_t* out = filtered_.data() + static_cast<std::size_t>(y) * (row_bytes + 1);
    if (colour == PngColour::kPalette) {
      out[0] = 0;
      PackIndices(row, static_cast<std::int32_t>(pixels), packed ? bit_depth : 8, out + 1);
    } else if (unfiltered) {
      out[0] = 0;
      std::memcpy(out + 1, row, row_bytes);
    } else {
      FilterRow(row, above, row_bytes, bpp, out);
    }
    // Filters predict from the unfiltered row above, so this points at the source, not at `out`.
    above = row;
  }
  return compressor_.Compress(filtered_, stream);
}

}  // namespace tamblin::png
