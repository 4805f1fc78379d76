#pragma once

#include <cstdint>
#include <vector>

#include "export/animation_format.h"
#include "export/png_chunk_payloads.h"
#include "export/zlib_compressor.h"
#include "sprite/rectangles.h"

namespace tamblin::export_ {

// The compression level of every PNG stream: measured on the sample animations, higher
// levels save little more and cost much more time.
inline constexpr int kPngCompressionLevel = 9;

// Makes the image data of PNG pictures and APNG frames: the rows of a rectangle of a picture
// in memory, turned into PNG row bytes, filtered row by row and compressed into one zlib
// stream. Its buffers are kept from one rectangle to the next.
class PngImageData {
 public:
  PngImageData() : compressor_(kPngCompressionLevel) {}

  // False when the compressor could not be made.
  bool ok() const { return compressor_.ok(); }

  // The stream of `rect` (inside the picture) of a picture whose top row is at `top_row`,
  // rows `stride` bytes apart, pixels in `form`, written as colour type `colour`.
  bool Encode(const std::uint8_t* top_row, std::int64_t stride, PixelForm form, PngColour colour,
              const sprite::Rect& rect, std::vector<std::uint8_t>* stream);

 private:
  ZlibCompressor compressor_;
  std::vector<std::uint8_t> rows_;      // two rows of PNG row bytes: the row and the one above
  std::vector<std::uint8_t> filtered_;  // the filtered rows, each after its filter type byte
};

}  // namespace tamblin::export_
