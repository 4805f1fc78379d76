/*
 * Builds a complete PNG file in memory from one picture. The pixels are scanned first, because
 * their content decides the colour type, and that decides how many bytes a row takes. The rows are
 * then repacked without gaps, compressed into one stream and wrapped in chunks, with the header
 * before the image data and IEND last.
 */
#include "export/png_encoder.h"

#include <new>
#include <span>

#include "export/pixel_content.h"
#include "export/png_row_bytes.h"
#include "png/png_chunk_stream.h"
#include "png/png_file_parts.h"
#include "png/png_image_data.h"

namespace tamblin::export_ {

bool EncodePng(const AnimationFormat& format, const void* pixels, std::int64_t stride,
               std::vector<std::uint8_t>* file, std::string* error, int level) {
  // A single picture is checked as a frame with no wait and no changed area.
  if (!CheckAnimationFormat(format, error) ||
      !CheckAnimationFrame(format, {pixels, stride, 0, std::nullopt}, error)) {
    return false;
  }
  // `file` is assigned only once all chunks are built, so an earlier failure leaves its content as
  // it was.
  try {
    const auto* top_row = static_cast<const std::uint8_t*>(pixels);
    PixelContent content;
    NoteContent(top_row, stride, format.form, {0, 0, format.width, format.height}, &content);
    const png::PngColour colour = ColourFor(format.form, content);
    const std::size_t row_bytes = static_cast<std::size_t>(format.width) *
                                  static_cast<std::size_t>(png::PngPixelBytes(colour));
    // The whole picture in PNG bytes, held beside the caller's pixels: 100 by 50 in RGB takes 300
    // * 50 = 15000 bytes.
    std::vector<std::uint8_t> rows(row_bytes * static_cast<std::size_t>(format.height));
    for (std::int32_t y = 0; y < format.height; ++y) {
      PngRowBytes(top_row + y * stride, format.width, format.form, colour,
                  rows.data() + static_cast<std::size_t>(y) * row_bytes);
    }
    png::PngImageData image_data(level);
    std::vector<std::uint8_t> stream;
    // The repacked rows follow each other directly, so their stride is row_bytes and no longer the
    // caller's.
    if (!image_data.ok() || !image_data.Encode(rows.data(), static_cast<std::int64_t>(row_bytes),
                                               row_bytes, format.height, colour, &stream)) {
      *error = "not enough memory for the compressor";
      return false;
    }
    // The palette up to the highest index used; tRNS only when the transparent one is used.
    const std::size_t entries = static_cast<std::size_t>(content.highest_index) + 1;
    std::vector<std::uint8_t> alpha;
    if (format.transparent_index >= 0 && format.transparent_index <= content.highest_index) {
      alpha = png::TrnsData(format.transparent_index);
    }
    png::PngChunkStream png;
    png::AppendPngHeader(format.width, format.height, colour,
                         std::span<const std::uint8_t>(format.palette.data(), 3 * entries), alpha,
                         &png);
    png::AppendIdat(stream, &png);
    png.Append("IEND", {});
    *file = png.Take();
    return true;
  } catch (const std::bad_alloc&) {
    *error = "not enough memory for the picture";
    return false;
  }
}

}  // namespace tamblin::export_
