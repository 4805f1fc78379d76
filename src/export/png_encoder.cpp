#include "export/png_encoder.h"

#include <new>

#include "export/pixel_content.h"
#include "export/png_chunk_stream.h"
#include "export/png_file_parts.h"
#include "export/png_image_data.h"

namespace tamblin::export_ {

bool EncodePng(const AnimationFormat& format, const void* pixels, std::int64_t stride,
               std::vector<std::uint8_t>* file, std::string* error) {
  if (!CheckAnimationFormat(format, error) ||
      !CheckAnimationFrame(format, {pixels, stride, 0, std::nullopt}, error)) {
    return false;
  }
  try {
    const auto* top_row = static_cast<const std::uint8_t*>(pixels);
    const sprite::Rect whole{0, 0, format.width, format.height};
    PixelContent content;
    NoteContent(top_row, stride, format.form, whole, &content);
    const PngColour colour = ColourFor(format.form, content);
    PngImageData image_data;
    std::vector<std::uint8_t> stream;
    if (!image_data.ok() ||
        !image_data.Encode(top_row, stride, format.form, colour, whole, &stream)) {
      *error = "not enough memory for the compressor";
      return false;
    }
    PngChunkStream png;
    AppendPngHeader(format, colour, content, &png);
    AppendIdat(stream, &png);
    png.Append("IEND", {});
    *file = png.Take();
    return true;
  } catch (const std::bad_alloc&) {
    *error = "not enough memory for the picture";
    return false;
  }
}

}  // namespace tamblin::export_
